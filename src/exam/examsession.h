#pragma once

#include "azmoon.h"
#include "examstate.h"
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
    school::ExamRecord record; // the graded exam as a school's server keeps it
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
    school::ExamRecord examRecord(const azmoon::Grade &grade) const;

    ExamState m_state;
    azmoon::RandomSource m_random;
    Mode m_mode = Mode::Practice;
    bool m_showsExam = false;
    QString m_topicTitle;
    QString m_verdict;
    bool m_timeIsUp = false;
    bool m_clockSetting = true;
    bool m_clockLabelShown = false;
    QVector<int> m_examIds; // the running or graded exam's questions, in the order asked
    school::ExamRecordSink *m_recordSink = nullptr;
};

} // namespace exam
