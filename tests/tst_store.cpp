/*
 * Tests the store layer: parsing and building connection strings and paths, reading yes/no values,
 * and opening databases without creating or changing the file. They also cover reading
 * explanations, running single statements, and the DataControl cursor with its move signals, bound
 * labels, clones and table commands. Most tests build a Fixture, create its database and add rows,
 * then reach that database through store::connectionString(). The last tests check that nested
 * shares reuse one named connection and that the practice-set query is planned through an index.
 */
#include "fixture.h"

#include "store/connection.h"
#include "store/datacontrol.h"
#include "store/explanations.h"
#include "store/paths.h"
#include "store/questions.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// Each private slot is one Qt Test case; a slot ending in _data fills the rows that the slot of
// the same name without the suffix is run once for.
class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesConnectionStrings_data();
    void parsesConnectionStrings();
    void databasePathFollowsXdgDataHome_data();
    void databasePathFollowsXdgDataHome();
    void picturePathAcceptsOnlyBareNames_data();
    void picturePathAcceptsOnlyBareNames();
    void yesNoValuesReadAsBooleans_data();
    void yesNoValuesReadAsBooleans();
    void openingNeverCreatesOrChangesAFile();
    void explanationIsReadForItsQuestion_data();
    void explanationIsReadForItsQuestion();
    void explanationsAreOptionalInOlderContent();
    void statementRecordsetReadsFirstFieldOfFirstRow();
    void settingsUpdateWritesEveryRow();
    void statementRecordsetReportsErrors();
    void dataControlKeepsExactPositionsAndCounts();
    void dataControlRaisesWillMoveBeforeMoveComplete();
    void dataControlStaysWithinItsRows();
    void cloneMovesIndependently();
    void fieldsAreFoundWithoutRegardToCase();
    void boundLabelsFollowTheCurrentRow();
    void tableCommandReadsTheWholeTable();
    void failingRefreshLeavesNoRows();
    void sharedConnectionOpensTheFileOnce();
    void topicReadsUseAnIndex();
};

void TestStore::parsesConnectionStrings_data()
{
    // Columns: the connection string, whether parsing must succeed, and the data source it must
    // yield; the data source is checked only for rows that succeed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("plain") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/system16" << true
                           << "/a/system16";
    // The data source runs to the end of the string, so blanks and a semicolon inside the path
    // stay part of it instead of starting a new key.
    QTest::newRow("path with blanks and semicolon")
        << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/my files/a;b/system16" << true
        << "/my files/a;b/system16";
    // Keys and the provider name are matched without regard to case.
    QTest::newRow("case of keys") << "provider=microsoft.jet.oledb.4.0;data source=/x" << true << "/x";
    // Any other provider, a missing key or an empty data source must fail with an error text.
    QTest::newRow("other provider") << "Provider=SQLOLEDB;Data Source=/x" << false << "";
    QTest::newRow("no provider") << "Data Source=/x" << false << "";
    QTest::newRow("no data source") << "Provider=Microsoft.Jet.OLEDB.4.0" << false << "";
    QTest::newRow("empty data source") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" << false << "";
}

void TestStore::parsesConnectionStrings()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, dataSource);
    store::ConnectionSettings settings;
    QString error;
    // On failure only a non-empty error is required; what settings holds then is not checked.
    QCOMPARE(store::parseConnectionString(text, &settings, &error), ok);
    if (ok) {
        QCOMPARE(settings.dataSource, dataSource);
    } else {
        QVERIFY(!error.isEmpty());
    }
}

void TestStore::databasePathFollowsXdgDataHome_data()
{
    // Rows give the XDG_DATA_HOME value to set, with an empty one meaning unset, and the full
    // database path expected.
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << "/srv/learner"
                         << "/srv/learner/zelvar/system16";
    // A trailing separator is not doubled: '/srv/learner/' still gives
    // '/srv/learner/zelvar/system16'.
    QTest::newRow("trailing separator") << "/srv/learner/"
                                        << "/srv/learner/zelvar/system16";
    // An unset or relative value falls back to the home folder's .local/share, as the XDG rules
    // ask.
    QTest::newRow("unset") << "" << QDir::homePath() + "/.local/share/zelvar/system16";
    QTest::newRow("relative is ignored") << "rel/dir" << QDir::homePath() + "/.local/share/zelvar/system16";
    // A 261-character folder makes the path too long, and the expected result is then an empty
    // string.
    QTest::newRow("too long") << "/" + QString(260, QLatin1Char('a')) << "";
}

void TestStore::databasePathFollowsXdgDataHome()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    // The old value is saved so that later rows and tests see the environment as it was.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    if (dataHome.isEmpty()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    }
    QCOMPARE(store::getDatabasePath(), expected);
    // The system folder never ends in a separator, so callers can append '/name' to it.
    QVERIFY(!store::getSystemFolder().endsWith(QLatin1Char('/')));
    // The connection string is the accepted provider prefix followed by the same path, which is
    // empty in the too-long row.
    QCOMPARE(store::connectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + expected);
    qputenv("XDG_DATA_HOME", old);
}

void TestStore::picturePathAcceptsOnlyBareNames_data()
{
    // The folder '/f' is joined to a bare file name; any name that could leave that folder yields
    // an empty path.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare") << "q0001.svg"
                          << "/f/q0001.svg";
    // Blanks around the name are trimmed before it is joined.
    QTest::newRow("blank around") << " a.png "
                                  << "/f/a.png";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("parent") << ".."
                            << "";
    QTest::newRow("path") << "../secret"
                          << "";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "";
    // Backslashes and a drive prefix are refused too, not only '/' and '..'.
    QTest::newRow("backslash") << "..\\x.png"
                               << "";
    QTest::newRow("drive") << "C:x.png"
                           << "";
}

void TestStore::picturePathAcceptsOnlyBareNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(store::picturePath(QStringLiteral("/f"), name), expected);
}

void TestStore::yesNoValuesReadAsBooleans_data()
{
    // Covers stored yes/no values given as numbers, as a null and as text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    // Any non-zero number reads as true: -1, the value stored for yes, and 1 alike.
    QTest::newRow("jet true") << QVariant(-1) << true;
    QTest::newRow("one") << QVariant(1) << true;
    QTest::newRow("zero") << QVariant(0) << false;
    // A null of type int reads as false rather than failing.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Int)) << false;
    // Words are compared without regard to case, the text '-1' reads as true, and other text such
    // as 'maybe' reads as false.
    QTest::newRow("word True") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("word false") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("text -1") << QVariant(QStringLiteral("-1")) << true;
    QTest::newRow("nonsense") << QVariant(QStringLiteral("maybe")) << false;
}

void TestStore::yesNoValuesReadAsBooleans()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QCOMPARE(store::toBoolean(value), expected);
}

void TestStore::openingNeverCreatesOrChangesAFile()
{
    Fixture fixture;
    QString error;
    // With no database file yet, opening fails with a 'not found' error and must not create the
    // file.
    QVERIFY(!store::Connection::open(store::connectionString(), &error));
    QVERIFY(error.contains(QStringLiteral("not found")));
    QVERIFY(!QFile::exists(fixture.databasePath()));

    QFile file(fixture.databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 200 copies of a 33-byte line give 6600 bytes, so the file is neither missing nor empty.
    const QByteArray text = QByteArrayLiteral("this is a letter, not a database\n").repeated(200);
    file.write(text);
    file.close();
    // A file that is not a database is refused, and reading it back shows it unchanged byte for
    // byte.
    QVERIFY(!store::Connection::open(store::connectionString(), &error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

void TestStore::explanationIsReadForItsQuestion_data()
{
    // Each row is the values tuple inserted into tblTozihat (question id, Tozih, Mabhas, Safhe);
    // the other columns give what readExplanation(7) must return.
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("page");
    QTest::newRow("text and page") << "(7, 'چون ایست کامل لازم است.', 7, 12)" << true
                                   << "چون ایست کامل لازم است." << 7 << 12;
    // With no page link, topic and page read as 0.
    QTest::newRow("text only") << "(7, 'چون ایست کامل لازم است.', null, null)" << true
                               << "چون ایست کامل لازم است." << 0 << 0;
    QTest::newRow("page only") << "(7, null, 2, 3)" << true << "" << 2 << 3;
    // A link with only one of its two numbers is dropped as a whole while the text is kept, so
    // topic and page read as 0.
    QTest::newRow("half a page link") << "(7, 'متن', 2, null)" << true << "متن" << 0 << 0;
    // A row for question 8 is not returned for question 7.
    QTest::newRow("another question's row") << "(8, 'متن', 2, 3)" << false << "" << 0 << 0;
    // Text of blanks only and no page link leave nothing to show, so no explanation is returned.
    QTest::newRow("empty row") << "(7, '  ', null, null)" << false << "" << 0 << 0;
}

void TestStore::explanationIsReadForItsQuestion()
{
    QFETCH(QString, row);
    QFETCH(bool, found);
    Fixture fixture;
    fixture.createDatabase();
    // Questions 7 and 8 both exist so the inserted row can belong to either.
    fixture.addQuestion(7, QStringLiteral("Bar"), 2);
    fixture.addQuestion(8, QStringLiteral("Bar"), 3);
    fixture.exec({QStringLiteral("insert into tblTozihat (id, Tozih, Mabhas, Safhe) values ") + row});
    const std::optional<store::Explanation> explanation = store::readExplanation(7);
    QCOMPARE(explanation.has_value(), found);
    if (found) {
        QTEST(explanation->text, "text");
        QTEST(explanation->topic, "topic");
        QTEST(explanation->page, "page");
        // hasPage() holds exactly when a topic was read, so a page is never linked without its
        // topic.
        QCOMPARE(explanation->hasPage(), explanation->topic > 0);
    }
}

void TestStore::explanationsAreOptionalInOlderContent()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestion(7, QStringLiteral("Bar"), 2);
    // With tblTozihat dropped the database still passes checkDatabase, and the read returns
    // nothing instead of failing.
    fixture.exec({QStringLiteral("drop table tblTozihat")});
    QVERIFY(store::checkDatabase(fixture.databasePath()).isNone());
    QVERIFY(!store::readExplanation(7));
    // No database at all: still nothing to show, and no file made.
    QVERIFY(!store::readExplanation(7, QLatin1String(store::ConnectionStringHead) + fixture.root() +
                                           QStringLiteral("/nothing/system16")));
    QVERIFY(!QFile::exists(fixture.root() + QStringLiteral("/nothing/system16")));
}

void TestStore::statementRecordsetReadsFirstFieldOfFirstRow()
{
    Fixture fixture;
    // The arguments seed one settings row; the checks below read its Music as true and its
    // NamayesheSaat as false.
    fixture.createDatabase(-1, 0);
    const store::StatementRecordset music(QStringLiteral("select Music from tblTanzimat"),
                                          store::connectionString());
    QVERIFY2(music.ok(), qPrintable(music.errorText()));
    QVERIFY(music.hasRow());
    // firstField() is the first column of the first row, and the -1 stored there reads as true.
    QVERIFY(store::toBoolean(music.firstField()));
    const store::StatementRecordset timer(QStringLiteral("select NamayesheSaat from tblTanzimat"),
                                          store::connectionString());
    QVERIFY(!store::toBoolean(timer.firstField()));
}

void TestStore::settingsUpdateWritesEveryRow()
{
    Fixture fixture;
    fixture.createDatabase(0, 0);
    // A second settings row, also 0, shows whether the update reaches past the first row.
    fixture.exec({QStringLiteral("insert into tblTanzimat values (0, 0)")});
    const store::StatementRecordset update(QStringLiteral("update tblTanzimat set [Music]=True"),
                                           store::connectionString());
    QVERIFY2(update.ok(), qPrintable(update.errorText()));
    // An update yields no row and still counts as ok.
    QVERIFY(!update.hasRow());
    // Both rows now hold a non-zero Music.
    QCOMPARE(fixture.queryValue(QStringLiteral("select count(*) from tblTanzimat where Music <> 0")).toInt(),
             2);
}

void TestStore::statementRecordsetReportsErrors()
{
    Fixture fixture;
    fixture.createDatabase();
    const store::StatementRecordset missing(QStringLiteral("select x from tblNothing"),
                                            store::connectionString());
    // A statement on a missing table fails with an error text instead of yielding an empty result.
    QVERIFY(!missing.ok());
    QVERIFY(!missing.errorText().isEmpty());
    // Emptying the table gives the other outcome: the statement succeeds but has no row.
    fixture.exec({QStringLiteral("delete from tblTanzimat")});
    const store::StatementRecordset empty(QStringLiteral("select Music from tblTanzimat"),
                                          store::connectionString());
    QVERIFY(empty.ok());
    QVERIFY(!empty.hasRow());
}

// Points a DataControl at the fixture database and loads question rows, with an optional where
// clause appended; G1 is renamed expG2 so that lookups by the alias can be checked.
static void bindQuestions(store::DataControl &control, const QString &where = QString())
{
    control.setConnectionString(store::connectionString());
    control.setRecordSource(
        QStringLiteral("select [sooratesoal],[G1] as expG2,G_Sahih,Shekl from tblsoalat") + where);
    // A failed refresh fails the calling test with the control's error text.
    QVERIFY2(control.refresh(), qPrintable(control.errorText()));
}

void TestStore::dataControlKeepsExactPositionsAndCounts()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 5, QStringLiteral("Aberin"));
    store::DataControl control;
    bindQuestions(control);
    // Positions are 1-based: after refresh the control stands on row 1 of 5, and two moveNext
    // calls reach row 3.
    QCOMPARE(control.recordCount(), 5);
    QCOMPARE(control.absolutePosition(), 1);
    control.moveNext();
    control.moveNext();
    QCOMPARE(control.absolutePosition(), 3);
    // The value read follows the position: the third row's text is Q-3.
    QCOMPARE(control.value(QStringLiteral("sooratesoal")).toString(), QStringLiteral("Q-3"));
    control.moveLast();
    QCOMPARE(control.absolutePosition(), 5);
    control.movePrevious();
    QCOMPARE(control.absolutePosition(), 4);
    control.moveFirst();
    QCOMPARE(control.absolutePosition(), 1);
}

void TestStore::dataControlRaisesWillMoveBeforeMoveComplete()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 3, QStringLiteral("Aberin"));
    store::DataControl control;
    QStringList events;
    // Each handler records the position at the moment of its signal, so the list shows whether
    // willMove comes before the position changes.
    connect(&control, &store::DataControl::willMove, this,
            [&] { events << QStringLiteral("will@%1").arg(control.absolutePosition()); });
    connect(&control, &store::DataControl::moveComplete, this,
            [&] { events << QStringLiteral("done@%1").arg(control.absolutePosition()); });
    bindQuestions(control);
    control.moveNext();
    control.moveLast();
    // The refresh itself counts as a move from 0 to 1; each later move raises willMove at the old
    // position and moveComplete at the new one, one pair per call.
    QCOMPARE(events, QStringList({"will@0", "done@1", "will@1", "done@2", "will@2", "done@3"}));
}

void TestStore::dataControlStaysWithinItsRows()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 2, QStringLiteral("Aberin"));
    store::DataControl control;
    bindQuestions(control);
    // Moving before the first row or past the last row leaves the control on that end row.
    control.movePrevious();
    QCOMPARE(control.absolutePosition(), 1);
    control.moveLast();
    control.moveNext();
    QCOMPARE(control.absolutePosition(), 2);

    // Rebinding with a filter that matches none of the Aberin rows drops the count and the
    // position to 0.
    bindQuestions(control, QStringLiteral(" where [noesoal]='Bar'"));
    QCOMPARE(control.recordCount(), 0);
    QCOMPARE(control.absolutePosition(), 0);
    QSignalSpy moves(&control, &store::DataControl::moveComplete);
    control.moveNext();
    control.moveLast();
    // On an empty set no move raises moveComplete, and any field reads as null.
    QCOMPARE(moves.count(), 0);
    QVERIFY(control.value(QStringLiteral("Shekl")).isNull());
}

void TestStore::cloneMovesIndependently()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 4, QStringLiteral("Aberin"));
    store::DataControl control;
    bindQuestions(control);
    control.moveNext();
    QSignalSpy moves(&control, &store::DataControl::moveComplete);
    // The clone is a separate Cursor over the same rows; walking it to the end must neither move
    // the control nor raise its signals.
    store::Cursor clone = control.clone();
    clone.moveFirst();
    QStringList seen;
    while (!clone.eof()) {
        // The clone also finds fields without regard to case.
        seen << clone.value(QStringLiteral("SOORATESOAL")).toString();
        clone.moveNext();
    }
    clone.close();
    QCOMPARE(seen, QStringList({"Q-1", "Q-2", "Q-3", "Q-4"}));
    // The control still stands on row 2, where moveNext left it.
    QCOMPARE(control.absolutePosition(), 2);
    QCOMPARE(moves.count(), 0);
}

void TestStore::fieldsAreFoundWithoutRegardToCase()
{
    Fixture fixture;
    fixture.createDatabase();
    // Only question 7 has a picture name, so the second row's Shekl is null.
    fixture.addQuestion(7, QStringLiteral("Bar"), 3, QStringLiteral("q0007.svg"));
    fixture.addQuestion(8, QStringLiteral("Bar"), 2);
    store::DataControl control;
    bindQuestions(control);
    QCOMPARE(control.value(QStringLiteral("g_sahih")).toInt(), 3);
    // The alias expG2 is found in any case and yields G1's value.
    QCOMPARE(control.value(QStringLiteral("EXPG2")).toString(), QStringLiteral("G1-7"));
    QCOMPARE(control.value(QStringLiteral("shekl")).toString(), QStringLiteral("q0007.svg"));
    control.moveNext();
    QVERIFY(control.value(QStringLiteral("Shekl")).isNull());
    // hasField() reports a name that is not among the selected columns as absent.
    QVERIFY(!control.hasField(QStringLiteral("nothing")));
}

void TestStore::boundLabelsFollowTheCurrentRow()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 3, QStringLiteral("Aberin"));
    store::DataControl control;
    QLabel question;
    QLabel choice;
    // Bindings are made before the first refresh, with field names in mixed case, and take effect
    // from it.
    control.bind(&question, "text", QStringLiteral("SoorateSoal"));
    control.bind(&choice, "text", QStringLiteral("expG2"));
    bindQuestions(control);
    QCOMPARE(question.text(), QStringLiteral("Q-1"));
    // After a move the bound labels show the values of the new current row.
    control.moveLast();
    QCOMPARE(question.text(), QStringLiteral("Q-3"));
    QCOMPARE(choice.text(), QStringLiteral("G1-3"));
}

void TestStore::tableCommandReadsTheWholeTable()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.exec(
        {QStringLiteral("insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) "
                        "values ('05 : 02',27,2,1,'x')"),
         QStringLiteral("insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) "
                        "values ('00 : 15',10,10,10,'y')")});
    // With the Table command type the record source is a table name and the whole table is read,
    // including the ID column that was not inserted.
    store::DataControl control;
    control.setConnectionString(store::connectionString());
    control.setCommandType(store::DataControl::CommandType::Table);
    control.setRecordSource(QStringLiteral("tblNatayejeAzmoonha"));
    QVERIFY(control.refresh());
    QCOMPARE(control.recordCount(), 2);
    QCOMPARE(control.value(QStringLiteral("ZamaneEtmam")).toString(), QStringLiteral("05 : 02"));
    QVERIFY(control.value(QStringLiteral("ID")).toInt() > 0);

    // A table name with a second statement appended is refused, and tblsoalat still exists
    // afterwards, so the appended statement never ran.
    control.setRecordSource(QStringLiteral("tblNatayejeAzmoonha; drop table tblsoalat"));
    QVERIFY(!control.refresh());
    QVERIFY(fixture.queryValue(QStringLiteral("select count(*) from tblsoalat")).isValid());
}

void TestStore::failingRefreshLeavesNoRows()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addQuestionRange(1, 3, QStringLiteral("Aberin"));
    store::DataControl control;
    QLabel question;
    control.bind(&question, "text", QStringLiteral("sooratesoal"));
    bindQuestions(control);
    // A refresh that fails after a good one must not keep the old rows.
    control.setRecordSource(QStringLiteral("select nothing from tblNowhere"));
    QSignalSpy moves(&control, &store::DataControl::moveComplete);
    QVERIFY(!control.refresh());
    QVERIFY(!control.errorText().isEmpty());
    QCOMPARE(control.recordCount(), 0);
    QCOMPARE(question.text(), QString());
    // The failing refresh raises one moveComplete, which clears the bound label to empty text.
    QCOMPARE(moves.count(), 1);
}

void TestStore::sharedConnectionOpensTheFileOnce()
{
    Fixture fixture;
    fixture.createDatabase();
    QString error;
    QString sharedName;
    {
        // While a SharedConnection for the file is alive, Connection::open hands out the named
        // database it holds.
        const store::SharedConnection reads(fixture.databasePath());
        const auto first = store::Connection::open(store::connectionString(), &error);
        QVERIFY2(first, qPrintable(error));
        sharedName = first->database().connectionName();
        {
            const store::SharedConnection inner(fixture.databasePath());
            const auto second = store::Connection::open(store::connectionString(), &error);
            QVERIFY2(second, qPrintable(error));
            // A nested share reuses the same named connection instead of opening the file again.
            QCOMPARE(second->database().connectionName(), sharedName);
        }
        // The inner scope and the shares leave the connection open for the outer scope.
        QVERIFY(QSqlDatabase::database(sharedName, false).isOpen());
    }
    // Closed with the outermost scope: a removed file is then no longer readable.
    QVERIFY(!QSqlDatabase::contains(sharedName));
    // Once the outer share is gone the file can be removed, and a fresh open then fails, so no
    // connection still reads it.
    QVERIFY(QFile::remove(fixture.databasePath()));
    QVERIFY(!store::Connection::open(store::connectionString(), &error));
}

void TestStore::topicReadsUseAnIndex()
{
    Fixture fixture;
    fixture.createDatabase();
    // A separate connection named 'plan' reads the fixture file directly through the SQLite
    // driver.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plan"));
    db.setDatabaseName(fixture.databasePath());
    QVERIFY(db.open());
    {
        QSqlQuery plan(db);
        // The practice-set query for the list 0 to 4 and 'Bar' is prefixed with SQLite's
        // query-plan command; column 3 of each plan row is its detail text.
        QVERIFY(plan.exec(QStringLiteral("explain query plan ") +
                          store::practiceSetSource({0, 1, 2, 3, 4}, QStringLiteral("Bar"))));
        QStringList steps;
        while (plan.next()) {
            steps << plan.value(3).toString();
        }
        // Searched through the index, not by reading the whole bank.
        QVERIFY2(steps.join(QLatin1Char(' ')).contains(QStringLiteral("USING INDEX")),
                 qPrintable(steps.join(' ')));
    }
    db.close();
    // Every copy of the handle is dropped before removeDatabase, which Qt needs to remove a
    // connection without warning that it is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
}

QTEST_MAIN(TestStore)
#include "tst_store.moc"
