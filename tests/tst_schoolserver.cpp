/*
 * Tests the school seats and the instructor view against a live PostgreSQL cluster that the test
 * command starts, using one fresh server database per test. Each test prepares the server schema,
 * enters one or more learners through the shared Fixture, and queues exams into the learner's
 * local outbox. It then drives the senders (Seat, SendingService, OutboxSender or the main window)
 * and checks rows on the server through the cluster's admin connection. The cluster, its logins
 * and the password file are shared by every test, so tests that change passwords restore them
 * before they finish. The message and dialog handlers are replaced per test so that no box ever
 * blocks a run.
 */
#include "fixture.h"
#include "schoolsupport.h"

#include "platform/systemdirectory.h"
#include "school/instructorwindow.h"
#include "school/learnerdialog.h"
#include "school/queue.h"
#include "school/schooltexts.h"
#include "school/seat.h"
#include "school/sender.h"
#include "shell/mainwindow.h"
#include "shell/schoolstart.h"
#include "shell/startup.h"
#include "store/connection.h"
#include "store/outbox.h"
#include "store/paths.h"
#include "store/results.h"
#include "store/schoolserver.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <latch>
#include <thread>

using Kind = store::server::Problem::Kind;
// QTest data columns hold only registered metatypes, so the problem kind must be declared before
// the bad-configuration table can carry it.
Q_DECLARE_METATYPE(Kind)

// School mode against a real PostgreSQL server: the private cluster the test command starts.
class TestSchoolServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void resultsAndAnswersArriveOnce();
    void queuedRowsArriveOnceInOrderWhenTheServerIsBack();
    void aServerStoppedMidSendKeepsEveryRowQueued();
    void aRowTheServerRefusesIsSetAsideAndTheRestGoOn_data();
    void aRowTheServerRefusesIsSetAsideAndTheRestGoOn();
    void anExamGradedWhileTheDatabaseWasLockedReachesTheServerOnce();
    void aSeatKilledAfterGradingSendsAtTheNextStart();
    void twoSeatsSendingAtOnceAreBothKept();
    void aSeatSeesOnlyItsOwnLearners();
    void theInstructorSeesEveryLearnersProgress();
    void badConfigurationTellsAndRunsLocally_data();
    void badConfigurationTellsAndRunsLocally();

private:
    // Records the name in m_database so that serverCount and the admin queries read the same
    // database the test just created.
    QSqlDatabase freshDatabase(const QString &name);
    // Runs a single-value statement as the cluster admin against m_database and returns it as an
    // int. This bypasses the seat logins and their row rules, so it counts every row.
    int serverCount(const QString &statement);
    void queueExams(const school::Learner &learner, int count, QStringList *ids, int firstPassing = 0);

    // Created once in initTestCase and kept for the whole run. Its logins and password file
    // outlive every test.
    std::unique_ptr<PgCluster> m_cluster;
    // Set by freshDatabase and read by every server query and every config built afterwards.
    QString m_database;
    std::unique_ptr<Fixture> m_fixture;
    // An empty temporary directory that stands in as the program directory for the whole run.
    QTemporaryDir m_noDelivery;
    // Text of every message box raised during the current test, in order. init clears it.
    QStringList m_messages;
};

// Skips the whole class when no cluster is provided, so an ordinary ctest run without the wrapper
// script still passes.
void TestSchoolServer::initTestCase()
{
    if (!PgCluster::isProvided()) {
        QSKIP("No PostgreSQL server was provided: run these through scripts/test.sh (or "
              "scripts/with-postgres.sh ctest), which starts a private one.");
    }
    fonts::install();
    // The group roles exist only after the first schema preparation. They are made on a throwaway
    // database here so that addLogin can attach the three logins to them.
    m_cluster = std::make_unique<PgCluster>();
    // The first migration makes the group roles the logins join.
    QSqlDatabase db = freshDatabase(QStringLiteral("zt_roles"));
    QVERIFY(store::server::prepareSchema(db).isNone());
    m_cluster->addLogin(QStringLiteral("seat_a"), QStringLiteral("zelvar_seat"));
    m_cluster->addLogin(QStringLiteral("seat_b"), QStringLiteral("zelvar_seat"));
    m_cluster->addLogin(QStringLiteral("teacher"), QStringLiteral("zelvar_instructor"));
    // seat_b is deliberately given a wrong password for the run. The "wrong password" row relies
    // on this, and tests that need seat_b set the right one and put "wrong" back afterwards.
    m_cluster->writePasswordFile({{QStringLiteral("seat_a"), QStringLiteral("pw-seat_a")},
                                  {QStringLiteral("seat_b"), QStringLiteral("wrong")},
                                  {QStringLiteral("teacher"), QStringLiteral("pw-teacher")}});
    platform::setProgramDirectoryOverride(m_noDelivery.path());
}

void TestSchoolServer::init()
{
    // Each test gets a fresh Fixture, and with it fresh learner folders and local databases, so
    // outbox rows never carry over between tests.
    m_fixture = std::make_unique<Fixture>();
    m_messages.clear();
    // Collects message box text instead of showing it. Tests assert on m_messages, either that it
    // stays empty or that it holds one exact problem text.
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
}

void TestSchoolServer::cleanup()
{
    // Clears both handlers and the learner folder before the fixture goes, so the next test starts
    // from the default folder with no handler from this one.
    MessageBox::setMessageHandler({});
    MessageBox::setDialogHandler({});
    platform::setLearnerFolder(QString());
    m_fixture.reset();
}

QSqlDatabase TestSchoolServer::freshDatabase(const QString &name)
{
    m_database = name;
    return m_cluster->createDatabase(name);
}

int TestSchoolServer::serverCount(const QString &statement)
{
    return m_cluster->value(m_cluster->adminDatabase(m_database), statement).toInt();
}

// Queues the learner (first) and count exams, oldest first, a minute apart; those from
// firstPassing on are passed.
void TestSchoolServer::queueExams(const school::Learner &learner, int count, QStringList *ids,
                                  int firstPassing)
{
    QString error;
    // The learner row is queued ahead of the exams, so it is sent first and the server knows the
    // learner before any exam refers to it.
    QVERIFY2(school::queueLearnerAt(store::getDatabasePath(), learner, &error), qPrintable(error));
    const auto connection = store::Connection::open(store::connectionString(), &error);
    QVERIFY2(connection, qPrintable(error));
    QSqlDatabase db = connection->database();
    // One transaction for all the exams, so the outbox sees either none or all of them.
    QVERIFY(db.transaction());
    // Starts a day in the past and spaces exams 60 seconds apart, so finishedAt rises with queue
    // order. The tests compare that order with the server's received order.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int n = 0; n < count; ++n) {
        school::ExamRecord exam;
        exam.id = QUuid::createUuid();
        exam.learner = learner.id;
        exam.finishedAt = start.addSecs(60 * n);
        exam.elapsed = QStringLiteral("10 : 05");
        // With count 3 and firstPassing 1, exam 0 fails and exams 1 and 2 pass. The default of 0
        // makes every exam pass.
        exam.passed = n >= firstPassing;
        // Passed exams score 28 right and 2 wrong; failed ones score 20 right and 10 wrong. Right
        // and wrong always add up to 30.
        exam.right = exam.passed ? 28 : 20;
        exam.wrong = 30 - exam.right;
        exam.verdict = exam.passed ? QStringLiteral("قبول") : QStringLiteral("مردود");
        for (int k = 0; k < 30; ++k) {
            // Question ids run 1, 21, 41, … 581. At most 10 marks are wrong, and those fall on k =
            // 0..9, which are ids 1 to 181.
            exam.questionIds.append(k * 20 + 1);
            exam.key.append(k % 4 + 1);
            // The wrong marks fall on the first questions: ids 1 to 181 are "Rah" below.
            exam.marks.append(k < exam.wrong ? (k + 1) % 4 + 1 : k % 4 + 1);
        }
        QVERIFY2(school::queueExam(db, exam, &error), qPrintable(error));
        ids->append(exam.id.toString(QUuid::WithoutBraces));
    }
    QVERIFY(db.commit());
}

void TestSchoolServer::resultsAndAnswersArriveOnce()
{
    // The seat queues through its own record sink. The exam row therefore comes from real grading,
    // and the server row can be checked field by field against graded.record.
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_once"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("مریم"), QStringLiteral("0012345678"));
    enterLearner(*m_fixture, learner);
    school::Seat seat(m_cluster->config(m_database, QStringLiteral("seat_a")), learner, 100);
    QString error;
    QVERIFY2(seat.queueLearner(&error), qPrintable(error));
    exam::ExamSession session;
    session.setRecordSink(&seat);
    // Two wrong answers out of 30, which the server row must show as 28 right, 2 wrong and 0
    // unanswered.
    const exam::GradeResult graded = sitExam(session, 2);
    QVERIFY2(graded.stored, qPrintable(graded.error));
    QVector<school::AnswerRecord> answers;
    // One answer per question of the graded exam, each tied to the exam id, so the 30 answers and
    // the exam arrive as a set.
    for (int k = 0; k < 30; ++k) {
        answers.append({QUuid::createUuid(), learner.id, graded.record.id, graded.record.questionIds.at(k),
                        k % 4 + 1, k >= 2, true, graded.record.finishedAt});
    }
    // An extra answer with no exam id. It must still be counted on the server, which gives 31
    // answers in total.
    answers.append(
        {QUuid::createUuid(), learner.id, {}, 7, 3, false, false, QDateTime::currentDateTimeUtc()});
    QVERIFY2(seat.queueAnswers(answers, &error), qPrintable(error));

    // waitingRows over all learner databases reaching 0 means the background sender has emptied
    // every outbox.
    QTRY_COMPARE_WITH_TIMEOUT(school::waitingRows(school::learnerDatabases()), 0, 20000);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.learners")), 1);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 1);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.answers")), 31);
    QSqlQuery row(m_cluster->adminDatabase(m_database));
    QVERIFY(
        row.exec(QStringLiteral("select id::text, learner::text, seat, right_count, wrong_count, unanswered, "
                                "verdict, passed, question_ids::text, marks::text, answer_key::text "
                                "from zelvar.exams")) &&
        row.next());
    QCOMPARE(row.value(0).toString(), graded.record.id.toString(QUuid::WithoutBraces));
    QCOMPARE(row.value(1).toString(), learner.id.toString(QUuid::WithoutBraces));
    QCOMPARE(row.value(2).toString(), QStringLiteral("seat_a"));
    QCOMPARE(row.value(3).toInt(), 28);
    QCOMPARE(row.value(4).toInt(), 2);
    QCOMPARE(row.value(5).toInt(), 0);
    QCOMPARE(row.value(6).toString(), QStringLiteral("قبول"));
    QVERIFY(row.value(7).toBool());
    // Formats a vector the way PostgreSQL prints an int array as text, for example {1,21,41}, so
    // the array columns can be compared as strings.
    auto text = [](const QVector<int> &values) {
        QStringList items;
        for (int value : values) {
            items.append(QString::number(value));
        }
        return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    };
    QCOMPARE(row.value(8).toString(), text(graded.record.questionIds));
    QCOMPARE(row.value(9).toString(), text(graded.record.marks));
    QCOMPARE(row.value(10).toString(), text(graded.record.key));

    // Sent again, as after a crash between the server's commit and the queue's removal: kept once.
    {
        // The same exam and the first 10 answers are queued again under their old ids. The server
        // must treat them as already present, so the counts stay at 1 and 31.
        const auto connection = store::Connection::open(store::connectionString(), &error);
        QVERIFY(school::queueExam(connection->database(), graded.record, &error));
        QVERIFY(school::queueAnswers(connection->database(), answers.mid(0, 10), &error));
    }
    // Wakes the sender at once instead of waiting for its next round.
    seat.sending().wake();
    QTRY_COMPARE_WITH_TIMEOUT(school::waitingRows(school::learnerDatabases()), 0, 20000);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 1);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.answers")), 31);
}

void TestSchoolServer::queuedRowsArriveOnceInOrderWhenTheServerIsBack()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_order"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("سارا"), QStringLiteral("0098765432"));
    enterLearner(*m_fixture, learner);
    QStringList ids;
    // 250 exams plus the learner row is more than one round at batch size 100, so order has to
    // hold across several batches.
    queueExams(learner, 250, &ids);

    // The server is stopped before the service exists, so its very first attempt fails. It must
    // report Unreachable while keeping all 250 exams queued.
    QVERIFY(m_cluster->stop());
    school::SendingService service(m_cluster->config(m_database, QStringLiteral("seat_a")), {}, 100);
    QTRY_COMPARE_WITH_TIMEOUT(service.lastProblem().kind, Kind::Unreachable, 20000);
    QCOMPARE(service.waitingExams(), 250);
    // After restart the same service retries on its own; nothing here wakes it.
    QVERIFY(m_cluster->start());
    QTRY_COMPARE_WITH_TIMEOUT(service.waitingExams(), 0, 30000);
    QCOMPARE(service.lastProblem().kind, Kind::None);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 250);
    // Sent oldest first: the server numbered them in the order they were queued.
    QSqlQuery order(m_cluster->adminDatabase(m_database));
    QVERIFY(
        order.exec(QStringLiteral("select string_agg(id::text, ',' order by received) from zelvar.exams")) &&
        order.next());
    // The server's received column orders rows by arrival. Joining the ids in that order must give
    // exactly the queue order from queueExams.
    QCOMPARE(order.value(0).toString(), ids.join(QLatin1Char(',')));
}

void TestSchoolServer::aServerStoppedMidSendKeepsEveryRowQueued()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_midsend"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("نرگس"), QStringLiteral("5555555555"));
    enterLearner(*m_fixture, learner);
    QStringList ids;
    queueExams(learner, 250, &ids);
    // The server holds the second batch (the learner and 99 exams went first) in the middle, as a
    // slow server would, until it is stopped.
    QSqlDatabase admin = m_cluster->adminDatabase(m_database);
    // hold names one exam id. The trigger below sleeps 60 seconds when that row is inserted, which
    // keeps the sending transaction open.
    QVERIFY(m_cluster->exec(admin, QStringLiteral("create table hold (on_id uuid)")));
    // ids.at(150) falls in the second batch. The first batch holds the learner and exams 0 to 98;
    // the second holds exams 99 to 198.
    QVERIFY(m_cluster->exec(admin, QStringLiteral("insert into hold values ('%1')").arg(ids.at(150))));
    // security definer runs the function with its owner's rights, so the seat login can read
    // public.hold from inside its insert.
    QVERIFY(
        m_cluster->exec(admin, QStringLiteral("create function hold_row() returns trigger language plpgsql "
                                              "security definer as $$ begin "
                                              "if exists (select 1 from public.hold where on_id = new.id) "
                                              "then perform pg_sleep(60); end if; return new; end $$")));
    QVERIFY(m_cluster->exec(admin, QStringLiteral("create trigger hold_row before insert on zelvar.exams "
                                                  "for each row execute function hold_row()")));

    const school::ServerConfig config = m_cluster->config(m_database, QStringLiteral("seat_a"));
    school::SendRound round;
    // The send runs on its own thread, because it blocks inside the held insert while the main
    // thread watches the server and stops it.
    std::jthread seat([&] {
        school::OutboxSender sender(config);
        round = sender.sendAll(school::learnerDatabases());
    });
    // 99 committed exams means the first batch is in and the second is stuck on the trigger.
    QTRY_COMPARE_WITH_TIMEOUT(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 99, 20000);
    const bool stopped = m_cluster->stop();
    // Joined before any check, so round is fully written before it is read.
    seat.join();
    QVERIFY(stopped);
    QCOMPARE(round.problem.kind, Kind::Unreachable);
    QCOMPARE(round.setAside, 0);
    // 250 queued minus 99 sent leaves 151. None of the second batch was kept, and none of it was
    // removed locally.
    QCOMPARE(round.waitingExams, 151);
    QVERIFY(m_cluster->start());
    // The hold is emptied after restart, so the resend is not delayed again.
    QVERIFY(m_cluster->exec(m_cluster->adminDatabase(m_database), QStringLiteral("delete from hold")));

    school::OutboxSender sender(config);
    const school::SendRound again = sender.sendAll(school::learnerDatabases());
    QVERIFY2(again.problem.isNone(), qPrintable(again.problem.detail));
    // Exactly the 151 left over. Together with the order check below, this shows the held batch
    // was neither half-kept on the server nor lost locally.
    QCOMPARE(again.sent, 151);
    QSqlQuery order(m_cluster->adminDatabase(m_database));
    QVERIFY(
        order.exec(QStringLiteral("select string_agg(id::text, ',' order by received) from zelvar.exams")) &&
        order.next());
    QCOMPARE(order.value(0).toString(), ids.join(QLatin1Char(',')));
}

void TestSchoolServer::aRowTheServerRefusesIsSetAsideAndTheRestGoOn_data()
{
    QTest::addColumn<QString>("refused");
    // "stranger" is a well-formed exam whose learner the server has never seen. "unreadable" is a
    // raw outbox row whose payload gives finishedAt as a number.
    QTest::newRow("an exam of another seat's learner") << "stranger";
    QTest::newRow("an exam the server cannot read") << "unreadable";
}

void TestSchoolServer::aRowTheServerRefusesIsSetAsideAndTheRestGoOn()
{
    QFETCH(QString, refused);
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_refused"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("کاوه"), QStringLiteral("6666666666"));
    enterLearner(*m_fixture, learner);
    QStringList ids;
    queueExams(learner, 2, &ids);
    QString error;
    {
        // Queued after two good exams and before five more.
        const auto connection = store::Connection::open(store::connectionString(), &error);
        QVERIFY2(connection, qPrintable(error));
        const QUuid id = QUuid::createUuid();
        // Written straight into the outbox between two batches of good exams. Exams queued after
        // it must still arrive, and in order.
        QVERIFY(
            store::outbox::queue(connection->database(),
                                 refused == QLatin1String("stranger")
                                     ? school::examRow([&] {
                                           school::ExamRecord exam;
                                           exam.id = id;
                                           exam.learner = QUuid::createUuid();
                                           exam.finishedAt = QDateTime::currentDateTimeUtc();
                                           exam.verdict = QStringLiteral("قبول");
                                           return exam;
                                       }())
                                     : store::outbox::Row{QStringLiteral("exam"), id, "{\"finishedAt\":7}"},
                                 &error));
    }
    QStringList later;
    queueExams(learner, 5, &later);

    // Runs the full start path with a real main window, so the status-line label is checked along
    // with the send.
    auto window = startup::createMainWindow();
    QVERIFY(window);
    startup::startSeat(*window, m_cluster->config(m_database, QStringLiteral("seat_a")), {learner, true},
                       100);
    // The bad row is set aside once, and then the outbox still drains to zero. The refusal must
    // not block the queue.
    QTRY_COMPARE_WITH_TIMEOUT(window->seat()->sending().setAsideRows(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(school::waitingRows(school::learnerDatabases()), 0, 20000);
    QCOMPARE(window->seat()->sending().lastProblem().kind, Kind::None);
    QSqlQuery order(m_cluster->adminDatabase(m_database));
    QVERIFY(
        order.exec(QStringLiteral("select string_agg(id::text, ',' order by received) from zelvar.exams")) &&
        order.next());
    // The server holds the 7 good exams in queue order; the refused row is missing from the
    // sequence.
    QCOMPARE(order.value(0).toString(), (ids + later).join(QLatin1Char(',')));
    // Kept on this seat with the server's reason, and told quietly in the status line.
    QCOMPARE(school::setAsideRows(school::learnerDatabases()), 1);
    // The status label shows the count of set-aside rows in Persian digits, and no message box is
    // raised for it.
    QTRY_COMPARE(window->setAsideLabel()->text(), QStringLiteral("۱ مورد را سرور نپذیرفت"));
    QVERIFY(window->setAsideLabel()->isVisibleTo(window.get()));
    QVERIFY(m_messages.isEmpty());
}

void TestSchoolServer::anExamGradedWhileTheDatabaseWasLockedReachesTheServerOnce()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_locked"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("لیلا"), QStringLiteral("7777777777"));
    enterLearner(*m_fixture, learner);
    const school::ServerConfig config = m_cluster->config(m_database, QStringLiteral("seat_a"));
    // Another copy of the program holds the database while the exam is graded.
    auto gradeWhileLocked = [](exam::ExamSession &session) {
        ControlSet set;
        exam::GradeResult graded;
        if (!session.startExam(set).started()) {
            return graded;
        }
        // The first three questions get a mark shifted from the right answer, and the rest get the
        // right one. Every exam graded here therefore has exactly 3 wrong, which the final
        // wrong_count check relies on.
        for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
            const int right = session.state().pasokheSahih[k];
            session.mark(k, k <= 3 ? right % 4 + 1 : right);
        }
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(store::getDatabasePath());
        if (holder.open() && QSqlQuery(holder).exec(QStringLiteral("begin exclusive"))) {
            graded = session.grade();
            // The lock is released right after grading, so the seat's retry can succeed soon
            // after.
            QSqlQuery(holder).exec(QStringLiteral("rollback"));
        }
        holder.close();
        // The handle is cleared before removeDatabase, because Qt warns, and keeps the connection,
        // while any QSqlDatabase copy is still alive.
        holder = {};
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        return graded;
    };
    QString first;
    {
        school::Seat seat(config, learner, 100);
        QString error;
        QVERIFY2(seat.queueLearner(&error), qPrintable(error));
        // The learner row is sent first, so the exam that follows refers to a learner the server
        // already knows.
        QTRY_COMPARE_WITH_TIMEOUT(school::waitingRows(school::learnerDatabases()), 0, 20000);
        exam::ExamSession session;
        session.setRecordSink(&seat);
        // Locked at grading: the row waits beside the database with its exam; written by the
        // retry a moment later, the exam is sent in the same session.
        exam::GradeResult graded = gradeWhileLocked(session);
        QVERIFY(graded.graded);
        // Graded but not stored: exactly one result waits outside the database.
        QVERIFY(!graded.stored);
        QCOMPARE(store::pendingResultCount(), 1);
        first = graded.record.id.toString(QUuid::WithoutBraces);
        QTRY_COMPARE_WITH_TIMEOUT(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 1, 20000);
        // The retry has written the kept result and the seat has sent it. Nothing is left pending.
        QCOMPARE(store::pendingResultCount(), 0);

        // Locked again, and the program ends before the retry.
        graded = gradeWhileLocked(session);
        QVERIFY(!graded.stored);
        QCOMPARE(store::pendingResultCount(), 1);
    }
    store::forgetKeptResultsForTesting();
    // The next start writes the kept row with its exam into the queue, then the seat sends it.
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QCOMPARE(store::pendingResultCount(), 0);
    QCOMPARE(school::waitingExams(school::learnerDatabases()), 1);
    startup::startSeat(*window, config, {learner, true}, 100);
    QTRY_COMPARE_WITH_TIMEOUT(school::waitingRows(school::learnerDatabases()), 0, 20000);
    QString error;
    // Nothing should remain to flush at this point. The wake afterwards makes sure the seat makes
    // one more attempt before the final counts.
    QVERIFY(store::flushPendingResults(&error));
    window->seat()->sending().wake();
    QTRY_COMPARE_WITH_TIMEOUT(window->seat()->sending().waitingExams(), 0, 20000);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 2);
    // Two exams on the server, and the first one only once, so the exam sent during the first
    // session is not sent again.
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams where id = '%1'").arg(first)), 1);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams e where wrong_count = 3")), 2);
}

void TestSchoolServer::aSeatKilledAfterGradingSendsAtTheNextStart()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_killed"))).isNone());
    const school::Learner learner = makeLearner(QStringLiteral("رضا"), QStringLiteral("1234567890"));
    enterLearner(*m_fixture, learner);
    QString error;
    // The learner is queued here, so the helper process only needs to grade and queue its exam.
    QVERIFY(school::queueLearnerAt(store::getDatabasePath(), learner, &error));

    QProcess seat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the helper at the fixture's data root, so it writes into the same learner database
    // this test reads.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_fixture->root());
    seat.setProcessEnvironment(environment);
    seat.start(QStringLiteral(ZELVAR_SEAT_HELPER),
               {learner.id.toString(QUuid::WithoutBraces), learner.name, learner.code});
    // Waits for the helper's first output line, or for it to exit, whichever comes first. Reading
    // a line after an exit yields the failure text.
    QTRY_VERIFY_WITH_TIMEOUT(seat.canReadLine() || seat.state() == QProcess::NotRunning, 30000);
    const QString line = QString::fromUtf8(seat.readLine()).trimmed();
    QVERIFY2(line.startsWith(QLatin1String("graded ")), qPrintable(line + seat.readAllStandardError()));
    // Killed right after it reports grading, before anything reaches the server, which has 0 exams
    // at this point.
    seat.kill();
    QVERIFY(seat.waitForFinished());
    QCOMPARE(seat.exitStatus(), QProcess::CrashExit);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 0);

    // The next start sends what the killed seat had queued.
    school::SendingService service(m_cluster->config(m_database, QStringLiteral("seat_a")), {}, 100);
    QTRY_COMPARE_WITH_TIMEOUT(service.waitingExams(), 0, 20000);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams")), 1);
    QCOMPARE(
        m_cluster
            ->value(m_cluster->adminDatabase(m_database), QStringLiteral("select id::text from zelvar.exams"))
            .toString(),
        line.mid(7));
}

void TestSchoolServer::twoSeatsSendingAtOnceAreBothKept()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_two"))).isNone());
    // seat_b needs a working password for this test. It gets "wrong" again at the end, for the
    // bad-configuration rows.
    m_cluster->writePasswordFile({{QStringLiteral("seat_a"), QStringLiteral("pw-seat_a")},
                                  {QStringLiteral("seat_b"), QStringLiteral("pw-seat_b")},
                                  {QStringLiteral("teacher"), QStringLiteral("pw-teacher")}});
    const school::Learner first = makeLearner(QStringLiteral("الف"), QStringLiteral("1111111111"));
    const school::Learner second = makeLearner(QStringLiteral("ب"), QStringLiteral("2222222222"));
    QStringList ids;
    enterLearner(*m_fixture, first);
    // Each learner is entered into its own database, so each seat sends from one database only.
    queueExams(first, 40, &ids);
    const QString firstDatabase = store::getDatabasePath();
    enterLearner(*m_fixture, second);
    queueExams(second, 40, &ids);
    const QString secondDatabase = store::getDatabasePath();

    // Both senders open their connections first and then wait on the latch, so their sends
    // overlap.
    std::latch together(2);
    school::SendRound rounds[2];
    auto seat = [&](int index, const QString &login, const QString &database) {
        school::OutboxSender sender(m_cluster->config(m_database, login));
        together.arrive_and_wait();
        rounds[index] = sender.sendAll({database});
    };
    std::thread one(seat, 0, QStringLiteral("seat_a"), firstDatabase);
    std::thread two(seat, 1, QStringLiteral("seat_b"), secondDatabase);
    one.join();
    two.join();
    m_cluster->writePasswordFile({{QStringLiteral("seat_a"), QStringLiteral("pw-seat_a")},
                                  {QStringLiteral("seat_b"), QStringLiteral("wrong")},
                                  {QStringLiteral("teacher"), QStringLiteral("pw-teacher")}});
    for (const school::SendRound &round : rounds) {
        QVERIFY2(round.problem.isNone(), qPrintable(round.problem.detail));
        // 41 rows per seat: the learner row plus 40 exams.
        QCOMPARE(round.sent, 41);
    }
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams where seat = 'seat_a'")), 40);
    QCOMPARE(serverCount(QStringLiteral("select count(*) from zelvar.exams where seat = 'seat_b'")), 40);
    QCOMPARE(school::waitingRows({firstDatabase, secondDatabase}), 0);
}

void TestSchoolServer::aSeatSeesOnlyItsOwnLearners()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_own"))).isNone());
    // Only the two seat logins are written here. The usual password file is restored at the end of
    // the test.
    m_cluster->writePasswordFile({{QStringLiteral("seat_a"), QStringLiteral("pw-seat_a")},
                                  {QStringLiteral("seat_b"), QStringLiteral("pw-seat_b")}});
    const school::Learner mine = makeLearner(QStringLiteral("الف"), QStringLiteral("1111111111"));
    const school::Learner theirs = makeLearner(QStringLiteral("ب"), QStringLiteral("2222222222"));
    QStringList ids;
    enterLearner(*m_fixture, mine);
    queueExams(mine, 3, &ids);
    const QString mineDatabase = store::getDatabasePath();
    enterLearner(*m_fixture, theirs);
    queueExams(theirs, 1, &ids);
    const QString theirsDatabase = store::getDatabasePath();
    {
        school::OutboxSender seatA(m_cluster->config(m_database, QStringLiteral("seat_a")));
        QVERIFY(seatA.sendAll({mineDatabase}).problem.isNone());
        school::OutboxSender seatB(m_cluster->config(m_database, QStringLiteral("seat_b")));
        QVERIFY(seatB.sendAll({theirsDatabase}).problem.isNone());
    }
    const QString name = QStringLiteral("seat-b-reads");
    // Opens the server connection as seat_b. Everything read through it is limited to what that
    // login may see.
    QVERIFY(store::server::open(name, m_cluster->config(m_database, QStringLiteral("seat_b")),
                                QStringLiteral("seat_b"))
                .isNone());
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QVector<school::Learner> learners;
        QString error;
        QVERIFY(store::server::readLearners(db, &learners, &error));
        QCOMPARE(learners.size(), 1);
        QCOMPARE(learners.at(0).id, theirs.id);
        QSqlQuery query(db);
        // Counts every exam visible to seat_b, and how many of them belong to seat_a's learner.
        // Expected: 1 and 0.
        QVERIFY(
            query.exec(QStringLiteral("select count(*), count(*) filter (where learner = cast('%1' as uuid)) "
                                      "from zelvar.exams")
                           .arg(mine.id.toString(QUuid::WithoutBraces))) &&
            query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toInt(), 0);
        // Nor can it write rows for another seat's learner: they stay queued here.
        QVERIFY(!query.exec(QStringLiteral("update zelvar.exams set verdict = 'x'")) ||
                query.numRowsAffected() == 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    {
        // A third learner folder holds the forged exam, so it is the only row in that outbox.
        enterLearner(*m_fixture, makeLearner(QStringLiteral("ج"), QStringLiteral("3333333333")));
        // An exam claimed for seat_a's learner but sent by seat_b.
        const school::ExamRecord forged = [&mine] {
            school::ExamRecord exam;
            exam.id = QUuid::createUuid();
            exam.learner = mine.id;
            exam.finishedAt = QDateTime::currentDateTimeUtc();
            exam.verdict = QStringLiteral("قبول");
            exam.passed = true;
            exam.right = 30;
            return exam;
        }();
        QString error;
        const auto connection = store::Connection::open(store::connectionString(), &error);
        QVERIFY(school::queueExam(connection->database(), forged, &error));
    }
    school::OutboxSender seatB(m_cluster->config(m_database, QStringLiteral("seat_b")));
    const school::SendRound refused = seatB.sendAll({store::getDatabasePath()});
    // Refused for good: kept aside on this seat, no longer holding the queue.
    QCOMPARE(refused.problem.kind, Kind::None);
    QCOMPARE(refused.waitingExams, 0);
    QCOMPARE(refused.setAside, 1);
    // seat_a's learner still has exactly the 3 exams seat_a sent.
    QCOMPARE(
        serverCount(QStringLiteral("select count(*) from zelvar.exams where learner = cast('%1' as uuid)")
                        .arg(mine.id.toString(QUuid::WithoutBraces))),
        3);
    m_cluster->writePasswordFile({{QStringLiteral("seat_a"), QStringLiteral("pw-seat_a")},
                                  {QStringLiteral("seat_b"), QStringLiteral("wrong")},
                                  {QStringLiteral("teacher"), QStringLiteral("pw-teacher")}});
}

void TestSchoolServer::theInstructorSeesEveryLearnersProgress()
{
    QVERIFY(store::server::prepareSchema(freshDatabase(QStringLiteral("zt_view"))).isNone());
    const school::Learner ready = makeLearner(QStringLiteral("آماده"), QStringLiteral("1111111111"));
    const school::Learner notYet = makeLearner(QStringLiteral("نوآموز"), QStringLiteral("2222222222"));
    QStringList ids;
    enterLearner(*m_fixture, ready);
    // The first three exams fail and the last three pass, so the last result is 28 of 30 and
    // passed.
    queueExams(ready, 6, &ids, 3); // failed, failed, failed, then three passed
    enterLearner(*m_fixture, notYet);
    // One failed exam with 10 wrong marks, all on ids 1 to 181, and then one pass.
    queueExams(notYet, 2, &ids, 1); // failed, then passed
    school::OutboxSender seat(m_cluster->config(m_database, QStringLiteral("seat_a")));
    QVERIFY(seat.sendAll(school::learnerDatabases()).problem.isNone());

    // The instructor's own question bank: questions 1 to 181 are of one topic, the rest of another.
    const QString bank = store::getDatabasePath();
    // Clearing the learner folder moves getDatabasePath to the instructor's own location, which
    // the copy below fills.
    platform::setLearnerFolder(QString());
    QVERIFY(QFile::copy(bank, store::getDatabasePath()));
    // Questions 1 to 181 get the "Rah" topic, which makes it the weak topic in the row checked
    // below.
    m_fixture->exec({QStringLiteral("update tblsoalat set noesoal = 'Rah' where id <= 181")});

    const QString name = QStringLiteral("zelvar-instructor-test");
    {
        // Opened as the teacher login, which must see both learners even though seat_a sent them.
        auto window =
            startup::openInstructorWindow(m_cluster->config(m_database, QStringLiteral("teacher")), name);
        // If the window fails to open, the collected messages explain why.
        QVERIFY2(window, qPrintable(m_messages.join(u'\n')));
        QSortFilterProxyModel *rows = window->rows();
        QCOMPARE(rows->rowCount(), 2);
        auto cell = [rows](int row, int column) {
            return rows->index(row, column).data().toString();
        };
        QCOMPARE(cell(0, InstructorWindow::Name), ready.name);
        // Code and numbers are shown in Persian digits, so the comparisons use Persian digits too.
        QCOMPARE(cell(0, InstructorWindow::Code), QStringLiteral("۱۱۱۱۱۱۱۱۱۱"));
        QCOMPARE(cell(0, InstructorWindow::Exams), QStringLiteral("۶"));
        QCOMPARE(cell(0, InstructorWindow::LastResult), QStringLiteral("۲۸ از ۳۰، قبول"));
        QCOMPARE(cell(0, InstructorWindow::PassRate), QStringLiteral("۶۰٪"));
        QCOMPARE(cell(0, InstructorWindow::Ready), QStringLiteral("آماده"));
        QCOMPARE(cell(1, InstructorWindow::PassRate), QStringLiteral("۵۰٪"));
        // An empty Ready cell is expected for the learner who is not ready.
        QCOMPARE(cell(1, InstructorWindow::Ready), QString());
        // Every wrong mark fell on the first topic's questions.
        QVERIFY2(cell(1, InstructorWindow::WeakTopics).startsWith(school::topicTitle(QStringLiteral("Rah"))),
                 qPrintable(cell(1, InstructorWindow::WeakTopics)));
        QVERIFY(
            !cell(1, InstructorWindow::WeakTopics).contains(school::topicTitle(QStringLiteral("Hooshyari"))));

        // Sorted by pass rate, highest first; filtered by code; only the ready ones.
        window->table()->sortByColumn(InstructorWindow::PassRate, Qt::DescendingOrder);
        QCOMPARE(cell(0, InstructorWindow::Name), ready.name);
        window->table()->sortByColumn(InstructorWindow::PassRate, Qt::AscendingOrder);
        QCOMPARE(cell(0, InstructorWindow::Name), notYet.name);
        // Filtering on part of the code (Persian digits) leaves only the learner whose code
        // contains it.
        window->filterEdit()->setText(QStringLiteral("۲۲۲"));
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(cell(0, InstructorWindow::Name), notYet.name);
        window->filterEdit()->clear();
        // With the filter cleared, the ready-only box alone narrows the table to the ready
        // learner.
        window->readyOnlyBox()->setChecked(true);
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(cell(0, InstructorWindow::Name), ready.name);

        const QString csv = m_fixture->root() + QStringLiteral("/progress.csv");
        QString error;
        // The export follows the current filter, so it holds the header and only the ready
        // learner.
        QVERIFY2(window->exportCsv(csv, &error), qPrintable(error));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("\"نام\",\"کد ملی\"")));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("\"آماده\",\"۱۱۱۱۱۱۱۱۱۱\"")), qPrintable(lines.at(1)));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(",\"آماده\"")));
    }
    // Closed and removed after the window's scope ends, so nothing still holds the named
    // connection.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void TestSchoolServer::badConfigurationTellsAndRunsLocally_data()
{
    // Rows with an empty host keep the cluster's host and port. Other rows override both.
    QTest::addColumn<QString>("host"); // empty: the cluster's
    QTest::addColumn<int>("port");     // 0: the cluster's
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("server"); // what the database holds
    QTest::addColumn<Kind>("kind");
    // A host starting with a slash is taken as a socket directory, and this one does not exist, so
    // the connection cannot be made at all.
    QTest::newRow("no server") << "/nonexistent/zelvar-no-server" << 5432 << "seat_a"
                               << "ours" << Kind::Unreachable;
    QTest::newRow("wrong port") << "127.0.0.1" << 1 << "seat_a"
                                << "ours" << Kind::Unreachable;
    // seat_b has the wrong password in the shared password file, so the server refuses the login.
    QTest::newRow("wrong password") << "" << 0 << "seat_b"
                                    << "ours" << Kind::LoginRefused;
    // "none" sends the config to a database that was never created.
    QTest::newRow("no such database") << "" << 0 << "seat_a"
                                      << "none" << Kind::NoDatabase;
    // The schema exists and is readable, but its version table is not one the program prepared.
    QTest::newRow("another program's schema") << "" << 0 << "seat_a"
                                              << "foreign" << Kind::ForeignSchema;
    // A database with an unrelated table, in which the seat login may not create anything, so the
    // schema cannot be prepared.
    QTest::newRow("another program's database") << "" << 0 << "seat_a"
                                                << "unprepared" << Kind::NotPrepared;
}

void TestSchoolServer::badConfigurationTellsAndRunsLocally()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, server);
    QFETCH(Kind, kind);
    QSqlDatabase db = freshDatabase(QStringLiteral("zt_bad"));
    if (server == QLatin1String("ours")) {
        QVERIFY(store::server::prepareSchema(db).isNone());
    } else if (server == QLatin1String("foreign")) {
        // Makes a schema of the same name with a version table of another shape, and grants read
        // access so the seat can see it.
        QVERIFY(m_cluster->exec(db, QStringLiteral("create schema zelvar")));
        QVERIFY(
            m_cluster->exec(db, QStringLiteral("create table zelvar.schema_version (name text, step text)")));
        QVERIFY(m_cluster->exec(db, QStringLiteral("grant usage on schema zelvar to public")));
        QVERIFY(m_cluster->exec(db, QStringLiteral("grant select on zelvar.schema_version to public")));
    } else if (server == QLatin1String("unprepared")) {
        QVERIFY(m_cluster->exec(
            db, QStringLiteral("create table orders (id integer primary key, total numeric)")));
        // Removing create rights on both the public schema and the database leaves the seat login
        // no way to prepare the schema.
        QVERIFY(m_cluster->exec(db, QStringLiteral("revoke create on schema public from public")));
        QVERIFY(m_cluster->exec(db, QStringLiteral("revoke create on database zt_bad from public")));
    }
    school::ServerConfig config =
        m_cluster->config(server == QLatin1String("none") ? QStringLiteral("zt_missing") : m_database, user);
    if (!host.isEmpty()) {
        config.host = host;
        config.port = port;
    }
    // Drives the learner dialog that chooseSchoolLearner shows. Any other dialog, or one still
    // connecting after 30 seconds, is rejected.
    MessageBox::setDialogHandler([](QDialog *dialog) {
        auto *choice = qobject_cast<LearnerDialog *>(dialog);
        // The learner waits for the server's answer before choosing.
        if (!choice || !QTest::qWaitFor([choice] { return !choice->isConnecting(); }, 30000)) {
            return int(QDialog::Rejected);
        }
        choice->nameEdit()->setText(QStringLiteral("هنرجوی بی‌سرور"));
        choice->codeEdit()->setText(QStringLiteral("4444444444"));
        choice->accept();
        return choice->result();
    });
    const auto learner = startup::chooseSchoolLearner(config);
    QVERIFY(learner);
    // Exactly one message, and it is the text made for this kind of problem with this config.
    QCOMPARE(m_messages, QStringList{schooltexts::seatServerProblem({kind, {}}, config)});
    QVERIFY(learner->learner.isValid());
    // The learner was made locally because the server could not be used.
    QVERIFY(!learner->onServer);

    // The program runs on this computer: the main window opens, a graded exam waits to be sent.
    enterLearner(*m_fixture, learner->learner);
    QString error;
    QVERIFY(startup::enterLearnerFolder(learner->learner, &error));
    auto window = startup::createMainWindow();
    QVERIFY(window);
    startup::startSeat(*window, config, *learner, 100);
    // The exam is stored locally even with no working server behind the seat.
    QVERIFY(sitExam(window->examSession(), 0).stored);
    // The status line shows one result waiting to be sent, in Persian digits.
    QTRY_COMPARE_WITH_TIMEOUT(window->waitingLabel()->text(), QStringLiteral("۱ نتیجه در انتظار ارسال"),
                              20000);
    QVERIFY(window->waitingLabel()->isVisibleTo(window.get()));
    // Still the single message from the start: sending failures while running add no more boxes.
    QCOMPARE(m_messages.size(), 1);
}

QTEST_MAIN(TestSchoolServer)
#include "tst_schoolserver.moc"
