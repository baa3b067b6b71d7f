/*
 * Tests store::LearnerSettings against the fixture's database, with no path passed: static store
 * functions write one setting at a time, and read() loads them into an object whose getters
 * otherwise give defaults. The tests check the defaults when nothing is stored, and that the last
 * store of a key wins with one row per key whatever its letter case. They also check that a
 * corrupt file gives the defaults plus an error, and that rows in tblTanzimateKarbar survive
 * store::updateContent replacing a version-1 database with a delivered version-2 one. Each check
 * on a getter follows a call to read() made after the stores it depends on.
 */
#include "fixture.h"

#include "contentdb.h"
#include "store/contentupdate.h"
#include "store/learnersettings.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class TestLearnerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unstoredSettingsReadAsTheirDefaults();
    void storedSettingsReadBack_data();
    void storedSettingsReadBack();
    void keysIgnoreLetterCase();
    void practiceFeedbackIsKeptBesideTheOtherSettings();
    void unreadableDatabaseGivesTheDefaultsAndAReason();
    void settingsSurviveAContentUpdate();
    void learnerWithoutOwnSettingsIsUpdatedToo();

private:
    // A delivered content of version 2 beside the fixture's version-1 learner database.
    QString deliverNewerContent(QTemporaryDir &folder);
};

void TestLearnerSettings::unstoredSettingsReadAsTheirDefaults()
{
    Fixture fixture;
    fixture.createDatabase();
    store::LearnerSettings settings;
    QString error;
    QVERIFY2(settings.read(&error), qPrintable(error));
    QCOMPARE(settings.readAloud(), store::LearnerSettings::ReadAloudDefault);
    QVERIFY(settings.practiceFeedback()); // on until the learner turns it off
    QCOMPARE(settings.text(QStringLiteral("Nothing"), QStringLiteral("fallback")),
             QStringLiteral("fallback"));
    // Reading never creates the table: a database only read stays as it was delivered.
    QVERIFY(fixture
                .queryValue(QStringLiteral("select count(*) from sqlite_master where name = "
                                           "'tblTanzimateKarbar'"))
                .toInt() == 0);
}

void TestLearnerSettings::storedSettingsReadBack_data()
{
    QTest::addColumn<QStringList>("stored"); // "1" or "0", one store after another
    QTest::addColumn<bool>("readAloud");
    QTest::newRow("on") << QStringList{"1"} << true;
    // Rows with two stores check that the later value replaces the earlier one.
    QTest::newRow("on, then off") << QStringList{"1", "0"} << false;
    QTest::newRow("off, then on") << QStringList{"0", "1"} << true;
}

void TestLearnerSettings::storedSettingsReadBack()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, readAloud);
    Fixture fixture;
    fixture.createDatabase();
    QString error;
    for (const QString &value : stored) {
        QVERIFY2(store::LearnerSettings::storeReadAloud(value == QLatin1String("1"), &error),
                 qPrintable(error));
    }
    // A value containing single quotes must read back unchanged.
    QVERIFY2(store::LearnerSettings::storeText(QStringLiteral("Voice"), QStringLiteral("fa 'x'"), &error),
             qPrintable(error));
    store::LearnerSettings settings;
    QVERIFY2(settings.read(&error), qPrintable(error));
    QCOMPARE(settings.readAloud(), readAloud);
    QCOMPARE(settings.text(QStringLiteral("Voice"), QString()), QStringLiteral("fa 'x'"));
    // One row per setting, however often it was stored; the two settings of tblTanzimat untouched.
    QCOMPARE(fixture.queryValue(QStringLiteral("select count(*) from tblTanzimateKarbar")).toInt(), 2);
    QCOMPARE(fixture.queryValue(QStringLiteral("select Music from tblTanzimat")).toInt(), 1);
}

void TestLearnerSettings::keysIgnoreLetterCase()
{
    Fixture fixture;
    fixture.createDatabase();
    // Old data may hold a flag as -1 and a key in another case.
    QString error;
    // Stored as text under a lower-case key, -1 must still make readAloud() true.
    QVERIFY(store::LearnerSettings::storeText(QStringLiteral("khandanbaseda"), QStringLiteral("-1"), &error));
    store::LearnerSettings settings;
    QVERIFY(settings.read(&error));
    QVERIFY(settings.readAloud());
    // storeFlag with the upper-case key must overwrite that same row, so the flag turns off and
    // the count stays at 1.
    QVERIFY(store::LearnerSettings::storeFlag(QStringLiteral("KHANDANBASEDA"), false, &error));
    QVERIFY(settings.read(&error));
    QVERIFY(!settings.readAloud());
    QCOMPARE(fixture.queryValue(QStringLiteral("select count(*) from tblTanzimateKarbar")).toInt(), 1);
}

void TestLearnerSettings::practiceFeedbackIsKeptBesideTheOtherSettings()
{
    Fixture fixture;
    fixture.createDatabase();
    QString error;
    QVERIFY2(store::LearnerSettings::storeReadAloud(true, &error), qPrintable(error));
    QVERIFY2(store::LearnerSettings::storePracticeFeedback(false, &error), qPrintable(error));
    store::LearnerSettings settings;
    QVERIFY2(settings.read(&error), qPrintable(error));
    QVERIFY(!settings.practiceFeedback());
    QVERIFY(settings.readAloud());
    // One table holds the learner's settings: no second one is made for this one.
    QCOMPARE(fixture
                 .queryValue(QStringLiteral("select Meghdar from tblTanzimateKarbar where Kelid = "
                                            "'BazkhordTamrin'"))
                 .toString(),
             QStringLiteral("0"));
    // Counts tables outside the known set, so any extra table created by the store fails the test.
    QCOMPARE(fixture
                 .queryValue(QStringLiteral(
                     "select count(*) from sqlite_master where type = 'table' and "
                     "name not like 'sqlite%' and name not in ('tblsoalat', 'tblAmoozesh', 'tblTanzimat', "
                     "'tblNatayejeAzmoonha', 'tblTozihat', 'tblTanzimateKarbar')"))
                 .toInt(),
             0);
    // The same object is read again after the second store, so read() must replace the value it
    // loaded earlier.
    QVERIFY2(store::LearnerSettings::storePracticeFeedback(true, &error), qPrintable(error));
    QVERIFY(settings.read(&error));
    QVERIFY(settings.practiceFeedback());
}

void TestLearnerSettings::unreadableDatabaseGivesTheDefaultsAndAReason()
{
    Fixture fixture;
    fixture.createDatabase();
    QString error;
    QVERIFY(store::LearnerSettings::storeReadAloud(true, &error));
    // The database is replaced by a plain text file; both reading and storing must then fail with
    // a reason, and the getter must give its default rather than the true stored before.
    QFile::remove(fixture.databasePath());
    QFile file(fixture.databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just text that fills the first page of the file........");
    file.close();
    store::LearnerSettings settings;
    QVERIFY(!settings.read(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(settings.readAloud(), store::LearnerSettings::ReadAloudDefault);
    error.clear();
    QVERIFY(!store::LearnerSettings::storeReadAloud(true, &error));
    QVERIFY(!error.isEmpty());
}

// Builds the delivered database in its own connection named delivered. The scope destroys the
// QSqlDatabase and QSqlQuery handles before removeDatabase, which Qt otherwise warns about as a
// connection still in use. A failed statement only logs a warning, and the folder is returned, not
// the file's path.
QString TestLearnerSettings::deliverNewerContent(QTemporaryDir &folder)
{
    const QString path = folder.path() + QStringLiteral("/system16");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("delivered"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        QStringList statements = content::schemaStatements();
        statements << QStringLiteral("insert into tblTanzimat values (1, 1)")
                   << QStringLiteral("pragma user_version = 2");
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                qWarning() << "delivered content not built:" << statement;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("delivered"));
    return folder.path();
}

void TestLearnerSettings::settingsSurviveAContentUpdate()
{
    Fixture fixture;
    fixture.createDatabase();
    // A learner database at version 1 facing the delivered version 2 is the case where Updated is
    // expected.
    fixture.exec({QStringLiteral("pragma user_version = 1")});
    QString error;
    QVERIFY(store::LearnerSettings::storeReadAloud(true, &error));
    QVERIFY(store::LearnerSettings::storeText(QStringLiteral("Voice"), QStringLiteral("fa"), &error));
    QTemporaryDir delivered;
    const store::ContentUpdate update =
        store::updateContent(deliverNewerContent(delivered), fixture.systemFolder());
    QCOMPARE(update.outcome, store::ContentUpdate::Outcome::Updated);
    QCOMPARE(store::contentVersion(fixture.databasePath()), 2);
    store::LearnerSettings settings;
    QVERIFY2(settings.read(&error), qPrintable(error));
    QVERIFY(settings.readAloud());
    // Read back with a lower-case key, which must still find the value stored under Voice.
    QCOMPARE(settings.text(QStringLiteral("voice"), QString()), QStringLiteral("fa"));
    // The carried table keeps its key's rule: letter case still does not make a second row.
    QVERIFY(store::LearnerSettings::storeReadAloud(false, &error));
    // Two rows remain: the read-aloud flag and Voice.
    QCOMPARE(fixture.queryValue(QStringLiteral("select count(*) from tblTanzimateKarbar")).toInt(), 2);
}

void TestLearnerSettings::learnerWithoutOwnSettingsIsUpdatedToo()
{
    // Nothing is stored before the update, so tblTanzimateKarbar does not exist yet; afterwards
    // read() must still succeed with defaults, and a store must still work.
    Fixture fixture;
    fixture.createDatabase();
    fixture.exec({QStringLiteral("pragma user_version = 1")});
    QTemporaryDir delivered;
    const store::ContentUpdate update =
        store::updateContent(deliverNewerContent(delivered), fixture.systemFolder());
    QCOMPARE(update.outcome, store::ContentUpdate::Outcome::Updated);
    store::LearnerSettings settings;
    QString error;
    QVERIFY2(settings.read(&error), qPrintable(error));
    QCOMPARE(settings.readAloud(), store::LearnerSettings::ReadAloudDefault);
    QVERIFY2(store::LearnerSettings::storeReadAloud(true, &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestLearnerSettings)
#include "tst_learnersettings.moc"
