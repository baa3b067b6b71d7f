/*
 * Tests the music feature at three levels: raw commands sent to the machine's media system, the
 * mdlMusic module that drives one device under the alias MP3Play, and the main window's music menu
 * with its stored setting. initTestCase builds the shared files once. These are a copy of the
 * source MP3 in a program folder whose path holds blanks and the word "type", and a plain-text
 * file named with .mp3. Before each test, init routes mdlMusic's commands through a recording
 * sender, collects message-box texts instead of showing them, and points the program directory at
 * that folder. cleanup undoes all three and closes the song, other and MP3Play aliases, so the
 * tests share no open device.
 */
#include "fixture.h"

#include "music/musicplayer.h"
#include "platform/mediacommands.h"
#include "platform/systemdirectory.h"
#include "shell/mainwindow.h"
#include "store/recordset.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using platform::MediaError;
using platform::sendMediaCommand;

namespace {
// Turns an error into the int that sendMediaCommand returns, so it can be compared with that
// result and stored in an int data column.
int code(MediaError error)
{
    return static_cast<int>(error);
}

// Sends "status <alias> <item>" and returns the reply text on result 0. On a failure it returns
// "error N" instead, so a failed query never equals an expected mode such as "playing".
QString status(const QString &alias, const QString &item)
{
    QString text;
    const int result = sendMediaCommand(QStringLiteral("status %1 %2").arg(alias, item), &text);
    return result == 0 ? text : QStringLiteral("error %1").arg(result);
}

// A failed status gives "error N", which toLongLong reads as 0. A position wait on a device that
// is not open therefore keeps failing until it times out.
qint64 position(const QString &alias)
{
    return status(alias, QStringLiteral("position")).toLongLong();
}

// The path is inserted unquoted. With m_programFolder it holds blanks and the word "type" ahead of
// the real type keyword.
QString openCommand(const QString &path, const QString &alias)
{
    return QStringLiteral("open ") + path + QStringLiteral(" type MPEGVideo Alias ") + alias;
}

// The three menu states that checkMenuState tells apart by the music item's check mark and the
// pause and resume items' enabled flags.
enum class MenuState
{
    Off,
    Playing,
    Paused
};
} // namespace

// Each slot is one Qt Test case. init and cleanup wrap every case, and the helpers below read the
// lists that the recording sender fills.
class TestMusic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // The command layer, on this machine's media system.
    void openPlayPauseResumeStopClose();
    void commandErrors_data();
    void commandErrors();
    void secondOpenOfAnAliasFails();
    void failedOpenLeavesTheAliasFree();
    void soundWithoutATagOpens();

    // The module mdlMusic.
    void playMusicOpensThenPlays();
    void withoutTheFileNothingIsOpened();
    void failedOpenStopsAndCloses();
    void playAfterPauseClosesTheDevice();
    void longOpenCommandIsCut();

    // The main window's music hooks and menu.
    void aCommandBeforeTheDeferredStartKeepsTheOrder();
    void startUpFollowsTheSetting_data();
    void startUpFollowsTheSetting();
    void menuStateMachine();
    void toggleTwiceRestartsAndStoresTrue();
    void settingSurvivesARestart();
    void shutDownStopsTheMusic();
    void settingThatCannotBeStoredWarnsOnce();

private:
    void checkMenuState(MainWindow &window, MenuState state);
    QStringList takeCommands();

    // Holds every file and folder the tests create; it is removed with the test object.
    QTemporaryDir m_dir;
    QString m_musicSource;
    QString m_programFolder; // a folder whose path holds blanks and the word "type"
    // Path of the text file named .mp3, used where an open must fail to decode.
    QString m_textAsMp3;
    // Parallel with m_results: the sender appends to both, and init and takeCommands clear both,
    // so index i of one belongs to index i of the other.
    QStringList m_commands;
    QList<int> m_results;
    // Texts passed to the message handler; the tests count them to check which paths warn.
    QStringList m_messages;
};

void TestMusic::initTestCase()
{
    fonts::install();
    // The source MP3 path comes from a build-time macro; the run stops at once if that file is
    // missing.
    m_musicSource = QStringLiteral(ZELVAR_MUSIC_SOURCE);
    QVERIFY2(QFileInfo::exists(m_musicSource), qPrintable(m_musicSource));
    QVERIFY(m_dir.isValid());
    m_programFolder = m_dir.path() + QStringLiteral("/program folder of type music");
    QVERIFY(QDir().mkpath(m_programFolder));
    // Copied as Music.mp3, the name that mdlMusic::musicFilePath resolves to in the program
    // directory.
    QVERIFY(QFile::copy(m_musicSource, m_programFolder + QStringLiteral("/Music.mp3")));
    m_textAsMp3 = m_dir.path() + QStringLiteral("/notes.mp3");
    QFile text(m_textAsMp3);
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 200 copies of a 42-byte line make 8400 bytes of text and no audio frames.
    text.write(QByteArray("These are lines of plain text, not sound.\n").repeated(200));
}

void TestMusic::init()
{
    m_commands.clear();
    m_results.clear();
    m_messages.clear();
    // Every command still reaches the real layer; the test only watches them.
    mdlMusic::setCommandSender([this](const QString &command) {
        // The command is sent first and then recorded with its result, so the two lists stay
        // aligned.
        const int result = sendMediaCommand(command);
        m_commands.append(command);
        m_results.append(result);
        return result;
    });
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
    // From here on, the program directory resolves to the folder with blanks and "type" in its
    // path.
    platform::setProgramDirectoryOverride(m_programFolder);
}

void TestMusic::cleanup()
{
    mdlMusic::setCommandSender({});
    MessageBox::setMessageHandler({});
    platform::setProgramDirectoryOverride({});
    // No test leaves a device open for the next one.
    for (const char *alias : {"MP3Play", "song", "other"}) {
        sendMediaCommand(QStringLiteral("close %1").arg(QLatin1String(alias)));
    }
}

// Returns the commands seen so far and clears both lists, so the next assertion sees only commands
// sent after this call. The results are dropped.
QStringList TestMusic::takeCommands()
{
    const QStringList commands = m_commands;
    m_commands.clear();
    m_results.clear();
    return commands;
}

// Playing means checked, pause enabled and resume disabled. Paused means checked, pause disabled
// and resume enabled. Off means unchecked with both disabled.
void TestMusic::checkMenuState(MainWindow &window, MenuState state)
{
    QCOMPARE(window.menuAction(QStringLiteral("mnuMusic"))->isChecked(), state != MenuState::Off);
    QCOMPARE(window.menuAction(QStringLiteral("mnuPause"))->isEnabled(), state == MenuState::Playing);
    QCOMPARE(window.menuAction(QStringLiteral("mnuResume"))->isEnabled(), state == MenuState::Paused);
}

void TestMusic::openPlayPauseResumeStopClose()
{
    const QString path = m_programFolder + QStringLiteral("/Music.mp3");
    QCOMPARE(sendMediaCommand(openCommand(path, QStringLiteral("song"))), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("stopped"));
    const qint64 length = status(QStringLiteral("song"), QStringLiteral("length")).toLongLong();
    // The length must lie strictly between 60000 and 180000; on failure the value is printed.
    QVERIFY2(length > 60000 && length < 180000, qPrintable(QString::number(length)));

    QCOMPARE(sendMediaCommand(QStringLiteral("play song")), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("playing"));
    QTRY_VERIFY(position(QStringLiteral("song")) > 400);

    // The alias is written in upper case here, and the status query in lower case then reads
    // "paused", so aliases match without regard to case.
    QCOMPARE(sendMediaCommand(QStringLiteral("pause SONG")), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("paused"));
    const qint64 pausedAt = position(QStringLiteral("song"));
    QTest::qWait(300);
    // After a 300 ms wait the position may have moved by less than 100, so the pause really holds
    // it.
    QVERIFY(position(QStringLiteral("song")) - pausedAt < 100);

    QCOMPARE(sendMediaCommand(QStringLiteral("resume song")), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("playing"));
    // Playback must go past the paused point by more than the 300 waited above.
    QTRY_VERIFY(position(QStringLiteral("song")) > pausedAt + 300);
    const qint64 before = position(QStringLiteral("song"));

    QCOMPARE(sendMediaCommand(QStringLiteral("stop song")), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("stopped"));
    // Play starts from the beginning, not from where the music stopped.
    QCOMPARE(sendMediaCommand(QStringLiteral("play song")), 0);
    QVERIFY(position(QStringLiteral("song")) < before);

    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), 0);
    // The second close fails and so does the status query, which shows the first close released
    // the alias.
    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), code(MediaError::AliasNotOpen));
    QCOMPARE(sendMediaCommand(QStringLiteral("status song mode")), code(MediaError::AliasNotOpen));
}

void TestMusic::commandErrors_data()
{
    // Each row pairs a command with the error it must return.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("expected");
    // %MUSIC%, %TEXT% and %DIR% stand for a real MP3 file, a text file named .mp3 and a folder.
    // clang-format off
    QTest::newRow("missing file") << "open %DIR%/none.mp3 type MPEGVideo Alias song" << code(MediaError::FileNotFound);
    QTest::newRow("folder") << "open %DIR% type MPEGVideo Alias song" << code(MediaError::FileNotFound);
    QTest::newRow("text named .mp3") << "open %TEXT% type MPEGVideo Alias song" << code(MediaError::CannotDecode);
    // The text file is not decoded here: the missing type keyword is rejected as bad parameters
    // first.
    QTest::newRow("open without type") << "open %TEXT% Alias song" << code(MediaError::BadParameters);
    QTest::newRow("open without alias") << "open %MUSIC% type MPEGVideo" << code(MediaError::BadParameters);
    // A real MP3 opened with a device type other than MPEGVideo is refused as unsupported.
    QTest::newRow("other device type") << "open %MUSIC% type WaveAudio Alias song" << code(MediaError::UnsupportedType);
    QTest::newRow("play unopened") << "play song" << code(MediaError::AliasNotOpen);
    QTest::newRow("pause unopened") << "pause song" << code(MediaError::AliasNotOpen);
    QTest::newRow("resume unopened") << "resume song" << code(MediaError::AliasNotOpen);
    QTest::newRow("stop unopened") << "stop song" << code(MediaError::AliasNotOpen);
    QTest::newRow("close unopened") << "close song" << code(MediaError::AliasNotOpen);
    QTest::newRow("play without alias") << "play" << code(MediaError::BadParameters);
    QTest::newRow("unknown command") << "rewind song" << code(MediaError::UnknownCommand);
    // A command of blanks only counts as an unknown command.
    QTest::newRow("empty command") << "   " << code(MediaError::UnknownCommand);
    // clang-format on
}

void TestMusic::commandErrors()
{
    QFETCH(QString, command);
    QFETCH(int, expected);
    // The placeholders are filled from paths known only once initTestCase has run.
    command.replace(QStringLiteral("%MUSIC%"), m_programFolder + QStringLiteral("/Music.mp3"));
    command.replace(QStringLiteral("%TEXT%"), m_textAsMp3);
    command.replace(QStringLiteral("%DIR%"), m_programFolder);
    QCOMPARE(sendMediaCommand(command), expected);
    // A failed open leaves nothing open under the alias.
    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), code(MediaError::AliasNotOpen));
}

void TestMusic::secondOpenOfAnAliasFails()
{
    const QString path = m_programFolder + QStringLiteral("/Music.mp3");
    QCOMPARE(sendMediaCommand(openCommand(path, QStringLiteral("song"))), 0);
    // "Song" differs from "song" only in case, yet counts as the same alias and is refused as in
    // use.
    QCOMPARE(sendMediaCommand(openCommand(path, QStringLiteral("Song"))), code(MediaError::AliasInUse));
    // The first device is untouched, and another alias may open the same file.
    QCOMPARE(sendMediaCommand(QStringLiteral("play song")), 0);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("playing"));
    QCOMPARE(sendMediaCommand(openCommand(path, QStringLiteral("other"))), 0);
    QCOMPARE(sendMediaCommand(QStringLiteral("close other")), 0);
    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), 0);
}

void TestMusic::failedOpenLeavesTheAliasFree()
{
    // The open fails at decoding; the second open below then succeeds under the same alias.
    QCOMPARE(sendMediaCommand(openCommand(m_textAsMp3, QStringLiteral("song"))),
             code(MediaError::CannotDecode));
    QCOMPARE(
        sendMediaCommand(openCommand(m_programFolder + QStringLiteral("/Music.mp3"), QStringLiteral("song"))),
        0);
    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), 0);
}

void TestMusic::soundWithoutATagOpens()
{
    // The same music without its leading ID3 tag: the open knows it by its MPEG audio frames.
    QFile source(m_musicSource);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // The source must start with an ID3v2 tag, or the tag arithmetic below would cut audio.
    QVERIFY(bytes.startsWith("ID3"));
    const auto size = [&bytes](int i) {
        // Each tag-size byte carries 7 bits, so the top bit is masked off.
        return int(uchar(bytes.at(i)) & 0x7f);
    };
    // The 10-byte header plus the 28-bit size in bytes 6 to 9. For example, size bytes 00 00 02 01
    // give 2<<7 | 1 = 257, so 267 bytes are removed.
    const int tagLength = 10 + (size(6) << 21 | size(7) << 14 | size(8) << 7 | size(9));
    bytes.remove(0, tagLength);
    const QString bare = m_dir.path() + QStringLiteral("/bare.mp3");
    QFile file(bare);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The tagless file must open and play like the tagged one.
    QCOMPARE(sendMediaCommand(openCommand(bare, QStringLiteral("song"))), 0);
    QCOMPARE(sendMediaCommand(QStringLiteral("play song")), 0);
    QTRY_VERIFY(position(QStringLiteral("song")) > 300);
    QCOMPARE(status(QStringLiteral("song"), QStringLiteral("mode")), QStringLiteral("playing"));
    QCOMPARE(sendMediaCommand(QStringLiteral("close song")), 0);
}

void TestMusic::playMusicOpensThenPlays()
{
    // The music file is the program directory plus "/Music.mp3".
    QCOMPARE(mdlMusic::musicFilePath(), m_programFolder + QStringLiteral("/Music.mp3"));
    mdlMusic::playMusic();
    // playMusic sends exactly two commands, open then play, under the alias MP3Play.
    QCOMPARE(m_commands, QStringList({QStringLiteral("open ") + m_programFolder +
                                          QStringLiteral("/Music.mp3 type MPEGVideo Alias MP3Play"),
                                      QStringLiteral("play MP3Play")}));
    QCOMPARE(m_results, QList<int>({0, 0}));
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));
    // Clears the open and play so the next list holds only what follows.
    takeCommands();

    mdlMusic::pauseMusic();
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("paused"));
    mdlMusic::resumeMusic();
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));
    mdlMusic::stopMusic();
    // stopMusic sends two commands, a stop and then a close.
    QCOMPARE(m_commands, QStringList({"pause MP3Play", "resume MP3Play", "stop MP3Play", "close MP3Play"}));
    QCOMPARE(m_results, QList<int>({0, 0, 0, 0}));
    QCOMPARE(sendMediaCommand(QStringLiteral("status MP3Play mode")), code(MediaError::AliasNotOpen));
}

void TestMusic::withoutTheFileNothingIsOpened()
{
    QTemporaryDir empty;
    platform::setProgramDirectoryOverride(empty.path());
    mdlMusic::playMusic();
    // With no Music.mp3 present, playMusic sends nothing at all.
    QVERIFY(m_commands.isEmpty());
    // A folder of that name is no music file either.
    QVERIFY(QDir().mkpath(empty.path() + QStringLiteral("/Music.mp3")));
    mdlMusic::playMusic();
    QVERIFY(m_commands.isEmpty());
    // The other operations send their commands; the layer refuses them and nothing else happens.
    mdlMusic::pauseMusic();
    mdlMusic::resumeMusic();
    mdlMusic::stopMusic();
    QCOMPARE(m_commands, QStringList({"pause MP3Play", "resume MP3Play", "stop MP3Play", "close MP3Play"}));
    QCOMPARE(m_results, QList<int>(4, code(MediaError::AliasNotOpen)));
    QVERIFY(m_messages.isEmpty());
}

void TestMusic::failedOpenStopsAndCloses()
{
    // A file that cannot be decoded fails at the open; the player then stops and closes.
    QTemporaryDir folder;
    QVERIFY(QFile::copy(m_textAsMp3, folder.path() + QStringLiteral("/Music.mp3")));
    platform::setProgramDirectoryOverride(folder.path());
    mdlMusic::playMusic();
    // No play follows the failed open; the failure path sends stop and close instead.
    QCOMPARE(m_commands, QStringList({QStringLiteral("open ") + folder.path() +
                                          QStringLiteral("/Music.mp3 type MPEGVideo Alias MP3Play"),
                                      QStringLiteral("stop MP3Play"), QStringLiteral("close MP3Play")}));
    QCOMPARE(m_results.first(), code(MediaError::CannotDecode));
}

void TestMusic::playAfterPauseClosesTheDevice()
{
    mdlMusic::playMusic();
    mdlMusic::pauseMusic();
    takeCommands();
    // The alias is still open, so the open fails and the failure path closes the device.
    mdlMusic::playMusic();
    // The pause left MP3Play open, so this open is refused as in use and the failure path leaves
    // the music stopped and closed.
    QCOMPARE(m_commands.size(), 3);
    QCOMPARE(m_commands.at(1), QStringLiteral("stop MP3Play"));
    QCOMPARE(m_commands.at(2), QStringLiteral("close MP3Play"));
    QCOMPARE(m_results, QList<int>({code(MediaError::AliasInUse), 0, 0}));
    QCOMPARE(sendMediaCommand(QStringLiteral("status MP3Play mode")), code(MediaError::AliasNotOpen));
}

void TestMusic::longOpenCommandIsCut()
{
    // The open command is composed in a 255-character buffer: a longer one is cut and fails.
    QString folder = m_dir.path();
    // Segments are appended until the folder path is at least 260 characters.
    while (folder.size() < 260) {
        folder += QStringLiteral("/a-rather-long-folder-name");
    }
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(m_musicSource, folder + QStringLiteral("/Music.mp3")));
    platform::setProgramDirectoryOverride(folder);
    mdlMusic::playMusic();
    QCOMPARE(m_commands.size(), 3);
    // The recorded open has exactly the buffer's length.
    QCOMPARE(m_commands.first().size(), mdlMusic::CommandBufferLength);
    // "open " plus the first 200 characters of the folder fits well within the buffer, so this
    // prefix survives the cut.
    QVERIFY(m_commands.first().startsWith(QStringLiteral("open ") + folder.left(200)));
    // The cut command fails, and the usual failure path then sends stop and close.
    QVERIFY(m_results.first() != 0);
    QCOMPARE(m_commands.mid(1), QStringList({"stop MP3Play", "close MP3Play"}));
}

void TestMusic::aCommandBeforeTheDeferredStartKeepsTheOrder()
{
    Fixture fixture;
    // The first argument is the stored music setting: -1 for on and 0 for off, as in
    // startUpFollowsTheSetting's rows.
    fixture.createDatabase(-1, 1);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    // F5 before the music has started: the start-up play comes first, then the toggle's stop.
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    QCoreApplication::processEvents(); // the deferred start finds nothing left to do
    checkMenuState(window, MenuState::Off);
    // Four commands: the start-up open and play, then the toggle's stop and close. Nothing was
    // added after processEvents.
    QCOMPARE(m_commands.size(), 4);
    QVERIFY(m_commands.at(0).startsWith(QStringLiteral("open ")));
    QCOMPARE(m_commands.mid(1), QStringList({"play MP3Play", "stop MP3Play", "close MP3Play"}));
}

void TestMusic::startUpFollowsTheSetting_data()
{
    QTest::addColumn<QVariant>("music");
    QTest::addColumn<bool>("on");
    // The setting is passed as the stored value: -1 means on and 0 means off.
    QTest::newRow("true") << QVariant(-1) << true;
    QTest::newRow("false") << QVariant(0) << false;
}

void TestMusic::startUpFollowsTheSetting()
{
    QFETCH(QVariant, music);
    QFETCH(bool, on);
    Fixture fixture;
    fixture.createDatabase(music, 1);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    // The menu already shows the setting right after load, before any music command is sent.
    checkMenuState(window, on ? MenuState::Playing : MenuState::Off);
    if (on) {
        // The music starts as soon as the event loop runs, after the window is shown.
        QTRY_COMPARE(m_commands.size(), 2);
        QVERIFY(m_commands.first().startsWith(QStringLiteral("open ")));
        QCOMPARE(m_commands.last(), QStringLiteral("play MP3Play"));
        QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));
    } else {
        // Stopped once at start-up although nothing plays.
        QCOMPARE(m_commands, QStringList({"stop MP3Play", "close MP3Play"}));
    }
    QVERIFY(m_messages.isEmpty());
}

void TestMusic::menuStateMachine()
{
    Fixture fixture;
    fixture.createDatabase(0, 1);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    checkMenuState(window, MenuState::Off);
    // Drops the stop and close sent at start-up while the setting is off.
    takeCommands();

    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Playing);
    // Toggling on also writes the setting, which reads back as true.
    QVERIFY(store::toBoolean(fixture.queryValue(QStringLiteral("select Music from tblTanzimat"))));
    QCOMPARE(takeCommands().last(), QStringLiteral("play MP3Play"));
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));

    window.menuAction(QStringLiteral("mnuPause"))->trigger();
    checkMenuState(window, MenuState::Paused);
    QCOMPARE(takeCommands(), QStringList({"pause MP3Play"}));
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("paused"));

    window.menuAction(QStringLiteral("mnuResume"))->trigger();
    checkMenuState(window, MenuState::Playing);
    QCOMPARE(takeCommands(), QStringList({"resume MP3Play"}));
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));

    // Paused to Off by the music item.
    window.menuAction(QStringLiteral("mnuPause"))->trigger();
    takeCommands();
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Off);
    // Turning off from Paused sends the same stop and close as from Playing.
    QCOMPARE(takeCommands(), QStringList({"stop MP3Play", "close MP3Play"}));
    QVERIFY(!store::toBoolean(fixture.queryValue(QStringLiteral("select Music from tblTanzimat"))));
    QCOMPARE(sendMediaCommand(QStringLiteral("status MP3Play mode")), code(MediaError::AliasNotOpen));
    QVERIFY(m_messages.isEmpty());
}

void TestMusic::toggleTwiceRestartsAndStoresTrue()
{
    Fixture fixture;
    fixture.createDatabase(-1, 1);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    // Waits until playback is more than 300 in, so the later check that it is below 300 shows a
    // restart.
    QTRY_VERIFY(position(QStringLiteral("MP3Play")) > 300);
    window.menuAction(QStringLiteral("mnuPause"))->trigger();
    takeCommands();

    // The first toggle turns the music off and the second turns it on again, giving stop, close,
    // open and play.
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Playing);
    const QStringList commands = takeCommands();
    QCOMPARE(commands.size(), 4);
    QCOMPARE(commands.mid(0, 2), QStringList({"stop MP3Play", "close MP3Play"}));
    QVERIFY(commands.at(2).startsWith(QStringLiteral("open ")));
    QCOMPARE(commands.at(3), QStringLiteral("play MP3Play"));
    // Restarted from the beginning, not from where it was paused.
    QVERIFY(position(QStringLiteral("MP3Play")) < 300);
    // After two toggles the stored setting is back to true.
    QVERIFY(store::toBoolean(fixture.queryValue(QStringLiteral("select Music from tblTanzimat"))));
}

void TestMusic::settingSurvivesARestart()
{
    Fixture fixture;
    fixture.createDatabase(0, 1);
    QString error;
    {
        MainWindow first;
        QVERIFY2(first.load(&error), qPrintable(error));
        first.menuAction(QStringLiteral("mnuMusic"))->trigger();
        checkMenuState(first, MenuState::Playing);
    }
    QCOMPARE(m_commands.mid(m_commands.size() - 2), QStringList({"stop MP3Play", "close MP3Play"}));
    takeCommands();
    {
        MainWindow second;
        QVERIFY2(second.load(&error), qPrintable(error));
        // The setting stored by the first window starts the second one Playing.
        checkMenuState(second, MenuState::Playing);
        QTRY_VERIFY(!m_commands.isEmpty());
        QCOMPARE(m_commands.last(), QStringLiteral("play MP3Play"));
        // Turns the music off and stores false, so the third window starts Off.
        second.menuAction(QStringLiteral("mnuMusic"))->trigger();
    }
    takeCommands();
    MainWindow third;
    QVERIFY2(third.load(&error), qPrintable(error));
    checkMenuState(third, MenuState::Off);
    // At start-up with the setting off, the window only sends stop and close.
    QCOMPARE(m_commands, QStringList({"stop MP3Play", "close MP3Play"}));
}

void TestMusic::shutDownStopsTheMusic()
{
    Fixture fixture;
    fixture.createDatabase(-1, 1);
    auto *window = new MainWindow;
    // With WA_DeleteOnClose, closing the window deletes it; the QPointer below turns null once
    // that has happened.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QString error;
    QVERIFY2(window->load(&error), qPrintable(error));
    window->show();
    QPointer<MainWindow> guard(window);
    // The music starts once the window has been painted.
    QTRY_VERIFY(m_commands.contains(QStringLiteral("play MP3Play")));
    takeCommands();
    window->menuAction(QStringLiteral("mnuExit"))->trigger();
    // Waits until the exit has both closed and deleted the window.
    QTRY_VERIFY(guard.isNull());
    // The unload step ran once, although the window was closed and then destroyed.
    QCOMPARE(m_commands, QStringList({"stop MP3Play", "close MP3Play"}));
    // Both results are 0, so the device was still open when the unload stopped it.
    QCOMPARE(m_results, QList<int>({0, 0}));
}

void TestMusic::settingThatCannotBeStoredWarnsOnce()
{
    Fixture fixture;
    fixture.createDatabase(0, 1);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    // The settings row can no longer be written.
    QVERIFY(QFile::remove(fixture.databasePath()));

    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Playing);
    // The failed write gives exactly one message, whose text contains the phrase checked below.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("ذخیره نشد")));
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Off);
    window.menuAction(QStringLiteral("mnuMusic"))->trigger();
    checkMenuState(window, MenuState::Playing);
    // Later toggles in the same window add no further message, though each write fails as well.
    QCOMPARE(m_messages.size(), 1);
    // The music itself follows the check mark all the same.
    QCOMPARE(status(QStringLiteral("MP3Play"), QStringLiteral("mode")), QStringLiteral("playing"));
}

QTEST_MAIN(TestMusic)
#include "tst_music.moc"
