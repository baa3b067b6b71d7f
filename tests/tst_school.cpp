/*
 * Checks school mode with no server: the progress rules the instructor's view reads, CSV export,
 * where school.conf is looked up, learner codes, the outbox row written with each graded result,
 * and choosing a learner at start. Exams are sat through helpers from schoolsupport.h on a
 * Fixture's learner database. QueueSink plays the seat's record sink, and learnerValue and
 * learnerExec reach that database through fresh store connections. Messages and dialogs go to
 * handlers set in each test, so a test can read what the user would have been told. cleanup clears
 * those handlers along with the learner folder.
 */
#include "fixture.h"
#include "schoolsupport.h"

#include "platform/systemdirectory.h"
#include "school/config.h"
#include "school/learnerdialog.h"
#include "school/progress.h"
#include "school/queue.h"
#include "school/schooltexts.h"
#include "shell/mainwindow.h"
#include "shell/schoolstart.h"
#include "shell/startup.h"
#include "store/connection.h"
#include "store/outbox.h"
#include "store/paths.h"
#include "store/results.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// School mode without a server: the rules the instructor's view reads, the configuration, the
// queue written with the result row, and the learner's choice at start.
class TestSchool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fonts are installed once, before any widget is built.
    void initTestCase() { fonts::install(); }
    void cleanup();
    void passRateAndReadinessComeFromTheLastMocks_data();
    void passRateAndReadinessComeFromTheLastMocks();
    void weakestTopicsNeedEnoughMarks();
    void csvQuotesFieldsAndDisarmsFormulas();
    void configurationIsReadFromTheUserFolderFirst();
    void learnerCodesAreTenDigits_data();
    void learnerCodesAreTenDigits();
    void aGradedExamIsQueuedWithItsResultRow();
    void aQueueThatCannotBeWrittenKeepsTheWholeExamForLater();
    void learnerDialogChoosesOrEntersALearner();
    void learnerDialogRefusesABadOrTakenCode();
    void aServerThatNeverAnswersHoldsUpNoWindow();
};

void TestSchool::cleanup()
{
    MessageBox::setMessageHandler({});
    MessageBox::setDialogHandler({});
    // An empty path clears any learner folder a test set up.
    platform::setLearnerFolder(QString());
}

void TestSchool::passRateAndReadinessComeFromTheLastMocks_data()
{
    QTest::addColumn<QVector<bool>>("recentPasses"); // newest first
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("ready");
    // With no mock taken the rate is -1, and the learner is not ready.
    QTest::newRow("no mock yet") << QVector<bool>{} << -1 << false;
    QTest::newRow("two passes are not yet three") << QVector<bool>{true, true} << 100 << false;
    // 3 of 5 passed is 60 percent. The learner is ready because the three newest passed.
    QTest::newRow("last three passed") << QVector<bool>{true, true, true, false, false} << 60 << true;
    // 4 of 5 is 80 percent, but a failed newest mock means not ready.
    QTest::newRow("newest failed") << QVector<bool>{false, true, true, true, true} << 80 << false;
    // One failure among the newest three is enough to block readiness, whatever the rate.
    QTest::newRow("third newest failed") << QVector<bool>{true, true, false, true, true} << 80 << false;
    // 1 of 3 gives 33.
    QTest::newRow("one of three") << QVector<bool>{true, false, false} << 33 << false;
}

void TestSchool::passRateAndReadinessComeFromTheLastMocks()
{
    QFETCH(QVector<bool>, recentPasses);
    school::LearnerProgress progress;
    progress.recentPasses = recentPasses;
    QTEST(progress.passRatePercent(), "rate");
    QTEST(progress.ready(), "ready");
}

void TestSchool::weakestTopicsNeedEnoughMarks()
{
    school::LearnerProgress progress;
    progress.topics = {{QStringLiteral("Rah"), 2, 2},       // too few marks to tell
                       {QStringLiteral("Tablo"), 3, 10},    // 30 %
                       {QStringLiteral("Aberin"), 0, 12},   // never wrong
                       {QStringLiteral("Bar"), 4, 8},       // 50 %
                       {QStringLiteral("Hedayat"), 6, 20}}; // 30 %, more marks than Tablo
    // Rah is left out because it has too few marks. Bar at 50 percent comes first. Hedayat and
    // Tablo tie at 30 percent, and Hedayat ranks first because it has more marks. Aberin, never
    // wrong, falls outside the top three.
    const QVector<school::TopicTally> weakest = progress.weakestTopics(3);
    QCOMPARE(weakest.size(), 3);
    QCOMPARE(weakest.at(0).topic, QStringLiteral("Bar"));
    QCOMPARE(weakest.at(1).topic, QStringLiteral("Hedayat"));
    QCOMPARE(weakest.at(2).topic, QStringLiteral("Tablo"));
    // The title is found from the lowercase key.
    QCOMPARE(school::topicTitle(QStringLiteral("tablo")), QStringLiteral("علائم راهنمايي و رانندگي"));
}

void TestSchool::csvQuotesFieldsAndDisarmsFormulas()
{
    const QByteArray csv = school::toCsv({{QStringLiteral("نام"), QStringLiteral("کد")},
                                          {QStringLiteral("علی \"رضا\""), QStringLiteral("=1+2")},
                                          {QStringLiteral("a,b"), QStringLiteral("-5")}});
    // Checks that the output starts with three fixed bytes. The split below skips them with
    // mid(3).
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // Rows end in CRLF. The CRLF after the last row leaves an empty fourth element.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("\"نام\",\"کد\""));
    // Inner quotes are doubled, and a field starting with "=" gets a leading apostrophe.
    QCOMPARE(lines.at(1), QStringLiteral("\"علی \"\"رضا\"\"\",\"'=1+2\""));
    // A comma stays inside quotes, and a leading "-" is prefixed too.
    QCOMPARE(lines.at(2), QStringLiteral("\"a,b\",\"'-5\""));
    QCOMPARE(lines.at(3), QString());
}

void TestSchool::configurationIsReadFromTheUserFolderFirst()
{
    QTemporaryDir home;
    QTemporaryDir system;
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
    // Pointing the XDG variables at temporary folders keeps any real school.conf out of the test.
    // The old values are put back at the end.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", system.path().toUtf8());
    auto write = [](const QString &folder, const QByteArray &text) {
        QDir().mkpath(folder + QStringLiteral("/zelvar"));
        QFile file(folder + QStringLiteral("/zelvar/school.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // With no file in either folder, nothing is returned.
    QVERIFY(!school::readConfig());
    write(system.path(), "[server]\nhost=school.lan\nuser=seat07\n");
    auto config = school::readConfig();
    QVERIFY(config);
    // Keys missing from the system file take their defaults: port 5432, database "zelvar" and
    // sslmode "prefer". instructorUser is taken from user.
    QCOMPARE(config->host, QStringLiteral("school.lan"));
    QCOMPARE(config->port, 5432);
    QCOMPARE(config->database, QStringLiteral("zelvar"));
    QCOMPARE(config->instructorUser, QStringLiteral("seat07"));
    QCOMPARE(config->sslMode, QStringLiteral("prefer"));
    write(home.path(), "[server]\nhost=10.0.0.5\nport=6543\ndatabase=school\nuser=seat01\n"
                       "instructor_user=teacher\nsslmode=require\nseat=Room 2\n");
    // With a file in the user folder, that file is read instead of the system one.
    config = school::readConfig();
    QVERIFY(config);
    QCOMPARE(config->file, home.path() + QStringLiteral("/zelvar/school.conf"));
    // address() joins host, port and database as host:port/database.
    QCOMPARE(config->address(), QStringLiteral("10.0.0.5:6543/school"));
    QCOMPARE(config->user, QStringLiteral("seat01"));
    QCOMPARE(config->instructorUser, QStringLiteral("teacher"));
    QCOMPARE(config->sslMode, QStringLiteral("require"));
    QCOMPARE(config->seatName, QStringLiteral("Room 2"));
    qputenv("XDG_CONFIG_HOME", oldHome);
    qputenv("XDG_CONFIG_DIRS", oldDirs);
}

void TestSchool::learnerCodesAreTenDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("latin") << QStringLiteral("0012345678") << true << QStringLiteral("0012345678");
    // Persian digits become Latin ones. Dashes and blanks are dropped, as the next row shows.
    QTest::newRow("persian digits") << QStringLiteral("۰۰۱۲۳۴۵۶۷۸") << true << QStringLiteral("0012345678");
    QTest::newRow("dashes and blanks")
        << QStringLiteral("001-234567 8") << true << QStringLiteral("0012345678");
    // An invalid code is returned unchanged, not half normalised.
    QTest::newRow("nine digits") << QStringLiteral("001234567") << false << QStringLiteral("001234567");
    QTest::newRow("a letter") << QStringLiteral("00123456a8") << false << QStringLiteral("00123456a8");
    // Path characters make a code invalid.
    QTest::newRow("a path") << QStringLiteral("../1234567") << false << QStringLiteral("../1234567");
}

void TestSchool::learnerCodesAreTenDigits()
{
    QFETCH(QString, code);
    QTEST(school::Learner::isValidCode(code), "valid");
    QTEST(school::Learner::normalisedCode(code), "normalised");
}

namespace {
// The seat's sink without a server: queues as the seat does.
class QueueSink : public school::ExamRecordSink
{
public:
    QVector<store::outbox::Row> rowsToQueue(school::ExamRecord &record) override
    {
        // The learner is stamped on the record before the row is built, so the queued payload
        // carries it; the test checks this later.
        record.learner = learner;
        return {school::examRow(record)};
    }
    // Called only once the result is stored, so an empty list means nothing was stored.
    void resultStored(const school::ExamRecord &record) override { stored.append(record.id); }

    QUuid learner = QUuid::createUuid();
    QVector<QUuid> stored;
};

// One value from the learner's database.
QVariant learnerValue(const QString &statement)
{
    // Opens a new connection to store::connectionString() for each call. After a warning it
    // returns an invalid QVariant on any failure; otherwise it returns the first column of the
    // first row.
    QString error;
    const auto connection = store::Connection::open(store::connectionString(), &error);
    if (!connection) {
        qWarning() << error;
        return {};
    }
    QSqlQuery query(connection->database());
    if (!query.exec(statement) || !query.next()) {
        qWarning() << statement << query.lastError().text();
        return {};
    }
    return query.value(0);
}

bool learnerExec(const QString &statement)
{
    QString error;
    const auto connection = store::Connection::open(store::connectionString(), &error);
    QSqlQuery query(connection->database());
    // The outbox table is made first, so a trigger can be created on it before any exam has been
    // queued.
    return store::outbox::ensureTable(connection->database(), &error) && query.exec(statement);
}
} // namespace

void TestSchool::aGradedExamIsQueuedWithItsResultRow()
{
    Fixture fixture;
    const school::Learner learner = makeLearner(QStringLiteral("مریم"), QStringLiteral("0012345678"));
    enterLearner(fixture, learner);
    exam::ExamSession session;
    QueueSink sink;
    session.setRecordSink(&sink);
    // The expectations below show what this sitting gives: 26 right and 4 wrong, with the wrong
    // ones the first four questions in id order.
    const exam::GradeResult graded = sitExam(session, 4);
    QVERIFY2(graded.stored, qPrintable(graded.error));
    // The sink was told once, with the graded record's id.
    QCOMPARE(sink.stored, QVector<QUuid>{graded.record.id});
    QCOMPARE(school::waitingExams(school::learnerDatabases()), 1);

    // The queued row is the graded exam: its 30 questions in id order, marks and key.
    QVector<store::outbox::Item> items;
    QString error;
    {
        // The connection is closed when this scope ends, before the payload is checked.
        const auto connection = store::Connection::open(store::connectionString(), &error);
        QVERIFY2(connection, qPrintable(error));
        QVERIFY(store::outbox::readOldest(connection->database(), 10, &items, &error));
    }
    QCOMPARE(items.size(), 1);
    const school::ExamRecord queued =
        school::ExamRecord::fromJson(QJsonDocument::fromJson(items.at(0).payload).object());
    QCOMPARE(queued.id, graded.record.id);
    QCOMPARE(queued.learner, sink.learner);
    QCOMPARE(queued.right, 26);
    QCOMPARE(queued.wrong, 4);
    QCOMPARE(queued.verdict, QStringLiteral("مردود"));
    QVERIFY(!queued.passed);
    QCOMPARE(queued.questionIds.size(), 30);
    QVERIFY(std::is_sorted(queued.questionIds.cbegin(), queued.questionIds.cend()));
    for (int k = 0; k < 30; ++k) {
        // Marks differ from the key exactly at the first four questions.
        QCOMPARE(queued.marks.at(k) == queued.key.at(k), k >= 4);
        // The queued key equals the session's pasokheSahih, which is indexed from 1.
        QCOMPARE(queued.key.at(k), int(session.state().pasokheSahih[k + 1]));
    }
    QVERIFY(qAbs(queued.finishedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

void TestSchool::aQueueThatCannotBeWrittenKeepsTheWholeExamForLater()
{
    Fixture fixture;
    enterLearner(fixture, makeLearner(QStringLiteral("سارا"), QStringLiteral("0098765432")));
    exam::ExamSession session;
    QueueSink sink;
    session.setRecordSink(&sink);
    // The trigger makes every insert into zelvar_outbox fail.
    QVERIFY(learnerExec(QStringLiteral("create trigger refuse before insert on zelvar_outbox "
                                       "begin select raise(abort, 'queue refused'); end")));
    const exam::GradeResult graded = sitExam(session, 0);
    QVERIFY(graded.graded);
    // No half of the exam: neither the row, its record nor its queued copy is written; all three
    // wait together beside the database, and the learner is told.
    QVERIFY(!graded.stored);
    QVERIFY(!graded.notStoredMessage.isEmpty());
    QVERIFY(sink.stored.isEmpty());
    QCOMPARE(learnerValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 0);
    QCOMPARE(learnerValue(QStringLiteral("select count(*) from tblKarnameAzmoonha")).toInt(), 0);
    // Nothing is waiting in the queue, and the one exam is counted as pending beside the database.
    QCOMPARE(school::waitingExams(school::learnerDatabases()), 0);
    QCOMPARE(store::pendingResultCount(), 1);

    // Once the queue takes rows again, the kept exam is written whole, and only once.
    QVERIFY(learnerExec(QStringLiteral("drop trigger refuse")));
    QString error;
    QVERIFY2(store::flushPendingResults(&error), qPrintable(error));
    // The second flush finds nothing left and still succeeds.
    QVERIFY(store::flushPendingResults(&error));
    QCOMPARE(store::pendingResultCount(), 0);
    QCOMPARE(learnerValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
    QCOMPARE(
        learnerValue(QStringLiteral("select count(*) from tblKarnameAzmoonha k join tblNatayejeAzmoonha n "
                                    "on n.ID = k.NatijeID"))
            .toInt(),
        1);
    // The outbox row takes the record's id, written without braces.
    QCOMPARE(learnerValue(QStringLiteral("select id from zelvar_outbox")).toString(),
             graded.record.id.toString(QUuid::WithoutBraces));
    QCOMPARE(school::waitingExams(school::learnerDatabases()), 1);
}

void TestSchool::learnerDialogChoosesOrEntersALearner()
{
    const QVector<school::Learner> learners = {
        makeLearner(QStringLiteral("الف"), QStringLiteral("1111111111")),
        makeLearner(QStringLiteral("ب"), QStringLiteral("2222222222"))};
    {
        LearnerDialog dialog(learners);
        QCOMPARE(dialog.list()->count(), 2);
        // Each entry shows the name followed by the code in Persian digits.
        QCOMPARE(dialog.list()->item(1)->text(), QStringLiteral("ب (۲۲۲۲۲۲۲۲۲۲)"));
        dialog.list()->setCurrentRow(1);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.learner().id, learners.at(1).id);
        QVERIFY(!dialog.isNew());
    }
    {
        LearnerDialog dialog(learners);
        dialog.list()->setCurrentRow(0);
        // Typing into the new learner's boxes drops the choice from the list.
        QTest::keyClicks(dialog.nameEdit(), QStringLiteral("x"));
        QVERIFY(dialog.list()->selectedItems().isEmpty());
        dialog.nameEdit()->setText(QStringLiteral("ج  تازه"));
        dialog.codeEdit()->setText(QStringLiteral("۳۳۳۳۳۳۳۳۳۳"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.isNew());
        // The double blank in the name is cut to one, and the Persian digits of the code become
        // Latin.
        QCOMPARE(dialog.learner().name, QStringLiteral("ج تازه"));
        QCOMPARE(dialog.learner().code, QStringLiteral("3333333333"));
        QVERIFY(dialog.learner().isValid());
    }
    {
        // Entering oneself again by name and code is choosing oneself.
        LearnerDialog dialog(learners);
        dialog.nameEdit()->setText(QStringLiteral("الف"));
        dialog.codeEdit()->setText(QStringLiteral("1111111111"));
        dialog.accept();
        // A name and code matching an existing learner return that learner's id, not a new one.
        QCOMPARE(dialog.learner().id, learners.at(0).id);
        QVERIFY(!dialog.isNew());
    }
}

void TestSchool::learnerDialogRefusesABadOrTakenCode()
{
    const QVector<school::Learner> learners = {
        makeLearner(QStringLiteral("الف"), QStringLiteral("1111111111"))};
    QStringList told;
    MessageBox::setMessageHandler(
        [&told](MessageBox::Icon, const QString &, const QString &text) { told << text; });
    LearnerDialog dialog(learners);
    // Accepting with nothing chosen or typed only shows a message.
    dialog.accept();
    dialog.nameEdit()->setText(QStringLiteral("دال"));
    // A five-digit code is refused as not valid.
    dialog.codeEdit()->setText(QStringLiteral("12345"));
    dialog.accept();
    // A code that already belongs to a learner is refused as taken.
    dialog.codeEdit()->setText(QStringLiteral("1111111111"));
    dialog.accept();
    QCOMPARE(told, (QStringList{schooltexts::noLearnerChosen(), schooltexts::codeNotValid(),
                                schooltexts::codeTaken(learners.at(0))}));
    // None of the three attempts closed the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestSchool::aServerThatNeverAnswersHoldsUpNoWindow()
{
    Fixture fixture;
    const school::Learner known = makeLearner(QStringLiteral("الف"), QStringLiteral("1111111111"));
    QString error;
    // The locally saved learner lets the dialog list someone before the server answers.
    QVERIFY(school::saveLocalLearner(known, &error));
    // Takes the connection and never says a word: the probe waits for its whole timeout.
    QTcpServer silent;
    // The connection is taken but nothing is ever sent back, so the probe must run out its
    // timeout.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    school::ServerConfig config;
    config.file = QStringLiteral("school.conf");
    config.host = QStringLiteral("127.0.0.1");
    config.port = silent.serverPort();
    config.user = QStringLiteral("seat01");
    config.sslMode = QStringLiteral("disable");

    QStringList told;
    MessageBox::setMessageHandler(
        [&told](MessageBox::Icon, const QString &, const QString &text) { told << text; });
    // The window's thread keeps turning while the server is asked: a timer keeps its beat.
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    QTimer beat;
    // Every 50 ms the slot records the longest gap since the last tick. A long gap would mean the
    // window's thread was blocked.
    beat.setInterval(50);
    connect(&beat, &QTimer::timeout, this, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - lastBeat);
        lastBeat = clock.elapsed();
    });
    bool openedConnecting = false;
    bool listedAtOnce = false;
    // This handler stands in for running a dialog; any dialog other than LearnerDialog is
    // rejected.
    MessageBox::setDialogHandler([&](QDialog *dialog) {
        auto *choice = qobject_cast<LearnerDialog *>(dialog);
        if (!choice) {
            return int(QDialog::Rejected);
        }
        // The dialog must open while still connecting, with its lblEttesal label present, and
        // already list the local learner.
        openedConnecting =
            choice->isConnecting() && choice->findChild<QLabel *>(QStringLiteral("lblEttesal"));
        listedAtOnce = choice->list()->count() == 1;
        clock.start();
        beat.start();
        // qWaitFor keeps processing events, so the timer ticks while the probe runs. The wait
        // gives up after 30 seconds.
        if (!QTest::qWaitFor([choice] { return !choice->isConnecting(); }, 30000)) {
            return int(QDialog::Rejected);
        }
        beat.stop();
        choice->list()->setCurrentRow(0);
        choice->accept();
        return choice->result();
    });
    const auto learner = startup::chooseSchoolLearner(config);
    QVERIFY(openedConnecting);
    QVERIFY(listedAtOnce);
    QVERIFY(learner);
    QCOMPARE(learner->learner.id, known.id);
    // The chosen learner is the local one, not one from the server, and the user was told once
    // that the server was unreachable.
    QVERIFY(!learner->onServer);
    QCOMPARE(told, QStringList{schooltexts::seatServerProblem({store::server::Problem::Kind::Unreachable, {}},
                                                              config)});
    // The probe waited seconds for its timeout; the window never stood still for a fraction of that.
    QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));

    // The program then runs on this computer: a graded exam waits to be sent.
    enterLearner(fixture, known);
    auto window = startup::createMainWindow();
    QVERIFY(window);
    startup::startSeat(*window, config, *learner, 100);
    // The exam is stored, and its outbox row is left waiting to be sent.
    QVERIFY(sitExam(window->examSession(), 0).stored);
    QCOMPARE(school::waitingExams(school::learnerDatabases()), 1);
}

QTEST_MAIN(TestSchool)
#include "tst_school.moc"
