/*
 * Gives each test a private data folder and a small content database, then loads the program's
 * main window on it. The constructor points XDG_DATA_HOME at a temporary folder and makes the
 * system folder there, and the destructor puts the old value back, so the Fixture must outlive
 * every window and helper that reads that folder. Each database helper opens a connection under
 * one fixed name, uses it and removes it again, so no connection stays open between calls.
 * createDatabase must run before the row helpers, which insert into its tables.
 */
#include "fixture.h"

#include "contentdb.h"
#include "shell/mainwindow.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// The only connection name the helpers below use; it is added and removed on every call.
const QString FixtureConnection = QStringLiteral("fixture");
}

// The old value is read before the constructor body overwrites it, so the destructor can restore
// it.
Fixture::Fixture() : m_oldDataHome(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    // mkpath also makes missing parent folders and succeeds if the folder already exists.
    QDir().mkpath(systemFolder());
}

Fixture::~Fixture()
{
    qputenv("XDG_DATA_HOME", m_oldDataHome);
}

QString Fixture::systemFolder() const
{
    return m_dir.path() + QStringLiteral("/zelvar");
}

QString Fixture::databasePath() const
{
    return systemFolder() + QStringLiteral("/system16");
}

void Fixture::exec(const QStringList &statements)
{
    {
        // The inner block destroys the QSqlDatabase and QSqlQuery handles before removeDatabase,
        // which needs every handle to the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FixtureConnection);
        db.setDatabaseName(databasePath());
        // On failure QVERIFY2 marks the test failed and returns from exec at once, so no later
        // statement in the list runs.
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        // Each string is one statement; "begin" and "commit" may be passed as items of their own
        // to wrap the rest in a transaction.
        for (const QString &statement : statements) {
            QVERIFY2(query.exec(statement),
                     qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(FixtureConnection);
}

QVariant Fixture::queryValue(const QString &statement)
{
    // Stays invalid when the database does not open, the statement fails or it gives no row;
    // unlike exec, nothing here fails the test.
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FixtureConnection);
        db.setDatabaseName(databasePath());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement) && query.next()) {
                // Only the first column of the first row is returned.
                value = query.value(0);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(FixtureConnection);
    return value;
}

// Turns a value into an SQL literal: null or invalid gives null, a string is quoted with each
// single quote doubled (it's becomes 'it''s'), and anything else is its toString() text, so 1
// gives 1.
static QString sqlValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        return QStringLiteral("null");
    }
    if (value.typeId() == QMetaType::QString) {
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
    return value.toString();
}

void Fixture::createDatabase(const QVariant &music, const QVariant &namayesheSaat)
{
    // The schema statements come from the program's own content code, so the fixture's tables
    // match what the program reads.
    QStringList statements = content::schemaStatements();
    statements.append(QStringLiteral("insert into tblTanzimat (Music, NamayesheSaat) values (%1, %2)")
                          .arg(sqlValue(music), sqlValue(namayesheSaat)));
    exec(statements);
}

void Fixture::addQuestion(int id, const QString &topic, int gSahih, const QVariant &shekl)
{
    // Text columns are made from the id, so question 5 reads Q-5 with choices G1-5 to G4-5, and
    // tests can tell rows apart by them.
    exec({QStringLiteral(
              "insert into tblsoalat (id, noesoal, sooratesoal, G1, G2, G3, G4, G_Sahih, Shekl) values "
              "(%1, '%2', 'Q-%1', 'G1-%1', 'G2-%1', 'G3-%1', 'G4-%1', %3, %4)")
              .arg(id)
              .arg(topic)
              .arg(gSahih)
              .arg(sqlValue(shekl))});
}

void Fixture::addQuestionRange(int first, int last, const QString &topic)
{
    // The whole range runs in one transaction, one commit instead of one per row.
    QStringList statements{QStringLiteral("begin")};
    for (int id = first; id <= last; ++id) {
        statements.append(
            QStringLiteral("insert into tblsoalat (id, noesoal, sooratesoal, G1, G2, G3, G4, G_Sahih, "
                           "Shekl) values (%1, '%2', 'Q-%1', 'G1-%1', 'G2-%1', 'G3-%1', 'G4-%1', %3, null)")
                .arg(id)
                .arg(topic)
                .arg(id % 4 + 1));
    }
    statements.append(QStringLiteral("commit"));
    exec(statements);
}

void Fixture::addPage(int topic, int page, const QString &title, const QString &text, const QVariant &image)
{
    // Title, text and picture go through sqlValue, so they may hold quotes or be null; topic and
    // page are plain numbers.
    exec({QStringLiteral("insert into tblAmoozesh (id, page, Onvan, Matn, Image) values (%1, %2, %3, %4, %5)")
              .arg(topic)
              .arg(page)
              .arg(sqlValue(title), sqlValue(text), sqlValue(image))});
}

void Fixture::writePicture(const QString &name, const QColor &color, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // A failed save fails the test; the file lies beside the database, under the given name.
    QVERIFY(image.save(systemFolder() + QLatin1Char('/') + name, "PNG"));
}

std::unique_ptr<MainWindow> loadSeededMainWindow(quint32 seed, QString *error)
{
    auto window = std::make_unique<MainWindow>();
    // On failure load fills error with the reason; the window is destroyed with its pointer and
    // null is returned.
    if (!window->load(error)) {
        return nullptr;
    }
    // Set after load, so the seed governs the draws and shuffles the test triggers from here on.
    window->examSession().random().setFixed(true);
    window->examSession().random().seed(seed);
    return window;
}
