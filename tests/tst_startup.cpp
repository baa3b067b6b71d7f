#include "fixture.h"

#include "platform/systemdirectory.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "store/contentinstall.h"
#include "store/results.h"
#include "ui/messagebox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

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

private:
    QStringList m_messages;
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
    MessageBox::setMessageHandler({});
    platform::setProgramDirectoryOverride({});
}

static QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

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
    QVERIFY(QFile::copy(delivered.databasePath(), m_delivered.path() + QStringLiteral("/content/system16")));
    QVERIFY(QFile::copy(delivered.systemFolder() + QStringLiteral("/q0001.png"),
                        m_delivered.path() + QStringLiteral("/content/q0001.png")));

    Fixture learner;
    QVERIFY(!QFile::exists(learner.databasePath()));
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QVERIFY(QFile::exists(learner.databasePath()));
    QVERIFY(QFile::exists(learner.systemFolder() + QStringLiteral("/q0001.png")));
    QVERIFY(!window->menuAction(QStringLiteral("mnuTimer"))->isChecked());
    QVERIFY(QDir(learner.systemFolder()).entryList({QStringLiteral("*.partial")}, QDir::Files).isEmpty());
}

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
    pending.write(QStringLiteral("35 : 12\t27\t2\t1\tقبول\n00 : 09\t10\t5\t15\tمردود\n").toUtf8());
    pending.close();
    auto window = startup::createMainWindow();
    QVERIFY(window);
    QCOMPARE(store::pendingResultCount(), 0);
    QCOMPARE(fixture
                 .queryValue(QStringLiteral("select group_concat(zamaneetmam||'/'||dorost||'/'||natije, '|') "
                                            "from (select * from tblNatayejeAzmoonha order by ID)"))
                 .toString(),
             QStringLiteral("35 : 12/27/قبول|00 : 09/10/مردود"));
    QVERIFY(m_messages.isEmpty());
}

void TestStartup::aBadDatabaseEndsTheProgramWithAFailure()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.exec({QStringLiteral("drop table tblsoalat")});
    QCOMPARE(startup::runProgram(), 1);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("tblsoalat")));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
