/*
 * Qt Test cases for program start: startup::createMainWindow and runProgram run against damaged,
 * locked or missing databases, the first-start copy of delivered content from the program folder
 * into the learner's data folder, and the writing of results left in a .pending file. init
 * captures every MessageBox text in m_messages and points the program directory at m_delivered;
 * cleanup clears the write fault, the handler and the override. Each failing start must yield
 * exactly one message naming the database path and its cause. store::setWriteFaultForTesting slows
 * or fails writes to provoke overlapping copies and a full disk.
 */
#include "fixture.h"

#include "platform/systemdirectory.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "store/contentinstall.h"
#include "store/results.h"
#include "store/safefile.h"
#include "ui/messagebox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <array>
#include <cerrno>
#include <thread>

// Registers store::Cause so it can serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(store::Cause)

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void badDatabasesStopWithOneClearMessage_data();
    void badDatabasesStopWithOneClearMessage();
    void nullSettingsStartAsFalse();
    void firstStartInstallsTheDeliveredContent();
    void installationNeverOverwritesAFile();
    void resultsKeptFromAnEarlierRunAreWrittenAtStart();
    void aBadDatabaseEndsTheProgramWithAFailure();
    void twoFirstStartsAtOnceInstallOnce();
    void eachCauseHasItsOwnMessage_data();
    void eachCauseHasItsOwnMessage();

private:
    // Delivered content with the database and a few pictures in the program folder's content.
    void deliverContent(int pictures);

    QStringList m_messages;
    // Serves as the program folder for every case of this object. Its content subfolder persists
    // between cases unless a case removes it, as deliverContent and eachCauseHasItsOwnMessage do.
    QTemporaryDir m_delivered;
};

void TestStartup::init()
{
    m_messages.clear();
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
    platform::setProgramDirectoryOverride(m_delivered.path());
}

void TestStartup::cleanup()
{
    store::setWriteFaultForTesting({});
    MessageBox::setMessageHandler({});
    platform::setProgramDirectoryOverride({});
}

// SHA-256 of the whole file, or an empty array when it cannot be opened, so two absent files
// compare equal.
static QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each row names a damage: "none" leaves no database, "text" writes plain text in its place, and
// anything else is run as SQL on a freshly created database. expectedWords must appear in the
// single message.
void TestStartup::badDatabasesStopWithOneClearMessage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expectedWords");
    QTest::newRow("missing file") << "none"
                                  << "پیدا نشد";
    QTest::newRow("not a database") << "text"
                                    << "پایگاه داده برنامه نیست";
    QTest::newRow("missing table") << "drop table tblsoalat"
                                   << "tblsoalat";
    QTest::newRow("missing results table") << "drop table tblNatayejeAzmoonha"
                                           << "tblNatayejeAzmoonha";
    QTest::newRow("missing field") << "alter table tblTanzimat rename column NamayesheSaat to Other"
                                   << "NamayesheSaat";
    QTest::newRow("empty settings") << "delete from tblTanzimat"
                                    << "هیچ سطری ندارد";
}

void TestStartup::badDatabasesStopWithOneClearMessage()
{
    QFETCH(QString, damage);
    QFETCH(QString, expectedWords);
    Fixture fixture;
    if (damage == QLatin1String("text")) {
        QFile file(fixture.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain words, no tables");
    } else if (damage != QLatin1String("none")) {
        fixture.createDatabase();
        fixture.exec({damage});
    }
    // Hashed before the start, so the last check proves a failing start leaves the file exactly as
    // it was, including when it is absent.
    const QByteArray before = digest(fixture.databasePath());
    auto window = startup::createMainWindow();
    QVERIFY(!window);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(fixture.databasePath()), qPrintable(m_messages.first()));
    QVERIFY2(m_messages.first().contains(expectedWords), qPrintable(m_messages.first()));
    QCOMPARE(digest(fixture.databasePath()), before);
}

void TestStartup::nullSettingsStartAsFalse()
{
    Fixture fixture;
    // Two null integer QVariants go to createDatabase; the start must succeed without a message
    // and show mnuTimer and mnuMusic unchecked.
    fixture.createDatabase(QVariant(QMetaType(QMetaType::Int)), QVariant(QMetaType(QMetaType::Int)));
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!window->menuAction(QStringLiteral("mnuTimer"))->isChecked());
    QVERIFY(!window->menuAction(QStringLiteral("mnuMusic"))->isChecked());
}

void TestStartup::firstStartInstallsTheDeliveredContent()
{
    Fixture delivered;
    delivered.createDatabase(1, 0);
    delivered.writePicture(QStringLiteral("q0001.png"), Qt::red);
    QDir().mkpath(m_delivered.path() + QStringLiteral("/content"));
    // The delivered database lies in content under the name system16, with the pictures beside it.
    QVERIFY(QFile::copy(delivered.databasePath(), m_delivered.path() + QStringLiteral("/content/system16")));
    QVERIFY(QFile::copy(delivered.systemFolder() + QStringLiteral("/q0001.png"),
                        m_delivered.path() + QStringLiteral("/content/q0001.png")));

    Fixture learner;
    // The learner's database must not exist yet, so the start below is a first start.
    QVERIFY(!QFile::exists(learner.databasePath()));
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QVERIFY(QFile::exists(learner.databasePath()));
    QVERIFY(QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png")));
    QVERIFY(!window->menuAction(QStringLiteral("mnuTimer"))->isChecked());
    // No *.partial file may remain after the copy.
    QVERIFY(QDir(learner.systemFolder()).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty());
}

// The learner's own blue a.png survives an install that carries a red a.png, while the absent
// database is copied. A second install after a settings change leaves the changed database alone.
void TestStartup::installationNeverOverwritesAFile()
{
    Fixture delivered;
    delivered.createDatabase();
    delivered.writePicture(QStringLiteral("a.png"), Qt::red);
    Fixture learner;
    learner.writePicture(QStringLiteral("a.png"), Qt::blue);
    const QByteArray ownPicture = digest(learner.systemFolder() + QStringLiteral("/a.png"));
    QString error;
    QVERIFY2(store::installContent(delivered.systemFolder(), learner.systemFolder(), &error),
             qPrintable(error));
    QCOMPARE(digest(learner.systemFolder() + QStringLiteral("/a.png")), ownPicture);
    QCOMPARE(digest(learner.databasePath()), digest(delivered.databasePath()));

    learner.exec({QStringLiteral("update tblTanzimat set Music = 0")});
    const QByteArray changed = digest(learner.databasePath());
    QVERIFY(store::installContent(delivered.systemFolder(), learner.systemFolder(), &error));
    QCOMPARE(digest(learner.databasePath()), changed);
}

void TestStartup::resultsKeptFromAnEarlierRunAreWrittenAtStart()
{
    Fixture fixture;
    fixture.createDatabase();
    // An earlier run graded two exams the database did not take then.
    QFile pending(fixture.databasePath() + QStringLiteral(".pending"));
    QVERIFY(pending.open(QIODevice::WriteOnly));
    // Each line holds tab-separated fields; the query below checks the first, second and fifth
    // fields of each line, in file order.
    pending.write(QStringLiteral("35 : 12\t27\t2\t1\tقبول\n00 : 09\t10\t5\t15\tمردود\n").toUtf8());
    pending.close();
    auto window = startup::createMainWindow();
    QVERIFY(window);
    // Zero afterwards means both lines were taken from the pending store.
    QCOMPARE(store::pendingResultCount(), 0);
    QCOMPARE(
        fixture
            .queryValue(QStringLiteral(
                "select group_concat(zamaneetmam||'/'||dorost||'/'||natije, '|') from (select * from tblNatayejeAzmoonha order by ID)"))
            .toString(),
        QStringLiteral("35 : 12/27/قبول|00 : 09/10/مردود"));
    QVERIFY(m_messages.isEmpty());
}

void TestStartup::aBadDatabaseEndsTheProgramWithAFailure()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.exec({QStringLiteral("drop table tblsoalat")});
    // runProgram returns exit status 1 for the failed start, after exactly one message.
    QCOMPARE(startup::runProgram(), 1);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("tblsoalat")));
}

// Rebuilds the content folder from a new fixture: the database as system16 plus pictures from
// q0001.png up, so 3 gives q0001 to q0003. Removing the folder first drops files left by earlier
// cases.
void TestStartup::deliverContent(int pictures)
{
    Fixture delivered;
    delivered.createDatabase(1, 0);
    const QString content = m_delivered.path() + QStringLiteral("/content");
    QDir(content).removeRecursively();
    QDir().mkpath(content);
    QVERIFY(QFile::copy(delivered.databasePath(), content + QStringLiteral("/system16")));
    for (int i = 1; i <= pictures; ++i) {
        // Four-digit, zero-padded decimal: 12 becomes q0012.png.
        const QString name = QStringLiteral("q%1.png").arg(i, 4, 10, QLatin1Char('0'));
        delivered.writePicture(name, Qt::red);
        QVERIFY(QFile::copy(delivered.systemFolder() + QLatin1Char('/') + name,
                            content + QLatin1Char('/') + name));
    }
}

// Two threads install into the same empty learner folder at once. Both must succeed and see the
// database on return, which must match the delivered bytes. All 20 pictures must arrive, and no
// .partial or .lock file may remain.
void TestStartup::twoFirstStartsAtOnceInstallOnce()
{
    deliverContent(20);
    const QString content = m_delivered.path() + QStringLiteral("/content");
    Fixture learner;
    // Every write a little slow, so that the two copies overlap.
    store::setWriteFaultForTesting([](const QString &) {
        QThread::msleep(2);
        // Returning 0 injects no error, only the 2 ms delay.
        return 0;
    });
    struct Start
    {
        bool installed = false;
        bool databaseThereOnReturn = false;
        QString error;
    };
    // Each thread writes only its own Start, and both are joined before any Start is read.
    std::array<Start, 2> starts;
    auto install = [&](Start *start) {
        start->installed = store::installContent(content, learner.systemFolder(), &start->error);
        start->databaseThereOnReturn = QFile::exists(learner.databasePath());
    };
    std::thread first(install, &starts[0]);
    std::thread second(install, &starts[1]);
    first.join();
    second.join();
    for (const Start &start : starts) {
        QVERIFY2(start.installed, qPrintable(start.error));
        // The copy that lost waited for the database the other one placed.
        QVERIFY(start.databaseThereOnReturn);
    }
    QCOMPARE(digest(learner.databasePath()), digest(content + QStringLiteral("/system16")));
    QCOMPARE(QDir(learner.systemFolder()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 20);
    const QStringList leftovers =
        QDir(learner.systemFolder())
            .entryList({QStringLiteral("*.partial"), QStringLiteral("*.lock")}, QDir::Files);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(QLatin1Char(' '))));
}

// Each situation is paired with the one cause whose text must appear in the message.
void TestStartup::eachCauseHasItsOwnMessage_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<store::Cause>("cause");
    QTest::newRow("database locked by another program") << "locked" << store::Cause::Locked;
    QTest::newRow("data folder under a file") << "file in the way" << store::Cause::FolderUnusable;
    QTest::newRow("disk full at the first start") << "full" << store::Cause::DiskFull;
    QTest::newRow("database missing") << "missing" << store::Cause::Missing;
    QTest::newRow("not a database") << "text" << store::Cause::NotADatabase;
}

void TestStartup::eachCauseHasItsOwnMessage()
{
    QFETCH(QString, situation);
    QFETCH(store::Cause, cause);
    Fixture fixture;
    QString path = fixture.databasePath();
    // Clears content left by earlier cases, so the "missing" and "text" rows cannot be satisfied
    // by a first-start copy.
    QDir(m_delivered.path() + QStringLiteral("/content")).removeRecursively();
    std::unique_ptr<QSqlDatabase> holder;
    const QString holderName = QStringLiteral("holder");
    if (situation == QLatin1String("locked")) {
        fixture.createDatabase();
        holder =
            std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName));
        holder->setDatabaseName(path);
        QVERIFY(holder->open());
        // An exclusive transaction on a second connection keeps the database locked while the
        // start runs.
        QVERIFY(QSqlQuery(*holder).exec(QStringLiteral("begin exclusive")));
    } else if (situation == QLatin1String("file in the way")) {
        const QString file = fixture.root() + QStringLiteral("/plain-file");
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // The data home points at a plain file, so no folder can be made under it; path becomes
        // the database path that the message must name.
        qputenv("XDG_DATA_HOME", file.toUtf8());
        path = file + QStringLiteral("/zelvar/system16");
        deliverContent(1);
    } else if (situation == QLatin1String("full")) {
        deliverContent(1);
        // Every write fails with ENOSPC, as on a full disk.
        store::setWriteFaultForTesting([](const QString &) { return ENOSPC; });
    } else if (situation == QLatin1String("text")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain words, no tables");
    }
    auto window = startup::createMainWindow();
    // The lock is released only after the start, and the connection is removed by name, so a later
    // row can add "holder" again.
    if (holder) {
        QSqlQuery(*holder).exec(QStringLiteral("rollback"));
        holder->close();
        holder.reset();
        QSqlDatabase::removeDatabase(holderName);
    }
    QVERIFY(!window);
    QCOMPARE(m_messages.size(), 1);
    const QString &message = m_messages.first();
    QVERIFY2(message.contains(store::causeText(cause)), qPrintable(message));
    // The path reads left to right inside the right-to-left text.
    QVERIFY2(message.contains(QChar(0x2066) + path + QChar(0x2069)), qPrintable(message));
    // The texts of all the other causes must be absent, so each cause's text identifies it alone.
    for (store::Cause other : {store::Cause::Locked, store::Cause::FolderUnusable, store::Cause::DiskFull,
                               store::Cause::Missing, store::Cause::NotADatabase}) {
        QVERIFY(other == cause || !message.contains(store::causeText(other)));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
