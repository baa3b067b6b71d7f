#include "examsession.h"

#include "store/connection.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/questions.h"
#include "store/results.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExam, "zelvar.exam")

namespace exam {

ViewState ExamSession::view() const
{
    ViewState view;
    view.mode = m_mode;
    view.showsExam = m_showsExam;
    view.topicTitle = m_topicTitle;
    view.gradeEnabled = m_mode == Mode::ExamRunning;
    view.answerEnabled = m_mode != Mode::ExamRunning;
    view.verdictShown = m_mode == Mode::ExamGraded;
    view.verdict = view.verdictShown ? m_verdict : QString();
    view.clockRunning = m_mode == Mode::ExamRunning && !m_timeIsUp;
    view.clockShown = m_clockLabelShown;
    return view;
}

bool ExamSession::startPractice(const QString &topicTitle, const QString &topic, QuestionSet &set)
{
    m_state.choiceOrder = azmoon::shuffleChoices(m_random);
    m_mode = Mode::Practice;
    m_showsExam = false;
    m_topicTitle = topicTitle;
    m_verdict.clear();
    m_timeIsUp = false;
    m_clockLabelShown = false;
    // No mark of an earlier set may show on the first question while it is bound.
    m_state.clearAnswers(0);
    const bool bound = set.bindSet(store::practiceSetSource(m_state.choiceOrder, topic));
    m_state.clearAnswers(set.questionCount());
    if (!bound) {
        qCWarning(lcExam) << "practice set of" << topic << "not read";
    }
    return bound;
}

ExamStart ExamSession::startExam(QuestionSet &set)
{
    const Mode previous = m_mode;
    m_mode = Mode::ExamRunning;
    m_timeIsUp = false;
    m_state.choiceOrder = azmoon::shuffleChoices(m_random);
    m_state.zamanAzmoon = 0;
    // An exam graded before its first tick took no time; never the time of an earlier exam.
    m_state.zamanText = azmoon::tick(0).zamanText;

    // The ids and the drawn set are read through one connection.
    const store::SharedConnection reads(store::getDatabasePath());
    QSet<int> ids;
    QString error;
    // Read at every start: the bank may have changed since the last exam.
    if (!store::readQuestionIds(azmoon::AzmoonBounds[1], azmoon::AzmoonBounds.back(), &ids, &error)) {
        qCWarning(lcExam) << "question ids not read:" << error;
        return examNotStarted(previous, ExamStart::Failure::NotRead);
    }
    const azmoon::ExamDraw draw = azmoon::drawExam(m_random, ids);
    if (draw.emptyBand != 0) {
        return examNotStarted(previous, ExamStart::Failure::EmptyBand, draw.emptyBand);
    }
    m_state.clearAnswers(ExamState::ExamQuestions);
    const bool bound = set.bindSet(store::examRecordSource(m_state.choiceOrder, draw.condition));
    if (!bound || set.questionCount() != ExamState::ExamQuestions) {
        qCWarning(lcExam) << "exam set not read";
        return examNotStarted(previous, ExamStart::Failure::NotRead);
    }
    store::Cursor rows = set.questionRows();
    m_state.pasokheSahih = azmoon::answerKey(rows, m_state.choiceOrder);
    m_showsExam = true;
    m_verdict.clear();
    m_clockLabelShown = m_clockSetting;
    return {};
}

ExamStart ExamSession::examNotStarted(Mode previous, ExamStart::Failure failure, int emptyBand)
{
    // A graded exam stays reviewable with its verdict; a running one is abandoned.
    m_mode = previous == Mode::ExamGraded ? Mode::ExamGraded : Mode::Practice;
    ExamStart start;
    start.failure = failure;
    start.emptyBand = emptyBand;
    return start;
}

GradeResult ExamSession::grade()
{
    GradeResult result;
    if (m_mode != Mode::ExamRunning) {
        return result;
    }
    m_state.zamanAzmoon = 0;
    result.graded = true;
    result.grade = azmoon::grade(m_state);
    m_mode = Mode::ExamGraded;
    m_verdict = result.grade.sentence;
    const store::ResultRow row{m_state.zamanText, result.grade.right, result.grade.wrong,
                               result.grade.unanswered, result.grade.verdict};
    result.stored = store::storeResult(row, &result.error);
    if (!result.stored) {
        qCWarning(lcExam) << "result not stored:" << result.error;
    }
    return result;
}

ClockTick ExamSession::tick()
{
    const azmoon::Tick tick = azmoon::tick(++m_state.zamanAzmoon);
    m_state.zamanText = tick.zamanText;
    ClockTick result;
    result.caption = tick.timerCaption;
    result.timeIsUp = tick.timeIsUp && m_mode == Mode::ExamRunning;
    // No further ticks once the time is over, while the learner reads that it is.
    m_timeIsUp = m_timeIsUp || result.timeIsUp;
    return result;
}

void ExamSession::setClockShown(bool shown)
{
    m_clockSetting = shown;
    m_clockLabelShown = shown;
}

void ExamSession::mark(int question, int choice)
{
    if (question >= 1 && question < m_state.pasokhha.size() && choice >= 0 && choice <= 4) {
        m_state.pasokhha[question] = quint8(choice);
    }
}

int ExamSession::displayedRightChoice(const QVariant &storedRight) const
{
    bool ok = false;
    const int stored = storedRight.toInt(&ok);
    return ok && stored >= 1 && stored <= 4 ? m_state.choiceOrder[stored] : 0;
}

void ExamSession::windowClosed()
{
    if (m_mode == Mode::ExamRunning) {
        m_mode = Mode::Practice;
    }
    m_timeIsUp = false;
    m_state.zamanAzmoon = 0;
}

} // namespace exam
