/*
 * Tests the command line and the single-instance behaviour, both on the built program and through
 * platform::SingleInstance directly. initTestCase finds the executable from ZELVAR_PROGRAM_FOLDER
 * and points XDG_RUNTIME_DIR at a temporary folder, so sockets and locks are created there.
 * ProgramRun starts the program on a learner data folder and a runtime folder and reads its log;
 * the tests use it to check that a second start on the same folder exits and asks the first to
 * come forward, that different folders run side by side, and that a killed program does not block
 * the next start. sendToSocket connects as a separate client would, to check which bytes raise the
 * window.
 */
#include "programrun.h"

#include "platform/singleinstance.h"
#include "ui/bringtofront.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Sends bytes to the socket at path as another process on the machine could; false when nothing
// listens there.
bool sendToSocket(const QString &path, const QByteArray &bytes)
{
    // Value-initialised, so sun_path holds zeros past the copied name and the name ends in a NUL.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Returns true only when the connection succeeds and a single send writes every byte;
    // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
    const bool sent =
        ::connect(connection, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    ::close(connection);
    return sent;
}
} // namespace

// The command line and the one running program per learner folder, tried on the built program.
class TestInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void informationOptionsNeedNoDisplay_data();
    void informationOptionsNeedNoDisplay();
    void unknownArgumentsStartTheProgram();
    void secondStartOnOneFolderRaisesTheFirstAndLeaves();
    void startsOnTwoFoldersRunSideBySide();
    void aCrashedProgramDoesNotBlockTheNextStart();
    void socketPathDependsOnlyOnTheFolder_data();
    void socketPathDependsOnlyOnTheFolder();
    void aSecondClaimInOneProcessAsksTheFirstToComeForward();
    void onlyTheLearnerReachesTheSocketAndOnlyTheRequestRaises();
    void bringToFrontRestoresAMinimisedMaximisedWindow();

private:
    // Full path of the built executable, set in initTestCase.
    QString m_program;
    // Runtime folder shared by most runs in this test case, so their sockets can find one another.
    QTemporaryDir m_runtime;
};

void TestInstance::initTestCase()
{
    m_program = qEnvironmentVariable("ZELVAR_PROGRAM_FOLDER") + QStringLiteral("/zelvar");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    QVERIFY(m_runtime.isValid());
    // Set for this process, so SingleInstance::socketPath points inside m_runtime; the socket path
    // test checks exactly that.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestInstance::informationOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("expectedParts");
    QTest::addColumn<bool>("wholeOutput");
    // ZELVAR_VERSION is joined to the literal at compile time, so the expected line is "zelvar "
    // followed by the version and a newline.
    const QString version = QStringLiteral("zelvar " ZELVAR_VERSION "\n");
    QTest::newRow("--version") << "--version" << QStringList{version} << true;
    QTest::newRow("-v") << "-v" << QStringList{version} << true;
    // The usage line names the program by the path it was started with.
    const QStringList help{QStringLiteral("Usage: ") + m_program, QStringLiteral("-h, --help"),
                           QStringLiteral("-v, --version"), QStringLiteral("نرم افزار آموزش آزمون زلوار")};
    QTest::newRow("--help") << "--help" << help << false;
    QTest::newRow("-h") << "-h" << help << false;
    // A Qt option is not read as the one-letter options it spells (-s -t -y -l -e -s -h ...).
    QTest::newRow("Qt option first") << "-stylesheet none.qss --version" << QStringList{version} << true;
}

void TestInstance::informationOptionsNeedNoDisplay()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, expectedParts);
    QFETCH(bool, wholeOutput);
    QProcess process;
    // A display platform with no display: creating the application would abort the program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With no display and xcb forced, the program can pass only if it prints and exits before
    // creating its application.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(m_program, arguments.split(QLatin1Char(' ')));
    // Waits up to 30 seconds for the program to exit.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    // Version rows must match the output exactly; help rows only need to contain each part.
    if (wholeOutput) {
        QCOMPARE(output, expectedParts.join(QString()));
    }
    for (const QString &expected : expectedParts) {
        QVERIFY2(output.contains(expected), qPrintable(output));
    }
}

void TestInstance::unknownArgumentsStartTheProgram()
{
    QTemporaryDir data;
    ProgramRun run(m_program, data.path(), m_runtime.path());
    // Unknown options and stray words are ignored, and the program still paints its first frame.
    run.start({QStringLiteral("--no-such-option"), QStringLiteral("stray")});
    QVERIFY2(run.waitForFirstFrame(), qPrintable(run.log()));
}

void TestInstance::secondStartOnOneFolderRaisesTheFirstAndLeaves()
{
    QTemporaryDir data;
    ProgramRun first(m_program, data.path(), m_runtime.path());
    first.start();
    QVERIFY2(first.waitForFirstFrame(), qPrintable(first.log()));

    ProgramRun second(m_program, data.path(), m_runtime.path());
    second.start();
    // The second program exits with code 0 and never paints, while the first stays running and
    // logs that it was asked to come forward.
    QVERIFY2(second.waitForExit(), "a second program runs on the same learner folder");
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY(!second.log().contains(QLatin1String("first frame painted")));
    QVERIFY(first.isRunning());
    QTRY_VERIFY2(first.log().contains(QLatin1String("asked this program to come forward")),
                 qPrintable(first.log()));
}

void TestInstance::startsOnTwoFoldersRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    ProgramRun first(m_program, one.path(), m_runtime.path());
    ProgramRun second(m_program, two.path(), m_runtime.path());
    first.start();
    QVERIFY2(first.waitForFirstFrame(), qPrintable(first.log()));
    second.start();
    QVERIFY2(second.waitForFirstFrame(), qPrintable(second.log()));
    // Two folders give two sockets, so the second start paints too and the first keeps running.
    QVERIFY(first.isRunning());
}

void TestInstance::aCrashedProgramDoesNotBlockTheNextStart()
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    ProgramRun crashed(m_program, data.path(), runtime.path());
    crashed.start();
    QVERIFY2(crashed.waitForFirstFrame(), qPrintable(crashed.log()));
    // The kill leaves a socket and a lock matching zelvar-*; QDir::System is needed to list the
    // socket file.
    crashed.kill();
    // Its socket and lock are still there, as after a real crash.
    QCOMPARE(QDir(runtime.path()).entryList({QStringLiteral("zelvar-*")}, QDir::System | QDir::Files).size(),
             2);

    ProgramRun next(m_program, data.path(), runtime.path());
    next.start();
    // The next start must take over the stale socket and lock rather than treat them as a running
    // program.
    QVERIFY2(next.waitForFirstFrame(), qPrintable(next.log()));
    // And the program that took over answers a later start.
    ProgramRun later(m_program, data.path(), runtime.path());
    later.start();
    QVERIFY(later.waitForExit());
    QTRY_VERIFY(next.log().contains(QLatin1String("asked this program to come forward")));
}

void TestInstance::socketPathDependsOnlyOnTheFolder_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");
    // A trailing separator or a ".." step names the same folder and must give the same socket
    // path.
    QTest::newRow("identical") << "/home/a/.local/share/zelvar"
                               << "/home/a/.local/share/zelvar" << true;
    QTest::newRow("trailing separator") << "/home/a/.local/share/zelvar"
                                        << "/home/a/.local/share/zelvar/" << true;
    QTest::newRow("dot-dot") << "/home/a/.local/share/zelvar"
                             << "/home/a/x/../.local/share/zelvar" << true;
    // Another user's folder, or a folder differing only in case, must give a different path.
    QTest::newRow("another learner") << "/home/a/.local/share/zelvar"
                                     << "/home/b/.local/share/zelvar" << false;
    QTest::newRow("differs in case") << "/home/a/.local/share/zelvar"
                                     << "/home/A/.local/share/zelvar" << false;
}

void TestInstance::socketPathDependsOnlyOnTheFolder()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, same);
    const QString path = platform::SingleInstance::socketPath(one);
    // Every socket path lies directly in the runtime folder set in initTestCase.
    QCOMPARE(QFileInfo(path).absolutePath(), m_runtime.path());
    QCOMPARE(path == platform::SingleInstance::socketPath(other), same);
}

void TestInstance::aSecondClaimInOneProcessAsksTheFirstToComeForward()
{
    QTemporaryDir data;
    platform::SingleInstance first(data.path());
    QSignalSpy raised(&first, &platform::SingleInstance::activationRequested);
    // The first claim succeeds; a second claim on the same folder fails, and the first emits
    // activationRequested exactly once.
    QVERIFY(first.claim());

    platform::SingleInstance second(data.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(raised.count(), 1);

    QTemporaryDir otherData;
    platform::SingleInstance elsewhere(otherData.path());
    // A claim on another folder succeeds while the first is still held.
    QVERIFY(elsewhere.claim());
}

void TestInstance::onlyTheLearnerReachesTheSocketAndOnlyTheRequestRaises()
{
    QTemporaryDir data;
    const QString path = platform::SingleInstance::socketPath(data.path());
    {
        // Scoped so that the instance is destroyed before the checks after the block.
        platform::SingleInstance running(data.path());
        QSignalSpy raised(&running, &platform::SingleInstance::activationRequested);
        QVERIFY(running.claim());
        // Other users of the machine can neither raise nor probe the learner's program.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // None of the group or other bits may be set on the socket file.
        QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());

        // A stranger's bytes, sent whole or cut short, raise nothing; the request after them does.
        QVERIFY(sendToSocket(path, "hello\n"));
        // The first three messages must not raise the window; only the last one, which is exactly
        // "come-forward\n", should.
        QVERIFY(sendToSocket(path, "come-for"));
        QVERIFY(sendToSocket(path, QByteArray(1000, 'x') + "come-forward\n"));
        QVERIFY(sendToSocket(path, "come-forward\n"));
        // All four are read in the same turn of the event loop: a stranger that raised would make it 2.
        QTRY_COMPARE(raised.count(), 1);
    }
    // A program that ends takes its socket with it.
    QVERIFY(!QFileInfo::exists(path));
    // With the file gone, a connection can no longer be made and sendToSocket returns false.
    QVERIFY(!sendToSocket(path, "come-forward\n"));
}

void TestInstance::bringToFrontRestoresAMinimisedMaximisedWindow()
{
    QWidget window;
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());

    // The offscreen platform cannot stack windows; the state is what a learner sees change.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    // Expects that warning exactly once, then brings the window back from minimised to the
    // maximised state it had before.
    bringToFront(&window);
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isMaximized());
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestInstance)
#include "tst_instance.moc"
