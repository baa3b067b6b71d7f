#include "examsession.h"

#include "store/datacontrol.h"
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

    QSet<int> ids;
    QString error;
    if (!store::readQuestionIds(&ids, &error)) {
        qCWarning(lcExam) << "question ids not read:" << error;
        return examNotStarted(previous, ExamStart::Failure::NotRead);
    }
    const azmoon::ExamDraw draw = azmoon::drawExam(m_random, ids);
    if (draw.emptyBand != 0) {
        return examNotStarted(previous, ExamStart::Failure::EmptyBand, draw.emptyBand);
    }
    m_state.clearAnswers(ExamState::ExamQuestions);
    // The set is read in id order, and band k's ids all lie below band k+1's.
    m_examIds = QVector<int>(draw.ids.cbegin() + 1, draw.ids.cend());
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
    result.record = examRecord(result.grade);
    if (m_recordSink) {
        result.stored =
            store::storeResult(row, &result.error, [this, &result](QSqlDatabase db, QString *error) {
                return m_recordSink->writeWithResult(db, result.record, error);
            });
    } else {
        result.stored = store::storeResult(row, &result.error);
    }
    if (!result.stored) {
        qCWarning(lcExam) << "result not stored:" << result.error;
    } else if (m_recordSink) {
        m_recordSink->resultStored(result.record);
    }
    return result;
}

school::ExamRecord ExamSession::examRecord(const azmoon::Grade &grade) const
{
    school::ExamRecord record;
    record.id = QUuid::createUuid();
    record.finishedAt = QDateTime::currentDateTimeUtc();
    record.elapsed = m_state.zamanText;
    record.right = grade.right;
    record.wrong = grade.wrong;
    record.unanswered = grade.unanswered;
    record.verdict = grade.verdict;
    record.passed = grade.verdict == QStringLiteral("قبول");
    record.questionIds = m_examIds;
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        record.marks.append(m_state.pasokhha.value(k));
        record.key.append(m_state.pasokheSahih[k] == ExamState::NoRightAnswer ? 0 : m_state.pasokheSahih[k]);
    }
    return record;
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
