/*
 * Tests of ExamSession against a fresh fixture database that holds questions 1 to 666 under one
 * subject. Each test builds a session and a ControlSet, starts an exam or a practice set into that
 * set, and then checks the mode, the stored result rows, the view's verdict and clock, and the
 * marks. init builds the database before every test and cleanup destroys it, so storedResults
 * counts only rows written by the running test.
 */
#include "fixture.h"

#include "exam/examsession.h"
#include "store/datacontrol.h"
#include "store/paths.h"

#include <QTest>

using exam::ExamSession;
using exam::Mode;

class TestExamSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void examsAreReseededFromTheTimeOfDay();
    void gradingStoresARowOnlyForARunningExam();
    void aNewSetStartsWithoutMarksOrVerdict();
    void theClockEndsOnlyARunningExam();

private:
    // Counts the rows of tblNatayejeAzmoonha through the fixture; the tests compare it before and
    // after grading to see whether a grade wrote a row.
    int storedResults()
    {
        return m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt();
    }
    void answerEveryQuestion(ExamSession &session);

    // Recreated in init and reset in cleanup, so no test sees another test's questions or stored
    // results.
    std::unique_ptr<Fixture> m_fixture;
};

void TestExamSession::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->createDatabase();
    // The last test expects a practice set on this subject to hold all 666 of these questions.
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
}

void TestExamSession::cleanup()
{
    m_fixture.reset();
}

void TestExamSession::answerEveryQuestion(ExamSession &session)
{
    // Questions are numbered from 1 up to ExamState::ExamQuestions inclusive, so pasokheSahih is
    // read 1-based here.
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        // Marks each question with its own right answer; after this the grading test expects 30
        // right answers.
        session.mark(k, session.state().pasokheSahih[k]);
    }
}

void TestExamSession::examsAreReseededFromTheTimeOfDay()
{
    // The lambda below captures now by reference, so moving now later changes the time the
    // generator is seeded from.
    QTime now(10, 15, 30, 250);
    ExamSession session;
    session.random().setTimeOfDay([&now] { return now; });
    ControlSet set;
    QVERIFY(session.startExam(set).started());
    const QString first = set.control.recordSource();
    // The same moment gives the same exam: every exam starts from a reseeded generator.
    QVERIFY(session.startExam(set).started());
    // A second start at the same moment must give the same record source as the first.
    QCOMPARE(set.control.recordSource(), first);
    // Another moment gives another exam.
    now = now.addMSecs(1500);
    // 1500 ms later is a new moment, so the record source must change.
    QVERIFY(session.startExam(set).started());
    QVERIFY(set.control.recordSource() != first);
}

void TestExamSession::gradingStoresARowOnlyForARunningExam()
{
    ExamSession session;
    ControlSet set;
    QVERIFY(session.startPractice(QStringLiteral("هوشياري"), QStringLiteral("Hooshyari"), set));
    // Grading a practice set does nothing and stores no row.
    QVERIFY(!session.grade().graded);
    QCOMPARE(storedResults(), 0);

    QVERIFY(session.startExam(set).started());
    QCOMPARE(session.mode(), Mode::ExamRunning);
    answerEveryQuestion(session);
    const exam::GradeResult result = session.grade();
    QVERIFY(result.graded && result.stored);
    QCOMPARE(result.grade.right, 30);
    QCOMPARE(session.mode(), Mode::ExamGraded);
    QCOMPARE(storedResults(), 1);
    // A graded exam is not graded twice; a practice set over a running exam stores nothing.
    QVERIFY(!session.grade().graded);
    // A new exam is started and then replaced by a practice set before grading, so the running
    // exam is never graded.
    QVERIFY(session.startExam(set).started());
    QVERIFY(session.startPractice(QStringLiteral("هوشياري"), QStringLiteral("Hooshyari"), set));
    QVERIFY(!session.grade().graded);
    QCOMPARE(storedResults(), 1);
}

void TestExamSession::aNewSetStartsWithoutMarksOrVerdict()
{
    ExamSession session;
    ControlSet set;
    QVERIFY(session.startExam(set).started());
    answerEveryQuestion(session);
    session.grade();
    // After grading, the view shows a verdict that is not empty.
    QVERIFY(session.view().verdictShown);
    QVERIFY(!session.view().verdict.isEmpty());

    // Starting a new exam hides the verdict and clears every mark back to 0.
    QVERIFY(session.startExam(set).started());
    QVERIFY(!session.view().verdictShown);
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        QCOMPARE(session.markOf(k), 0);
    }
    answerEveryQuestion(session);
    session.grade();
    // A practice set after a graded exam also starts with no verdict and no marks.
    QVERIFY(session.startPractice(QStringLiteral("هوشياري"), QStringLiteral("Hooshyari"), set));
    QVERIFY(!session.view().verdictShown);
    QCOMPARE(session.markOf(1), 0);
    QCOMPARE(set.questionCount(), 666);
}

void TestExamSession::theClockEndsOnlyARunningExam()
{
    ExamSession session;
    ControlSet set;
    QVERIFY(session.startExam(set).started());
    QVERIFY(session.view().clockRunning);
    // The first ExamSeconds minus 1 ticks leave time remaining; the ExamSeconds-th tick ends the
    // exam.
    for (int n = 1; n < azmoon::ExamSeconds; ++n) {
        QVERIFY(!session.tick().timeIsUp);
    }
    const exam::ClockTick last = session.tick();
    QVERIFY(last.timeIsUp);
    QCOMPARE(last.caption, QStringLiteral("00 : 00"));
    QVERIFY(!session.view().clockRunning);
    // An exam ended by the clock can still be graded once, and that grade stores a row.
    QVERIFY(session.grade().graded);
    QCOMPARE(storedResults(), 1);

    QVERIFY(session.startPractice(QStringLiteral("هوشياري"), QStringLiteral("Hooshyari"), set));
    // A practice set never times out: all ExamSeconds ticks report time remaining and no row is
    // stored.
    for (int n = 1; n <= azmoon::ExamSeconds; ++n) {
        QVERIFY(!session.tick().timeIsUp);
    }
    QCOMPARE(storedResults(), 1);
}

// Runs without a GUI application, since these tests build no widgets.
QTEST_GUILESS_MAIN(TestExamSession)
#include "tst_examsession.moc"
