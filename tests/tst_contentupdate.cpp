#include "fixture.h"

#include "contentdb.h"
#include "platform/systemdirectory.h"
#include "record/learnerrecord.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "store/contentupdate.h"
#include "store/learnersettings.h"
#include "store/paths.h"
#include "store/record.h"
#include "store/results.h"
#include "store/schema.h"
#include "store/tables.h"
#include "ui/messagebox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Outcome = store::ContentUpdate::Outcome;

class TestContentUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Empties the shared delivery folder so that no test sees an earlier test's delivery.
    void init();
    // Resets the three process-wide hooks so that a fault, message handler or program folder set
    // by one test does not reach the next.
    void cleanup();
    void olderDatabaseIsUpdatedKeepingSettingsAndResults();
    void learnersRecordIsKeptAndRemovedQuestionsOrphaned();
    void rowsWaitingForTheSchoolServerSurviveAnUpdate();
    void equalOrNewerVersionIsLeftUntouched_data();
    void equalOrNewerVersionIsLeftUntouched();
    void interruptedUpdateLeavesTheOldDatabase_data();
    void interruptedUpdateLeavesTheOldDatabase();
    void unversionedAndForeignDatabasesAreNeverAltered_data();
    void unversionedAndForeignDatabasesAreNeverAltered();
    void startupUpdatesBeforeReadingTheSettings();
    void damagedDeliveredDatabaseIsNeverSwitchedIn_data();
    void damagedDeliveredDatabaseIsNeverSwitchedIn();
    void damagedLearnerDatabaseIsRolledBackWithANotice();
    void leftoversOfAKilledUpdateAreFinishedOrRolledBack_data();
    void leftoversOfAKilledUpdateAreFinishedOrRolledBack();
    void resultIdsSurviveAnUpdate();
    void learnersOwnTablesGoOverWhole();

private:
    // The delivered content of a newer build: version 2, two questions, a new picture.
    void deliver(int version);
    // A learner's database made by an older build: version 1, one question, changed settings
    // and three stored results, one deleted in between.
    void makeLearner(Fixture &learner, int version = 1);
    // Runs one query on its own connection and returns the rows, fields joined by "|" and rows by
    // newline, with NULL spelt out. Errors are not reported, so a failing query gives an empty
    // string.
    QString dump(const QString &path, const QString &statement);

    // Holds the delivery under its "content" folder; init clears it before every test.
    QTemporaryDir m_delivered;
};

void TestContentUpdate::init()
{
    QDir(m_delivered.path()).removeRecursively();
    QDir().mkpath(m_delivered.path() + QStringLiteral("/content"));
}

void TestContentUpdate::cleanup()
{
    store::setUpdateFaultForTesting({});
    MessageBox::setMessageHandler({});
    platform::setProgramDirectoryOverride({});
}

// The inner block destroys db and query before removeDatabase, so the named connection is no
// longer in use when it is removed.
static void run(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("update-test"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update-test"));
}

QString TestContentUpdate::dump(const QString &path, const QString &statement)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("update-dump"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(statement);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i) {
                fields << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
            }
            rows << fields.join(QLatin1Char('|'));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("update-dump"));
    return rows.join(QLatin1Char('\n'));
}

// Returns an empty array for a file that cannot be opened, so two missing files compare equal.
static QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// The database is named system16, and the picture is filled green so its digest differs from the
// red pictures that tests plant in the learner's folder.
void TestContentUpdate::deliver(int version)
{
    const QString folder = m_delivered.path() + QStringLiteral("/content");
    QStringList statements = content::schemaStatements();
    statements
        << QStringLiteral("insert into tblTanzimat values (1, 1)")
        << QStringLiteral(
               "insert into tblsoalat values (1, 'Bar', 'new one', 'a', 'b', 'c', 'd', 2, 'q0001.png')")
        << QStringLiteral("insert into tblsoalat values (2, 'Bar', 'new two', 'a', 'b', 'c', 'd', 3, null)")
        << QStringLiteral("insert into tblAmoozesh values (1, 1, 'title', 'text', null)")
        << QStringLiteral("insert into tblTozihat values (2, 'why', 1, 1)")
        << QStringLiteral("pragma user_version = %1").arg(version);
    run(folder + QStringLiteral("/system16"), statements);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(folder + QStringLiteral("/q0001.png")));
}

// createDatabase(0, -1) gives the settings row "0|-1" seen below. Of the three results, ID 3 is
// deleted, so two rows remain with 3 as the highest number used.
void TestContentUpdate::makeLearner(Fixture &learner, int version)
{
    learner.createDatabase(0, -1);
    learner.addQuestion(1, QStringLiteral("Bar"), 1);
    learner.exec(
        {QStringLiteral(
             "insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) values ('35 : 12', 27, 2, 1, 'قبول')"),
         QStringLiteral(
             "insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) values ('00 : 15', 0, 0, 30, 'مردود')"),
         QStringLiteral(
             "insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) values ('10 : 09', 20, 5, 5, 'مردود')"),
         QStringLiteral("delete from tblNatayejeAzmoonha where ID = 3"),
         QStringLiteral("pragma user_version = %1").arg(version)});
}

void TestContentUpdate::olderDatabaseIsUpdatedKeepingSettingsAndResults()
{
    Fixture learner;
    makeLearner(learner);
    // Made before the content had explanations.
    learner.exec({QStringLiteral("drop table tblTozihat")});
    deliver(2);
    const QString results = QStringLiteral("select * from tblNatayejeAzmoonha order by ID");
    const QString settings = QStringLiteral("select Music, NamayesheSaat from tblTanzimat");
    // Results and settings are captured as text so the same queries can be compared after the
    // update.
    const QString resultsBefore = dump(learner.databasePath(), results);
    const QString settingsBefore = dump(learner.databasePath(), settings);
    QCOMPARE(settingsBefore, QStringLiteral("0|-1"));

    const store::ContentUpdate update =
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder());
    QCOMPARE(update.outcome, Outcome::Updated);
    QCOMPARE(store::contentVersion(learner.databasePath()), 2);
    QCOMPARE(dump(learner.databasePath(), results), resultsBefore);
    QCOMPARE(dump(learner.databasePath(), settings), settingsBefore);
    // The learner's single question is replaced by the two delivered ones, including the null
    // picture of question 2.
    QCOMPARE(dump(learner.databasePath(),
                  QStringLiteral("select id, sooratesoal, Shekl from tblsoalat order by id")),
             QStringLiteral("1|new one|q0001.png\n2|new two|NULL"));
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblAmoozesh")),
             QStringLiteral("1"));
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select * from tblTozihat")),
             QStringLiteral("2|why|1|1"));
    QVERIFY(QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png")));
    QVERIFY(store::checkDatabase(learner.databasePath()).isNone());
    // Any remaining system16.* file would be a working copy that the update failed to remove.
    const QStringList leftovers =
        QDir(learner.systemFolder()).entryList({QStringLiteral("system16.*")}, QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
    // A new result is numbered after the learner's own, past the deleted one.
    run(learner.databasePath(),
        {QStringLiteral(
            "insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) values ('01 : 00', 30, 0, 0, 'قبول')")});
    // 4 rather than 3 shows that the numbering counter came over with the results, so the deleted
    // ID 3 is not reused.
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select max(ID) from tblNatayejeAzmoonha")),
             QStringLiteral("4"));
}

void TestContentUpdate::learnersRecordIsKeptAndRemovedQuestionsOrphaned()
{
    Fixture learner;
    makeLearner(learner);
    // Question 7 is the learner's, gone from the delivered content; answer 3 was deleted.
    learner.addQuestion(7, QStringLiteral("Bar"), 2);
    // Four wrong answers, alternating questions 1 and 7, get IDs 1 to 4.
    for (const int id : {1, 7, 1, 7}) {
        store::AnswerRow answer;
        answer.questionId = id;
        answer.storedChoice = 3;
        answer.outcome = store::AnswerOutcome::Wrong;
        answer.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
        QString error;
        QVERIFY2(store::recordAnswer(store::connectionString(), answer, &error), qPrintable(error));
    }
    store::ExamRecord record;
    record.resultId = 2;
    record.graded = QDateTime(QDate(2026, 1, 2), QTime(3, 5), Qt::UTC);
    record.order = {0, 2, 1, 4, 3};
    // Thirty exam entries: the first names question 7, marks run k % 5, and key values stay in 1
    // to 4.
    for (int k = 1; k <= 30; ++k) {
        record.ids.append(k == 1 ? 7 : k);
        record.marks.append(quint8(k % 5));
        record.key.append(quint8(k % 4 + 1));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("record-test"));
        db.setDatabaseName(learner.databasePath());
        QVERIFY(db.open());
        QString error;
        QVERIFY2(store::writeExamRecord(db, record, &error), qPrintable(error));
        QVERIFY(store::LearnerSettings::storePracticeFeedback(false, &error));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("record-test"));
    // Deleting answer 4 leaves answers 1, 7 and 1 and the counter at 4.
    run(learner.databasePath(), {QStringLiteral("delete from tblPasokhha where ID = 4")});
    const QString answers =
        QStringLiteral("select ID, SoalID, Gozine, Natije, Azmoon, Zaman from tblPasokhha order by ID");
    const QString records = QStringLiteral("select * from tblKarnameAzmoonha");
    const QString answersBefore = dump(learner.databasePath(), answers);
    const QString recordsBefore = dump(learner.databasePath(), records);
    deliver(2);

    QCOMPARE(
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder()).outcome,
        Outcome::Updated);
    QCOMPARE(dump(learner.databasePath(), answers), answersBefore);
    QCOMPARE(dump(learner.databasePath(), records), recordsBefore);
    // The row written by storePracticeFeedback(false) must survive the update.
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select * from tblTanzimateKarbar")),
             QStringLiteral("BazkhordTamrin|0"));
    // The removed question's answers stay, set apart; they no longer count in the drill.
    QCOMPARE(
        dump(learner.databasePath(), QStringLiteral("select SoalID, Yatim from tblPasokhha order by ID")),
        QStringLiteral("1|0\n7|1\n1|0"));
    QVector<int> drill;
    QString error;
    QVERIFY(record::readMistakeDrill(&drill, &error));
    // Only question 1 remains, because the answers to question 7 are marked Yatim 1.
    QCOMPARE(drill, QVector<int>{1});
    // New answers are numbered after the learner's own, past the deleted one.
    store::AnswerRow next;
    next.questionId = 2;
    next.outcome = store::AnswerOutcome::Right;
    next.storedChoice = 3;
    next.time = QDateTime::currentDateTimeUtc();
    QVERIFY(store::recordAnswer(store::connectionString(), next, &error));
    // 5, not 4, shows the answer counter was carried over past the deleted row.
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select max(ID) from tblPasokhha")),
             QStringLiteral("5"));
}

void TestContentUpdate::rowsWaitingForTheSchoolServerSurviveAnUpdate()
{
    Fixture learner;
    makeLearner(learner);
    // Two queued rows with gaps in seq (7 and 9) test that both the values and the counter
    // survive.
    run(learner.databasePath(),
        {store::tables::outbox().createStatement(),
         QStringLiteral("insert into zelvar_outbox (seq, id, kind, payload, created) values "
                        "(7, 'a', 'exam', '{}', '2026-01-01'), (9, 'b', 'answers', '[]', '2026-01-02')")});
    deliver(2);
    const QString queued = QStringLiteral("select seq, id, kind from zelvar_outbox order by seq");
    const QString before = dump(learner.databasePath(), queued);
    QCOMPARE(
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder()).outcome,
        Outcome::Updated);
    QCOMPARE(store::contentVersion(learner.databasePath()), 2);
    QCOMPARE(dump(learner.databasePath(), queued), before);
    // Rows queued later still come after them.
    run(learner.databasePath(),
        {QStringLiteral("insert into zelvar_outbox (id, kind, payload, created) values "
                        "('c', 'exam', '{}', '2026-01-03')")});
    // The new row gets 10, one past the highest seq queued before the update.
    QCOMPARE(
        dump(learner.databasePath(), QStringLiteral("select max(seq) from zelvar_outbox where id = 'c'")),
        QStringLiteral("10"));
}

void TestContentUpdate::equalOrNewerVersionIsLeftUntouched_data()
{
    QTest::addColumn<int>("learnerVersion");
    QTest::newRow("equal") << 2;
    QTest::newRow("newer") << 3;
}

// For an equal or newer learner version, the file must stay byte for byte the same and the picture
// must not be copied.
void TestContentUpdate::equalOrNewerVersionIsLeftUntouched()
{
    QFETCH(int, learnerVersion);
    Fixture learner;
    makeLearner(learner, learnerVersion);
    deliver(2);
    const QByteArray before = digest(learner.databasePath());
    const store::ContentUpdate update =
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder());
    QCOMPARE(update.outcome, Outcome::UpToDate);
    QCOMPARE(digest(learner.databasePath()), before);
    QVERIFY(!QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png")));
}

void TestContentUpdate::interruptedUpdateLeavesTheOldDatabase_data()
{
    QTest::addColumn<QString>("step");
    // Each name is a step passed to the fault hook, where returning true ends the update as
    // Failed.
    QTest::newRow("after the pictures") << "pictures";
    QTest::newRow("after the copy") << "backup";
    QTest::newRow("after building") << "build";
    QTest::newRow("at the switch") << "switch";
}

void TestContentUpdate::interruptedUpdateLeavesTheOldDatabase()
{
    QFETCH(QString, step);
    Fixture learner;
    makeLearner(learner);
    deliver(2);
    // The learner's copy of a picture the new content redraws.
    QImage oldPicture(8, 8, QImage::Format_RGB32);
    oldPicture.fill(Qt::red);
    QVERIFY(oldPicture.save(learner.systemFolder() + QStringLiteral("/q0001.png")));
    const QByteArray pictureBefore = digest(learner.systemFolder() + QStringLiteral("/q0001.png"));
    const QByteArray before = digest(learner.databasePath());
    store::setUpdateFaultForTesting([step](const QString &at) { return at == step; });
    const QString delivered = m_delivered.path() + QStringLiteral("/content");
    QCOMPARE(store::updateContent(delivered, learner.systemFolder()).outcome, Outcome::Failed);
    QCOMPARE(digest(learner.databasePath()), before);
    QVERIFY(store::checkDatabase(learner.databasePath()).isNone());
    QCOMPARE(store::contentVersion(learner.databasePath()), 1);
    // No ".updating" working file may be left after the failure.
    QVERIFY(!QFile::exists(learner.databasePath() + QStringLiteral(".updating")));
    QCOMPARE(digest(learner.systemFolder() + QStringLiteral("/q0001.png")), pictureBefore);

    // The next start tries again and completes.
    store::setUpdateFaultForTesting({});
    QCOMPARE(store::updateContent(delivered, learner.systemFolder()).outcome, Outcome::Updated);
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblNatayejeAzmoonha")),
             QStringLiteral("2"));
    // On the retry the picture is replaced and its .previous backup removed.
    QVERIFY(digest(learner.systemFolder() + QStringLiteral("/q0001.png")) != pictureBefore);
    QVERIFY(!QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png.previous")));
}

void TestContentUpdate::unversionedAndForeignDatabasesAreNeverAltered_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("outcome");
    // Version 0 yields Unversioned; a missing table or column yields NotUpdatable. In each case
    // the file and pictures are left as they were.
    QTest::newRow("made by hand") << "pragma user_version = 0" << int(Outcome::Unversioned);
    QTest::newRow("tables that do not fit") << "drop table tblAmoozesh" << int(Outcome::NotUpdatable);
    QTest::newRow("field missing") << "alter table tblsoalat drop column Shekl" << int(Outcome::NotUpdatable);
}

void TestContentUpdate::unversionedAndForeignDatabasesAreNeverAltered()
{
    QFETCH(QString, change);
    QFETCH(int, outcome);
    Fixture learner;
    makeLearner(learner);
    learner.exec({change});
    deliver(2);
    const QByteArray before = digest(learner.databasePath());
    QCOMPARE(int(store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder())
                     .outcome),
             outcome);
    QCOMPARE(digest(learner.databasePath()), before);
    QVERIFY(!QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png")));
}

void TestContentUpdate::startupUpdatesBeforeReadingTheSettings()
{
    Fixture learner;
    makeLearner(learner);
    deliver(2);
    // Startup looks for the delivery in m_delivered, whose content folder deliver filled.
    platform::setProgramDirectoryOverride(m_delivered.path());
    QStringList messages;
    MessageBox::setMessageHandler(
        [&](MessageBox::Icon, const QString &, const QString &text) { messages << text; });
    // A failing build step still yields a window, shows exactly one message and keeps version 1.
    store::setUpdateFaultForTesting([](const QString &at) { return at == QLatin1String("build"); });
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(store::contentVersion(learner.databasePath()), 1);
    window.reset();

    store::setUpdateFaultForTesting({});
    messages.clear();
    window = startup::createMainWindow();
    QVERIFY(window);
    QVERIFY(messages.isEmpty());
    QCOMPARE(store::contentVersion(learner.databasePath()), 2);
    // The menus follow the learner's settings, Music 0 and NamayesheSaat -1, after the second
    // start updates to version 2.
    QVERIFY(!window->menuAction(QStringLiteral("mnuMusic"))->isChecked());
    QVERIFY(window->menuAction(QStringLiteral("mnuTimer"))->isChecked());
}

void TestContentUpdate::damagedDeliveredDatabaseIsNeverSwitchedIn_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("question table missing") << "drop table tblsoalat";
    QTest::newRow("settings field missing") << "alter table tblTanzimat drop column NamayesheSaat";
    QTest::newRow("answer field missing") << "alter table tblsoalat drop column G_Sahih";
}

void TestContentUpdate::damagedDeliveredDatabaseIsNeverSwitchedIn()
{
    QFETCH(QString, damage);
    Fixture learner;
    makeLearner(learner);
    QImage oldPicture(8, 8, QImage::Format_RGB32);
    oldPicture.fill(Qt::red);
    QVERIFY(oldPicture.save(learner.systemFolder() + QStringLiteral("/q0001.png")));
    const QByteArray pictureBefore = digest(learner.systemFolder() + QStringLiteral("/q0001.png"));
    deliver(2);
    // The damage is applied to the delivered database after deliver built it, so its version is
    // still 2.
    run(m_delivered.path() + QStringLiteral("/content/system16"), {damage});
    const QByteArray before = digest(learner.databasePath());

    platform::setProgramDirectoryOverride(m_delivered.path());
    QStringList messages;
    MessageBox::setMessageHandler(
        [&](MessageBox::Icon, const QString &, const QString &text) { messages << text; });
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("محتوای تازه برنامه نصب نشد")));
    QCOMPARE(digest(learner.databasePath()), before);
    QCOMPARE(store::contentVersion(learner.databasePath()), 1);
    QCOMPARE(digest(learner.systemFolder() + QStringLiteral("/q0001.png")), pictureBefore);
    // The checks cover the database, the picture, and the absence of any backup or incoming file.
    const QStringList leftovers = QDir(learner.systemFolder())
                                      .entryList({QStringLiteral("*.previous"), QStringLiteral("*.incoming"),
                                                  QStringLiteral("system16.*")},
                                                 QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
}

void TestContentUpdate::damagedLearnerDatabaseIsRolledBackWithANotice()
{
    Fixture learner;
    makeLearner(learner, 2);
    // The copy the last update kept, whole; the database in use lost its question table.
    QVERIFY(QFile::copy(learner.databasePath(), learner.databasePath() + QStringLiteral(".previous")));
    learner.exec({QStringLiteral("drop table tblsoalat")});
    deliver(2);
    platform::setProgramDirectoryOverride(m_delivered.path());
    QStringList messages;
    MessageBox::setMessageHandler(
        [&](MessageBox::Icon, const QString &, const QString &text) { messages << text; });
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("آسیب دیده بود")));
    QVERIFY(store::checkDatabase(learner.databasePath()).isNone());
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblNatayejeAzmoonha")),
             QStringLiteral("2"));
    QVERIFY(!QFile::exists(learner.databasePath() + QStringLiteral(".previous")));
}

void TestContentUpdate::leftoversOfAKilledUpdateAreFinishedOrRolledBack_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("newContentInPlace");
    QTest::newRow("killed after the pictures") << "pictures" << false;
    QTest::newRow("killed after building") << "build" << false;
    QTest::newRow("killed after the switch") << "switched" << true;
}

void TestContentUpdate::leftoversOfAKilledUpdateAreFinishedOrRolledBack()
{
    QFETCH(QString, step);
    QFETCH(bool, newContentInPlace);
    // An empty type thrown from the hook, leaving updateContent mid-step with its files behind, as
    // a killed process would.
    struct Killed
    {
    };
    Fixture learner;
    makeLearner(learner);
    QImage oldPicture(8, 8, QImage::Format_RGB32);
    oldPicture.fill(Qt::red);
    const QString picture = learner.systemFolder() + QStringLiteral("/q0001.png");
    QVERIFY(oldPicture.save(picture));
    const QByteArray oldDigest = digest(picture);
    deliver(2);
    const QString delivered = m_delivered.path() + QStringLiteral("/content");
    const QByteArray newDigest = digest(delivered + QStringLiteral("/q0001.png"));
    store::setUpdateFaultForTesting([step](const QString &at) {
        if (at == step) {
            throw Killed();
        }
        return false;
    });
    QVERIFY_THROWS_EXCEPTION(Killed, store::updateContent(delivered, learner.systemFolder()));
    store::setUpdateFaultForTesting({});
    // A picture backup left behind proves the kill stopped the update before it cleaned up.
    QVERIFY(QFile::exists(picture + QStringLiteral(".previous")));

    // The next start, with no delivered content to update from, only deals with the leftovers.
    const QString nothingDelivered = m_delivered.path() + QStringLiteral("/none");
    // The "none" folder does not exist, so there is nothing to update from. Before returning
    // NoDeliveredContent, the leftovers are rolled forward after "switched" (version 2, green
    // picture) and back for the earlier steps.
    QCOMPARE(store::updateContent(nothingDelivered, learner.systemFolder()).outcome,
             Outcome::NoDeliveredContent);
    QCOMPARE(store::contentVersion(learner.databasePath()), newContentInPlace ? 2 : 1);
    QCOMPARE(digest(picture), newContentInPlace ? newDigest : oldDigest);
    QVERIFY(store::checkDatabase(learner.databasePath()).isNone());
    const QStringList leftovers = QDir(learner.systemFolder())
                                      .entryList({QStringLiteral("*.previous"), QStringLiteral("*.incoming"),
                                                  QStringLiteral("system16.*")},
                                                 QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));

    // A later update that fails never brings back pictures older than the ones in use.
    const QByteArray inUse = digest(picture);
    // deliver builds its database with schema statements, which would meet the old file's tables,
    // so the old file is removed first.
    QVERIFY(QFile::remove(delivered + QStringLiteral("/system16")));
    deliver(3);
    store::setUpdateFaultForTesting([](const QString &at) { return at == QLatin1String("switch"); });
    QCOMPARE(store::updateContent(delivered, learner.systemFolder()).outcome, Outcome::Failed);
    QCOMPARE(digest(picture), inUse);
}

void TestContentUpdate::resultIdsSurviveAnUpdate()
{
    Fixture learner;
    makeLearner(learner);
    const store::ResultRow row{QStringLiteral("01 : 10"), 29, 1, 0, QStringLiteral("قبول"),
                               store::newResultId()};
    // The row carries a fresh id from newResultId, which tblShenaseNatayej must still hold after
    // the update.
    QCOMPARE(store::storeResult(row).saved, store::StoreOutcome::Saved::Stored);
    deliver(2);
    QCOMPARE(
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder()).outcome,
        Outcome::Updated);
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblShenaseNatayej")),
             QStringLiteral("1"));
    // The same result written again, as a kept copy would be, is not stored a second time.
    QCOMPARE(store::storeResult(row).saved, store::StoreOutcome::Saved::Stored);
    // 3 is the two results from makeLearner plus this one, even though the second store also
    // reports Stored.
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblNatayejeAzmoonha")),
             QStringLiteral("3"));
}

void TestContentUpdate::learnersOwnTablesGoOverWhole()
{
    // A table of the learner's own that the delivered content knows nothing of (notes, say) keeps its
    // rows, its numbering and its index; a delivered table is never taken from the learner.
    Fixture learner;
    makeLearner(learner);
    // Rows 1 to 3, then row 3 deleted, leave rows 1 and 2 with the counter at 3; the update must
    // keep all three facts and the index.
    learner.exec(
        {QStringLiteral(
             "create table tblYaddashtha (ID integer primary key autoincrement, SoalID integer, Dorost integer)"),
         QStringLiteral("create index idxYaddashthaSoal on tblYaddashtha (SoalID)"),
         QStringLiteral("insert into tblYaddashtha (SoalID, Dorost) values (1, -1), (1, 0), (2, 0)"),
         QStringLiteral("delete from tblYaddashtha where ID = 3")});
    deliver(2);
    QCOMPARE(
        store::updateContent(m_delivered.path() + QStringLiteral("/content"), learner.systemFolder()).outcome,
        Outcome::Updated);
    QCOMPARE(
        dump(learner.databasePath(),
             QStringLiteral("select group_concat(ID||':'||SoalID||':'||Dorost, ' ') from tblYaddashtha")),
        QStringLiteral("1:1:-1 2:1:0"));
    QCOMPARE(dump(learner.databasePath(),
                  QStringLiteral("select count(*) from sqlite_master where name = 'idxYaddashthaSoal'")),
             QStringLiteral("1"));
    QCOMPARE(dump(learner.databasePath(),
                  QStringLiteral("select seq from sqlite_sequence where name = 'tblYaddashtha'")),
             QStringLiteral("3"));
    // The delivered question table replaces the learner's one question with its two.
    QCOMPARE(dump(learner.databasePath(), QStringLiteral("select count(*) from tblsoalat")),
             QStringLiteral("2"));
}

QTEST_MAIN(TestContentUpdate)
#include "tst_contentupdate.moc"
