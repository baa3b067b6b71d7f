#include "examsession.h"

#include "store/connection.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/questions.h"
#include "store/record.h"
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
    view.practiceFeedback = m_mode == Mode::Practice && m_practiceFeedback;
    return view;
}

bool ExamSession::startPractice(const QString &topicTitle, const QString &topic, QuestionSet &set)
{
    resetForPractice(topicTitle);
    const bool bound = set.bindSet(store::practiceSetSource(m_state.choiceOrder, topic));
    m_state.clearAnswers(set.questionCount());
    if (!bound) {
        qCWarning(lcExam) << "practice set of" << topic << "not read";
        return false;
    }
    learnSetQuestions(store::topicWhereClause(topic), set);
    return true;
}

bool ExamSession::startPracticeOf(const QString &topicTitle, const QVector<int> &ids, QuestionSet &set)
{
    resetForPractice(topicTitle);
    const QString where = store::idSetWhereClause(ids);
    const bool bound = set.bindSet(store::practiceRecordSource(m_state.choiceOrder, where));
    m_state.clearAnswers(set.questionCount());
    if (!bound) {
        qCWarning(lcExam) << "practice set of given questions not read";
        return false;
    }
    learnSetQuestions(where, set);
    return true;
}

void ExamSession::resetForPractice(const QString &topicTitle)
{
    m_state.choiceOrder = azmoon::shuffleChoices(m_random);
    m_mode = Mode::Practice;
    m_showsExam = false;
    m_topicTitle = topicTitle;
    m_verdict.clear();
    m_timeIsUp = false;
    m_clockLabelShown = false;
    m_setQuestions.clear();
    m_shownRecorded.clear();
    // No mark of an earlier set may show on the first question while it is bound.
    m_state.clearAnswers(0);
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
    // The set is read in id order, and band k's ids all lie below band k+1's.
    m_examIds = QVector<int>(draw.ids.cbegin() + 1, draw.ids.cend());
    const bool bound = set.bindSet(store::examRecordSource(m_state.choiceOrder, draw.condition));
    if (!bound || set.questionCount() != ExamState::ExamQuestions) {
        qCWarning(lcExam) << "exam set not read";
        return examNotStarted(previous, ExamStart::Failure::NotRead);
    }
    store::Cursor rows = set.questionRows();
    m_state.pasokheSahih = azmoon::answerKey(rows, m_state.choiceOrder);
    learnSetQuestions(QVector<int>(draw.ids.begin() + 1, draw.ids.end()), set);
    m_shownRecorded.clear();
    m_showsExam = true;
    m_verdict.clear();
    m_clockLabelShown = m_clockSetting;
    return {};
}

ReviewStart ExamSession::reviewExam(const store::ExamRecord &record, QuestionSet &set)
{
    ReviewStart start;
    if (!record.isWellFormed()) {
        start.failure = ReviewStart::Failure::NotRead;
        return start;
    }
    // Every question must still be in the bank, or the marks would fall on other questions.
    QVector<store::SetQuestion> present;
    QString error;
    if (!store::readSetQuestions(store::idSetWhereClause(record.ids), &present, &error)) {
        qCWarning(lcExam) << "the stored exam's questions not read:" << error;
        start.failure = ReviewStart::Failure::NotRead;
        return start;
    }
    if (present.size() != ExamState::ExamQuestions) {
        start.failure = ReviewStart::Failure::QuestionsRemoved;
        return start;
    }
    QStringList terms;
    for (const int id : record.ids) {
        terms.append(QStringLiteral("ID=%1").arg(id));
    }
    const bool bound = set.bindSet(store::examRecordSource(record.order, terms.join(QStringLiteral(" Or "))));
    if (!bound || set.questionCount() != ExamState::ExamQuestions) {
        // What the set now shows is not the exam: a practice set, never graded.
        m_mode = Mode::Practice;
        m_showsExam = false;
        m_setQuestions.clear();
        m_state.clearAnswers(set.questionCount());
        start.failure = ReviewStart::Failure::NotRead;
        return start;
    }
    m_state.choiceOrder = record.order;
    m_state.clearAnswers(ExamState::ExamQuestions);
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        m_state.pasokhha[k] = record.marks.at(k - 1);
        // A key entry of 0 (no right choice) never equals a mark, as at grading.
        m_state.pasokheSahih[k] = record.key.at(k - 1) == 0 ? ExamState::NoRightAnswer : record.key.at(k - 1);
    }
    learnSetQuestions(record.ids, set);
    m_mode = Mode::ExamGraded;
    m_showsExam = true;
    m_verdict = azmoon::grade(m_state).sentence;
    m_timeIsUp = false;
    m_clockLabelShown = false;
    m_shownRecorded.clear();
    return start;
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
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        if (m_state.pasokhha[k] != m_state.pasokheSahih[k]) {
            result.errorQuestions.append(k);
        }
    }
    // The marks still being written hold the database for a moment; the result waits for them
    // rather than for the lock, which it would give up after a frame.
    m_recorder.waitForWrites();
    // The id is made now, once per graded exam: however often the row is written, it is stored once.
    result.resultId = store::newResultId();
    const store::ResultRow row{m_state.zamanText,       result.grade.right,   result.grade.wrong,
                               result.grade.unanswered, result.grade.verdict, result.resultId};
    // The exam's record goes with its result row, in one transaction, keyed by the row's ID.
    // In school mode the exam also waits in the outbox for the school's server, under the same id.
    store::ResultCompanion companion;
    companion.record = examRecord();
    result.record = schoolRecord(result.grade, result.resultId);
    if (m_recordSink) {
        companion.queued = m_recordSink->rowsToQueue(result.record);
    }
    // The record and the queued rows go with the row, in its transaction, or wait with it.
    const store::StoreOutcome outcome = store::storeResultWith(row, companion);
    result.stored = outcome.saved == store::StoreOutcome::Saved::Stored;
    if (!result.stored) {
        result.error = outcome.error;
        result.notStoredMessage = outcome.message();
        qCWarning(lcExam) << "result not stored:" << result.error;
    } else if (m_recordSink) {
        m_recordSink->resultStored(result.record);
    }
    return result;
}

bool ExamSession::runningExamHasMarks() const
{
    if (m_mode != Mode::ExamRunning) {
        return false;
    }
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        if (m_state.pasokhha[k] != 0) {
            return true;
        }
    }
    return false;
}

school::ExamRecord ExamSession::schoolRecord(const azmoon::Grade &grade, const QString &resultId) const
{
    school::ExamRecord record;
    record.id = QUuid::fromString(resultId);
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
        const int previous = m_state.pasokhha[question];
        m_state.pasokhha[question] = quint8(choice);
        // The same choice again is not a new answer.
        if (choice != 0 && choice != previous) {
            recordMark(question, choice);
        }
    }
}

void ExamSession::learnSetQuestions(const QVector<int> &ids, const QuestionSet &set)
{
    m_setQuestions = QVector<SetQuestion>(1);
    if (ids.size() != set.questionCount()) {
        qCWarning(lcExam) << "the set's question ids are not known; its marks are not recorded";
        m_setQuestions.clear();
        return;
    }
    store::Cursor rows = set.questionRows();
    rows.moveFirst();
    for (const int id : ids) {
        bool ok = false;
        const int right = rows.value(QStringLiteral("G_Sahih")).toInt(&ok);
        m_setQuestions.append({id, ok && right >= 1 && right <= 4 ? right : 0});
        rows.moveNext();
    }
}

void ExamSession::learnSetQuestions(const QString &whereClause, const QuestionSet &set)
{
    // The set's own statement has no id column: the ids come from the same table and clause,
    // checked row by row against the texts the set shows.
    QVector<store::SetQuestion> questions;
    QString error;
    if (!store::readSetQuestions(whereClause, &questions, &error)) {
        qCWarning(lcExam) << "the set's question ids not read:" << error;
    }
    QVector<int> ids;
    store::Cursor rows = set.questionRows();
    rows.moveFirst();
    for (const store::SetQuestion &question : std::as_const(questions)) {
        if (rows.eof() || rows.value(QStringLiteral("sooratesoal")).toString() != question.text) {
            ids.clear();
            break;
        }
        ids.append(question.id);
        rows.moveNext();
    }
    learnSetQuestions(ids, set);
}

void ExamSession::recordMark(int question, int choice)
{
    if ((m_mode != Mode::Practice && m_mode != Mode::ExamRunning) || question >= m_setQuestions.size()) {
        return;
    }
    const SetQuestion &asked = m_setQuestions.at(question);
    // The choice by its stored column: the one the display order put at this position.
    int stored = 0;
    for (int i = 1; i <= 4; ++i) {
        stored = m_state.choiceOrder[i] == choice ? i : stored;
    }
    store::AnswerRow answer;
    answer.questionId = asked.id;
    answer.storedChoice = stored;
    answer.outcome = stored == asked.storedRight ? store::AnswerOutcome::Right : store::AnswerOutcome::Wrong;
    answer.inExam = m_mode == Mode::ExamRunning;
    answer.time = QDateTime::currentDateTimeUtc();
    m_recorder.record(answer);
}

void ExamSession::answerShown(int question)
{
    if (m_mode != Mode::Practice || question < 1 || question >= m_setQuestions.size() ||
        m_shownRecorded.contains(question)) {
        return;
    }
    m_shownRecorded.insert(question);
    store::AnswerRow answer;
    answer.questionId = m_setQuestions.at(question).id;
    answer.outcome = store::AnswerOutcome::Shown;
    answer.time = QDateTime::currentDateTimeUtc();
    m_recorder.record(answer);
}

int ExamSession::questionId(int question) const
{
    return question >= 1 && question < m_setQuestions.size() ? m_setQuestions.at(question).id : 0;
}

store::ExamRecord ExamSession::examRecord() const
{
    store::ExamRecord record;
    record.graded = QDateTime::currentDateTimeUtc();
    record.order = m_state.choiceOrder;
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        record.ids.append(questionId(k));
        record.marks.append(m_state.pasokhha.value(k));
        const quint8 key = m_state.pasokheSahih[k];
        record.key.append(key == ExamState::NoRightAnswer ? 0 : key);
    }
    return record;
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
