/*
 * Checks how learner answers and graded exams are written to the database and read back, with each
 * test working on a fresh database built by a Fixture. Sessions mark or show answers while their
 * recorder writes in the background, so tests call waitForWrites before they query tblPasokhha.
 * The pure functions mistakeDrill, topicProgress, examPoints and persianDateTime are fed rows
 * built by hand, with no session. Failing writes are forced with SQLite triggers that abort
 * inserts, and a separate writer process is killed mid-write to check that rows stay whole.
 */
#include "fixture.h"

#include "exam/examsession.h"
#include "record/learnerrecord.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/record.h"
#include "store/results.h"

#include <QProcess>
#include <QTest>

using exam::ExamSession;
using exam::Mode;
using store::AnswerOutcome;

// Qt Test case: QTEST_MAIN runs each private slot as a test, and calls init before it and cleanup
// after it.
class TestRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void marksAreRecordedByStoredColumnUnderShuffle_data();
    void marksAreRecordedByStoredColumnUnderShuffle();
    void shownAnswersAndRepeatedMarksAreRecordedOnce();
    void drillFollowsTheLeitnerRule_data();
    void drillFollowsTheLeitnerRule();
    void drillComesFromRecordedMarksAcrossTopics();
    void progressCountsSeenRightAndTotalPerTopic();
    void gradedExamKeepsItsRecordBesideItsResult();
    void storedExamReopensGradedWithItsMarks();
    void storedExamWithRemovedQuestionIsNotReopened();
    void failingRecordNeverCostsTheResult();
    void failingAnswerWriteIsReportedOnce();
    void killWhileWritingLeavesWholeRows();
    void datesReadInTheSolarHijriCalendar();

private:
    // Returns one string for the whole of tblPasokhha: each row's columns are joined with '/', and
    // the rows with a space, in ID order. Column expressions must not contain ", " themselves, as
    // ifnull(Gozine,'none') avoids, because that pair is what gets replaced.
    QString answers(const QString &columns = QStringLiteral("SoalID, Gozine, Natije, Azmoon"));
    // Builds an answer row by hand for the pure record functions, stamped with the current UTC
    // time.
    static store::AnswerRow answer(int id, AnswerOutcome outcome);
    void gradeExamWithMarks(ExamSession &session, ControlSet &set, int rightCount);

    // Recreated for each test by init and dropped by cleanup, so no table contents carry over
    // between tests.
    std::unique_ptr<Fixture> m_fixture;
};

void TestRecord::init()
{
    m_fixture = std::make_unique<Fixture>();
    // Each test starts from empty tables; the tests read the first stored result as ID 1 and rely
    // on this.
    m_fixture->createDatabase();
}

void TestRecord::cleanup()
{
    m_fixture.reset();
}

QString TestRecord::answers(const QString &columns)
{
    // With the default columns the inner select becomes
    // "SoalID||'/'||Gozine||'/'||Natije||'/'||Azmoon". Two rows then read, for example, "1/3/0/0
    // 2/1/1/0".
    return m_fixture
        ->queryValue(
            QStringLiteral("select group_concat(r, ' ') from (select %1 as r from tblPasokhha order by ID)")
                .arg(QString(columns).replace(QStringLiteral(", "), QStringLiteral("||'/'||"))))
        .toString();
}

store::AnswerRow TestRecord::answer(int id, AnswerOutcome outcome)
{
    store::AnswerRow row;
    row.questionId = id;
    row.outcome = outcome;
    // A shown answer carries no picked column, so it gets 0. Every other outcome gets column 1,
    // because the outcome is set outright rather than worked out from the choice.
    row.storedChoice = outcome == AnswerOutcome::Shown ? 0 : 1;
    row.time = QDateTime::currentDateTimeUtc();
    return row;
}

void TestRecord::marksAreRecordedByStoredColumnUnderShuffle_data()
{
    // Two practice rows with different seeds give two different shuffles; the exam row checks that
    // the Azmoon flag is 1.
    QTest::addColumn<bool>("exam");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("practice") << false << 7u;
    QTest::newRow("practice, another order") << false << 5u;
    QTest::newRow("exam") << true << 7u;
}

void TestRecord::marksAreRecordedByStoredColumnUnderShuffle()
{
    QFETCH(bool, exam);
    QFETCH(quint32, seed);
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    ExamSession session;
    // A fixed generator with a known seed makes the shuffle repeatable, so the check that the
    // order moved is deterministic.
    session.random().setFixed(true);
    session.random().seed(seed);
    ControlSet set;
    if (exam) {
        QVERIFY(session.startExam(set).started());
    } else {
        QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Hooshyari"), set));
    }
    // Read as order[stored column] = display position; index 0 is unused, as the identity array
    // shows.
    const auto order = session.state().choiceOrder;
    QVERIFY(order != (std::array<quint8, 5>{0, 1, 2, 3, 4})); // the shuffle moved the choices
    // Every display position once, on questions 1 to 4: the record names the stored column.
    QStringList expected;
    store::Cursor rows = set.questionRows();
    rows.moveFirst();
    // Question k is marked at display position k, so questions 1 to 4 between them use every
    // display position once.
    for (int question = 1; question <= 4; ++question) {
        const int display = question;
        int stored = 0;
        for (int i = 1; i <= 4; ++i) {
            // Reverse lookup of the display position. For example, with order {0,3,1,4,2} and
            // display 1, stored becomes 2. It stays 0 if no column shows there.
            stored = order[i] == display ? i : stored;
        }
        const int id = session.questionId(question);
        // The cursor walks the rows in question order; the next check confirms this by matching
        // the row text to session.questionId.
        const int right = rows.value(QStringLiteral("G_Sahih")).toInt();
        QCOMPARE(rows.value(QStringLiteral("sooratesoal")).toString(), QStringLiteral("Q-%1").arg(id));
        session.mark(question, display);
        // Expected row: id, stored column, 1 if that column is G_Sahih and 0 if not, then 1 for an
        // exam and 0 for practice.
        expected << QStringLiteral("%1/%2/%3/%4")
                        .arg(id)
                        .arg(stored)
                        .arg(stored == right ? 1 : 0)
                        .arg(exam ? 1 : 0);
        rows.moveNext();
    }
    // Writes are asynchronous; without this wait the table could still be short of rows.
    session.recorder().waitForWrites();
    QCOMPARE(answers(), expected.join(QLatin1Char(' ')));
}

void TestRecord::shownAnswersAndRepeatedMarksAreRecordedOnce()
{
    m_fixture->addQuestionRange(165, 167, QStringLiteral("Aberin"));
    ExamSession session;
    ControlSet set;
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Aberin"), set));
    // Showing the same answer twice must add only one row.
    session.answerShown(1);
    session.answerShown(1);
    session.mark(2, 1);
    session.mark(2, 1); // the same choice again is no new answer
    session.mark(2, 0); // nor is clearing it
    session.recorder().waitForWrites();
    // Finds which stored column sat at display position 1, the one question 2 was marked with.
    int stored = 0; // the column shown first
    for (int i = 1; i <= 4; ++i) {
        stored = session.state().choiceOrder[i] == 1 ? i : stored;
    }
    // Question 165 was only shown: its Gozine is null and its Natije is 2. Question 166 was
    // marked; the test takes 166 % 4 + 1 (that is, 3) as its right stored column.
    QCOMPARE(answers(QStringLiteral("SoalID, ifnull(Gozine,'none'), Natije")),
             QStringLiteral("165/none/2 166/%1/%2").arg(stored).arg(stored == 166 % 4 + 1 ? 1 : 0));
    // Two rows: the repeated mark and the clearing added nothing.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblPasokhha")).toInt(), 2);
    // After grading nothing more is recorded: the exam is over.
    m_fixture->addQuestionRange(1, 164, QStringLiteral("Hooshyari"));
    m_fixture->addQuestionRange(168, 666, QStringLiteral("Hooshyari"));
    QVERIFY(session.startExam(set).started());
    session.grade();
    QCOMPARE(session.mode(), Mode::ExamGraded);
    session.mark(1, 2);
    session.answerShown(1);
    session.recorder().waitForWrites();
    // Still 2: marking and showing after grade wrote nothing.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblPasokhha")).toInt(), 2);
}

void TestRecord::drillFollowsTheLeitnerRule_data()
{
    // Each answer: question id and W (wrong), R (right) or S (shown), oldest first.
    QTest::addColumn<QString>("history");
    // Expected drill: question ids in the order they should be drilled.
    QTest::addColumn<QList<int>>("drill");
    QTest::newRow("nothing recorded") << QString() << QList<int>{};
    QTest::newRow("right only") << "1R 2R" << QList<int>{};
    QTest::newRow("shown only") << "1S" << QList<int>{};
    QTest::newRow("a mistake is in") << "1W" << QList<int>{1};
    QTest::newRow("one right after it is not enough") << "1W 1R" << QList<int>{1};
    QTest::newRow("two right in a row take it out") << "1W 1R 1R" << QList<int>{};
    QTest::newRow("a mistake between starts again") << "1W 1R 1W 1R" << QList<int>{1};
    QTest::newRow("a shown answer between starts again") << "1W 1R 1S 1R" << QList<int>{1};
    QTest::newRow("right twice before the mistake count for nothing") << "1R 1R 1W" << QList<int>{1};
    QTest::newRow("out, then wrong again is in again") << "1W 1R 1R 1W" << QList<int>{1};
    // The order follows each question's latest mistake: 3 at the second entry, 9 at the fourth and
    // 5 at the fifth, which gives 3, 9, 5.
    QTest::newRow("oldest latest mistake first") << "5W 3W 5R 9W 5W" << QList<int>{3, 9, 5};
    QTest::newRow("others' answers do not count") << "1W 2R 2R" << QList<int>{1};
}

void TestRecord::drillFollowsTheLeitnerRule()
{
    QFETCH(QString, history);
    QFETCH(QList<int>, drill);
    QVector<store::AnswerRow> rows;
    // Each entry is an id followed by one letter. chopped(1) gives the id, and any letter other
    // than W or R counts as Shown.
    for (const QString &entry : history.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar kind = entry.back();
        rows.append(answer(entry.chopped(1).toInt(), kind == u'W'   ? AnswerOutcome::Wrong
                                                     : kind == u'R' ? AnswerOutcome::Right
                                                                    : AnswerOutcome::Shown));
    }
    // The expected QList is turned into a QVector for the comparison.
    QCOMPARE(record::mistakeDrill(rows), QVector<int>(drill.begin(), drill.end()));
}

void TestRecord::drillComesFromRecordedMarksAcrossTopics()
{
    m_fixture->addQuestionRange(1, 3, QStringLiteral("Hooshyari"));
    m_fixture->addQuestionRange(536, 537, QStringLiteral("Bar"));
    QVector<int> ids;
    QString error;
    // An empty table gives success with an empty drill.
    QVERIFY(record::readMistakeDrill(&ids, &error));
    QVERIFY(ids.isEmpty());

    ExamSession session;
    ControlSet set;
    // Walks the cursor to the given question's row and converts its right stored column into a
    // display position. x % 4 + 1 then gives another position in 1 to 4, for example 4 gives 1, so
    // the mark is always wrong.
    auto wrongChoice = [&session, &set](int question) {
        store::Cursor rows = set.questionRows();
        rows.moveFirst();
        for (int k = 1; k < question; ++k) {
            rows.moveNext();
        }
        return session.displayedRightChoice(rows.value(QStringLiteral("G_Sahih"))) % 4 + 1;
    };
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Bar"), set));
    session.mark(2, wrongChoice(2)); // 537 wrong first
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Hooshyari"), set));
    session.mark(1, wrongChoice(1));                          // then 1 wrong
    // The stored column 3 % 4 + 1 is passed directly as question 3's right column.
    session.mark(3, session.displayedRightChoice(3 % 4 + 1)); // 3 right is never in
    session.recorder().waitForWrites();
    QVERIFY(record::readMistakeDrill(&ids, &error));
    // 537 comes first because its mistake was recorded before question 1's.
    QCOMPARE(ids, (QVector<int>{537, 1}));

    // The drill is a practice set of its own, in that order; right twice takes 537 out.
    QVERIFY(session.startPracticeOf(QStringLiteral("اشتباهات من"), ids, set));
    QCOMPARE(set.questionCount(), 2);
    QCOMPARE(set.control.valueAt(0, 0).toString(), QStringLiteral("Q-537"));
    QCOMPARE(session.questionId(1), 537);
    // set.control sits on the first record, question 537.
    const int right = session.displayedRightChoice(set.control.value(QStringLiteral("G_Sahih")));
    session.mark(1, right);
    // The set is started again so that the second right mark is a new answer; marking the same
    // choice again would record nothing.
    QVERIFY(session.startPracticeOf(QStringLiteral("اشتباهات من"), ids, set));
    session.mark(1, session.displayedRightChoice(set.control.value(QStringLiteral("G_Sahih"))));
    session.recorder().waitForWrites();
    QVERIFY(record::readMistakeDrill(&ids, &error));
    // Two rights in a row took 537 out; 1 is still there.
    QCOMPARE(ids, (QVector<int>{1}));
}

void TestRecord::progressCountsSeenRightAndTotalPerTopic()
{
    // Id 2 is spelled in lower case yet counts toward Hooshyari's total of 3, so topic names match
    // regardless of case.
    const QHash<int, QString> topics{{1, QStringLiteral("Hooshyari")},
                                     {2, QStringLiteral("hooshyari")},
                                     {3, QStringLiteral("Hooshyari")},
                                     {4, QStringLiteral("Bar")},
                                     {5, QStringLiteral("Elsewhere")}};
    const QVector<store::AnswerRow> history{
        answer(1, AnswerOutcome::Wrong), answer(1, AnswerOutcome::Right), // right at last try
        answer(2, AnswerOutcome::Right), answer(2, AnswerOutcome::Shown), // a shown answer keeps the mark's
        answer(4, AnswerOutcome::Shown),                                  // seen, never answered
        answer(5, AnswerOutcome::Right),                                  // no topic of the menu
    };
    // Results come back one per menu entry and in menu order, including Rah, which has no
    // questions.
    const QVector<record::Topic> menu{{QStringLiteral("Hooshyari"), QStringLiteral("هوشياري")},
                                      {QStringLiteral("Bar"), QStringLiteral("بار")},
                                      {QStringLiteral("Rah"), QStringLiteral("راه")}};
    const QVector<record::TopicProgress> progress = record::topicProgress(history, topics, menu);
    QCOMPARE(progress.size(), 3);
    auto figures = [](const record::TopicProgress &p) {
        return QStringLiteral("%1 %2/%3/%4")
            .arg(p.topic.topic)
            .arg(p.seen)
            .arg(p.rightAtLastTry)
            .arg(p.total);
    };
    // Seen 2 counts ids 1 and 2; id 3 has no answers. Both were right at their last mark.
    QCOMPARE(figures(progress.at(0)), QStringLiteral("Hooshyari 2/2/3"));
    // Id 4 was only shown: it is seen, but not right.
    QCOMPARE(figures(progress.at(1)), QStringLiteral("Bar 1/0/1"));
    QCOMPARE(figures(progress.at(2)), QStringLiteral("Rah 0/0/0"));
    QCOMPARE(record::practiceTopics().size(), 10);
}

// Marks questions 1 to rightCount with their right display position, then marks question 30 wrong.
// With rightCount 30 that overrides the last right mark.
void TestRecord::gradeExamWithMarks(ExamSession &session, ControlSet &set, int rightCount)
{
    QVERIFY(session.startExam(set).started());
    for (int k = 1; k <= rightCount; ++k) {
        session.mark(k, session.state().pasokheSahih[k]);
    }
    // x % 4 + 1 never equals x for x in 1 to 4.
    session.mark(30, session.state().pasokheSahih[30] % 4 + 1);
    QVERIFY(session.grade().stored);
}

void TestRecord::gradedExamKeepsItsRecordBesideItsResult()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    ExamSession session;
    ControlSet set;
    // 2 right, question 30 wrong and 27 unanswered, which counts as 28 errors below.
    gradeExamWithMarks(session, set, 2);
    // 27 right, question 30 wrong, and questions 28 and 29 unanswered: 3 errors.
    gradeExamWithMarks(session, set, 27);
    const ExamState &state = session.state();
    // The highest ID is the second exam's result.
    const qint64 resultId =
        m_fixture->queryValue(QStringLiteral("select max(ID) from tblNatayejeAzmoonha")).toLongLong();
    // Both results have a record joined to them through NatijeID.
    QCOMPARE(m_fixture
                 ->queryValue(QStringLiteral("select count(*) from tblKarnameAzmoonha k join "
                                             "tblNatayejeAzmoonha r on r.ID = k.NatijeID"))
                 .toInt(),
             2);
    store::ExamRecord record;
    bool found = false;
    QString error;
    QVERIFY(store::readExamRecord(resultId, &record, &found, &error));
    QVERIFY(found);
    QCOMPARE(record.order, state.choiceOrder);
    // Record arrays are zero-based, while the session counts questions from 1.
    for (int k = 1; k <= 30; ++k) {
        QCOMPARE(record.ids.at(k - 1), session.questionId(k));
        QCOMPARE(int(record.marks.at(k - 1)), int(state.pasokhha.at(k)));
        QCOMPARE(int(record.key.at(k - 1)), int(state.pasokheSahih[k]));
    }
    QVERIFY(qAbs(record.graded.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // A missing result still returns true, with found set to false.
    QVERIFY(store::readExamRecord(resultId + 1, &record, &found, &error));
    QVERIFY(!found);

    QVector<store::ExamHistoryEntry> history;
    QVERIFY(store::readExamHistory(&history, &error));
    // Points come back oldest first, as the error counts show.
    const QVector<record::ExamPoint> points = record::examPoints(history);
    QCOMPARE(points.size(), 2);
    QCOMPARE(points.at(0).errors, 28);
    QVERIFY(!points.at(0).passed);
    QCOMPARE(points.at(1).errors, 3);
    QVERIFY(points.at(1).passed);
    QVERIFY(points.at(1).graded.isValid());
}

void TestRecord::storedExamReopensGradedWithItsMarks()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    ExamSession session;
    ControlSet set;
    session.random().setFixed(true);
    // A fixed seed pins the exam's choice order so it can be compared after review.
    session.random().seed(3);
    gradeExamWithMarks(session, set, 25);
    const ExamState graded = session.state();
    const QString verdict = session.view().verdict;
    const QString source = set.control.recordSource();
    store::ExamRecord record;
    bool found = false;
    QString error;
    // ID 1, since this is the first result in a fresh database.
    QVERIFY(store::readExamRecord(1, &record, &found, &error) && found);

    // Another set in another order in between, then the stored exam again.
    session.random().seed(99);
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Hooshyari"), set));
    QVERIFY(session.state().choiceOrder != graded.choiceOrder);
    QVERIFY(session.reviewExam(record, set).started());
    QCOMPARE(session.mode(), Mode::ExamGraded);
    // The review puts back the exam's own record source.
    QCOMPARE(set.control.recordSource(), source);
    QCOMPARE(session.state().choiceOrder, graded.choiceOrder);
    for (int k = 1; k <= 30; ++k) {
        QCOMPARE(session.markOf(k), int(graded.pasokhha.at(k)));
        QCOMPARE(session.state().pasokheSahih[k], graded.pasokheSahih[k]);
    }
    QCOMPARE(session.view().verdict, verdict);
    QVERIFY(session.view().showsExam && session.view().verdictShown && !session.view().clockRunning);
    // Reviewing never grades or stores again.
    QVERIFY(!session.grade().graded);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
}

void TestRecord::storedExamWithRemovedQuestionIsNotReopened()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    ExamSession session;
    ControlSet set;
    gradeExamWithMarks(session, set, 30);
    store::ExamRecord record;
    bool found = false;
    QString error;
    QVERIFY(store::readExamRecord(1, &record, &found, &error) && found);
    // Removes the eleventh question of the stored exam from the question table.
    m_fixture->exec({QStringLiteral("delete from tblsoalat where id = %1").arg(record.ids.at(10))});
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Hooshyari"), set));
    const QString practice = set.control.recordSource();
    // The review fails before it replaces anything.
    QCOMPARE(session.reviewExam(record, set).failure, exam::ReviewStart::Failure::QuestionsRemoved);
    // The set on show stays.
    QCOMPARE(set.control.recordSource(), practice);
    QCOMPARE(session.mode(), Mode::Practice);
}

void TestRecord::failingRecordNeverCostsTheResult()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    ExamSession session;
    ControlSet set;
    // This first exam is stored normally, as result 1.
    gradeExamWithMarks(session, set, 30);
    // The trigger makes every record insert fail.
    m_fixture->exec({QStringLiteral("create trigger refuse before insert on tblKarnameAzmoonha "
                                    "begin select raise(abort, 'disk is full'); end")});
    // The row and its record are written together or wait together: the learner is told, and
    // neither is stored alone.
    for (int exam = 0; exam < 2; ++exam) {
        QVERIFY(session.startExam(set).started());
        const exam::GradeResult graded = session.grade();
        QVERIFY(!graded.stored);
        QVERIFY(!graded.notStoredMessage.isEmpty());
    }
    // Still 1: the failing record also held back its result row.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
    // Both failed exams wait, result and record together.
    QCOMPARE(store::pendingResultCount(), 2);
    m_fixture->exec({QStringLiteral("drop trigger refuse")});
    QString error;
    QVERIFY2(store::flushPendingResults(&error), qPrintable(error));
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 3);
    // The waiting results got IDs 2 and 3 in grading order, each with its own record.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select group_concat(NatijeID) from tblKarnameAzmoonha"))
                 .toString(),
             QStringLiteral("1,2,3"));
}

void TestRecord::failingAnswerWriteIsReportedOnce()
{
    m_fixture->addQuestionRange(165, 167, QStringLiteral("Aberin"));
    QStringList told;
    ExamSession session;
    // Collects each message passed to the failure handler.
    session.recorder().setFailureHandler([&told](const QString &error) { told << error; });
    ControlSet set;
    QVERIFY(session.startPractice(QStringLiteral("t"), QStringLiteral("Aberin"), set));
    // This first answer is written before the trigger exists.
    session.mark(1, 1);
    session.recorder().waitForWrites();
    m_fixture->exec({QStringLiteral("create trigger refuse before insert on tblPasokhha "
                                    "begin select raise(abort, 'database is locked'); end")});
    // From here, the two marks and the shown answer all fail to write.
    session.mark(2, 1);
    session.mark(3, 1);
    session.answerShown(3);
    session.recorder().waitForWrites();
    // Polls until all three failures are counted, or the default timeout runs out.
    QTRY_COMPARE(session.recorder().failedWrites(), 3);
    // The handler is called once, not once per failed write.
    QCOMPARE(told.size(), 1);
    // The marks themselves stand; the first answer is kept.
    QCOMPARE(session.markOf(3), 1);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblPasokhha")).toInt(), 1);
}

void TestRecord::killWhileWritingLeavesWholeRows()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QProcess writer;
    // Runs the recordwriter program from the test binary's own directory.
    writer.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/recordwriter"));
    writer.start();
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    // Killed in the midst of its writes, once it has made a few.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt() >= 20,
        30000);
    writer.kill();
    QVERIFY(writer.waitForFinished());

    // Reopened: a sound file, every result with its record and every record with its result.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("pragma integrity_check")).toString(),
             QStringLiteral("ok"));
    const int results =
        m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt();
    QVERIFY(results >= 20);
    // Equal counts, and no result without a record, show that each result and its record were
    // stored together.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblKarnameAzmoonha")).toInt(),
             results);
    QCOMPARE(m_fixture
                 ->queryValue(
                     QStringLiteral("select count(*) from tblNatayejeAzmoonha r left join tblKarnameAzmoonha "
                                    "k on k.NatijeID = r.ID where k.ID is null"))
                 .toInt(),
             0);
    QVERIFY(m_fixture->queryValue(QStringLiteral("select count(*) from tblPasokhha")).toInt() >= 20);
    // No half-written answer: every row has a time and a Natije of 0, 1 or 2.
    QCOMPARE(m_fixture
                 ->queryValue(QStringLiteral("select count(*) from tblPasokhha where Zaman = '' or "
                                             "Natije not in (0, 1, 2)"))
                 .toInt(),
             0);
    // And it takes the next write.
    QString error;
    // The database still takes a new write after the kill.
    QVERIFY2(store::recordAnswer(store::connectionString(), answer(1, AnswerOutcome::Right), &error),
             qPrintable(error));
}

void TestRecord::datesReadInTheSolarHijriCalendar()
{
    // Nowruz 1403 and the last day of that year, as learners in Iran read them.
    QCOMPARE(record::persianDateTime(QDateTime(QDate(2024, 3, 20), QTime(14, 5))),
             QStringLiteral("۱۴۰۳/۰۱/۰۱ ۱۴:۰۵"));
    // 20 March 2025 is the last day of that year, 1403/12/30, written in Persian digits.
    QCOMPARE(record::persianDateTime(QDateTime(QDate(2025, 3, 20), QTime(9, 30))),
             QStringLiteral("۱۴۰۳/۱۲/۳۰ ۰۹:۳۰"));
    // An invalid date gives an empty string.
    QCOMPARE(record::persianDateTime(QDateTime()), QString());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestRecord)
#include "tst_record.moc"
