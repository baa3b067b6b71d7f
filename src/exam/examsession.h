#pragma once

#include "azmoon.h"
#include "examstate.h"
#include "record/recorder.h"
#include "school/records.h"

#include <QString>
#include <QVector>

namespace store {
class Cursor;
}

namespace exam {

// What the question window is doing: a practice set, an exam whose clock runs, or an exam that
// has been graded and is now reviewed.
enum class Mode
{
    Practice,
    ExamRunning,
    ExamGraded
};

// Everything the question window shows that depends on the session: it renders this and nothing
// else decides its buttons, verdict line or clock.
struct ViewState
{
    Mode mode = Mode::Practice;
    bool showsExam = false; // the set on show is an exam (its caption), not a practice topic
    QString topicTitle;     // the practice topic's title
    bool gradeEnabled = false;
    bool answerEnabled = true;
    bool verdictShown = false;
    QString verdict;
    bool clockRunning = false;
    bool clockShown = false;
    // In practice, a mark shows at once whether it was right.
    bool practiceFeedback = false;
};

// Where a question set is shown: the question window binds its data control to the statement.
class QuestionSet
{
public:
    virtual ~QuestionSet() = default;
    // Binds the set the statement selects and shows its first question; false when the database
    // did not give it.
    virtual bool bindSet(const QString &recordSource) = 0;
    virtual int questionCount() const = 0;
    // A cursor of its own over the bound questions, in their order.
    virtual store::Cursor questionRows() const = 0;
};

struct ExamStart
{
    enum class Failure
    {
        None,
        NotRead,  // the question bank or the drawn set could not be read
        EmptyBand // no question in one band: emptyBand
    };
    Failure failure = Failure::None;
    int emptyBand = 0;

    bool started() const { return failure == Failure::None; }
};

struct GradeResult
{
    bool graded = false; // only a running exam is graded
    azmoon::Grade grade;
    bool stored = false; // the row reached the results table now (else it is kept for later)
    QString error;
    school::ExamRecord record;   // the graded exam as a school's server keeps it
    QString notStoredMessage;    // what the learner is told when the row did not reach the table
    QString resultId;            // the id made for this graded exam: stored once, however often written
    QVector<int> errorQuestions; // the questions (1 to 30) counted as errors, wrong or unanswered
};

struct ReviewStart
{
    enum class Failure
    {
        None,
        NotRead,         // the exam's questions could not be read
        QuestionsRemoved // a content update has removed some of its questions
    };
    Failure failure = Failure::None;

    bool started() const { return failure == Failure::None; }
};

struct ClockTick
{
    QString caption;       // remaining minutes : seconds
    bool timeIsUp = false; // the running exam's time is over: grade it
};

// One learner's work in the question window, without any widget: the exam state, the random
// source of the sets, and the mode. Every change goes through the commands below; the window
// renders view() after each.
class ExamSession
{
public:
    // One tick of the exam clock a second.
    static constexpr int ClockIntervalMs = 1000;

    Mode mode() const { return m_mode; }
    const ExamState &state() const { return m_state; }
    azmoon::RandomSource &random() { return m_random; }
    ViewState view() const;

    // A practice set of one topic (the noesoal value) in a newly shuffled choice order, with no
    // marks. False when the set could not be read (the set then shows no question).
    bool startPractice(const QString &topicTitle, const QString &topic, QuestionSet &set);

    // A new exam: one question of each id band, in a newly shuffled choice order, no marks, the
    // clock from zero. When no exam can be drawn the running exam (if any) is abandoned and the
    // set on show stays, to be reviewed like a practice set.
    ExamStart startExam(QuestionSet &set);

    // A practice set of the given questions, in the given order (the mistakes drill). Ids the bank
    // no longer holds are left out.
    bool startPracticeOf(const QString &topicTitle, const QVector<int> &ids, QuestionSet &set);

    // Shows a stored exam again, graded: its questions in its choice order, its marks, its key and
    // its verdict. When it cannot be shown the set on show stays as it was.
    ReviewStart reviewExam(const store::ExamRecord &record, QuestionSet &set);

    // Grades the running exam and stores its result row (kept for later when the database does
    // not take it now). Does nothing in any other mode.
    GradeResult grade();

    // One second of the clock.
    ClockTick tick();

    // The clock setting: whether the clock is shown during an exam. Changing it shows or hides
    // the clock at once, whatever the set on show.
    void setClockShown(bool shown);
    bool clockSetting() const { return m_clockSetting; }

    // The learner's mark for a question of the set (1 to 4, or 0 for none); questions outside the
    // set are ignored.
    void mark(int question, int choice);
    int markOf(int question) const { return m_state.pasokhha.value(question); }
    // A running exam in which the learner has marked at least one question: closing it loses work.
    bool runningExamHasMarks() const;
    // The learner asked for the right answer of a question: recorded in practice as seen.
    void answerShown(int question);
    // Whether a mark in practice shows at once whether it was right (on unless turned off).
    void setPracticeFeedback(bool on) { m_practiceFeedback = on; }
    bool practiceFeedbackSetting() const { return m_practiceFeedback; }
    // Where every mark is written; its failures are told through it.
    record::Recorder &recorder() { return m_recorder; }
    // The question id of a question of the set on show, or 0 when it is not known.
    int questionId(int question) const;
    // The display position (1 to 4) of a question's right choice from its stored G_Sahih, or 0.
    int displayedRightChoice(const QVariant &storedRight) const;

    // The question window went: a running exam is abandoned without a result and the clock
    // starts again from zero.
    void windowClosed();

    // In school mode every graded exam is also written there, with its result row; none when
    // the program runs alone. The sink outlives the session's use of it.
    void setRecordSink(school::ExamRecordSink *sink) { m_recordSink = sink; }

private:
    ExamStart examNotStarted(Mode previous, ExamStart::Failure failure, int emptyBand = 0);
    void resetForPractice(const QString &topicTitle);
    // Learns the id and stored right choice of each question of the bound set, for the record.
    void learnSetQuestions(const QVector<int> &ids, const QuestionSet &set);
    void learnSetQuestions(const QString &whereClause, const QuestionSet &set);
    void recordMark(int question, int choice);
    store::ExamRecord examRecord() const;

    struct SetQuestion
    {
        int id = 0;
        int storedRight = 0; // G_Sahih as stored, 1 to 4, else 0
    };
    school::ExamRecord schoolRecord(const azmoon::Grade &grade, const QString &resultId) const;

    ExamState m_state;
    azmoon::RandomSource m_random;
    Mode m_mode = Mode::Practice;
    bool m_showsExam = false;
    QString m_topicTitle;
    QString m_verdict;
    bool m_timeIsUp = false;
    bool m_clockSetting = true;
    bool m_clockLabelShown = false;
    bool m_practiceFeedback = true;
    QVector<SetQuestion> m_setQuestions; // by question number; element 0 unused
    QSet<int> m_shownRecorded;           // questions of the set whose shown answer is recorded
    record::Recorder m_recorder;
    QVector<int> m_examIds; // the running or graded exam's questions, in the order asked
    school::ExamRecordSink *m_recordSink = nullptr;
};

} // namespace exam
