/*
 * Builds the Debian package with CPack from the existing build into a temporary folder, unpacks it
 * with dpkg-deb and checks the unpacked tree, its control fields and its metadata files with the
 * platform's own validators. initTestCase has to succeed first: it sets m_deb and m_root, which
 * every other test reads. run starts one external tool, waits for it and returns its merged
 * output, so a failing check can print what the tool said. controlField builds on run to read one
 * field of the package. The last two tests start the unpacked executable itself, once with no
 * display and once through ProgramRun up to its first frame.
 */
#include "programrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The Debian package, built by CPack from the existing build and unpacked into a temporary root:
// what it holds, what it declares, and that the unpacked program starts from where it lies.
class TestPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void packageHoldsEverythingTheProgramNeeds_data();
    void packageHoldsEverythingTheProgramNeeds();
    void packageHoldsTheWholeDeliveredContent();
    void controlFieldsDeclareWhatQtLoadsAtRunTime();
    void desktopEntryAndMetainfoValidate();
    void desktopEntryMetainfoAndIconAgreeOnOneId();
    void iconsHaveTheSizeOfTheirFolder_data();
    void iconsHaveTheSizeOfTheirFolder();
    void lintianFindsNoErrorOrWarning();
    void unpackedProgramAnswersVersionWithoutDisplay();
    void unpackedProgramStartsToItsFirstFrame();

private:
    // Returns stdout and stderr merged; on a timeout, a crash or a program that cannot start it
    // returns the process's error string and sets *exitCode to -1.
    static QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
    // Reads one control field of m_deb; the value is empty until initTestCase has found the
    // package.
    QString controlField(const QString &name) const;

    // Removed with the test object; holds "out" for CPack's output and "root" for the unpacked
    // tree.
    QTemporaryDir m_work;
    // Path of the only .deb that CPack wrote into out.
    QString m_deb;
    // Root of the unpacked tree; package paths such as "usr/bin/..." are joined to it.
    QString m_root;
};

namespace {
// One id used as the base name of the desktop entry, the metainfo file and every icon;
// desktopEntryMetainfoAndIconAgreeOnOneId checks that they all name it.
constexpr auto AppId = "io.github.zelvar.Zelvar";

// An unreadable file gives an empty string, so the contains() checks made on it fail instead of
// stopping the test.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// SHA-256 of the whole file in hex, or an empty string when it cannot be read; two unreadable
// files would give equal digests, which is why the caller checks that one side is not empty.
QString fileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromLatin1(
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
               : QString();
}
} // namespace

QString TestPackage::run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    // Merged channels: a tool's complaint ends up in the returned text whichever stream it was
    // written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Four minutes, because CPack and lintian may take that long. waitForFinished is also false
    // when the program never started, so a missing tool comes back as its error string.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) {
        if (exitCode) {
            *exitCode = -1;
        }
        return process.errorString();
    }
    if (exitCode) {
        *exitCode = process.exitCode();
    }
    // Reads the merged channel, so the result holds both streams in the order the tool wrote them.
    return QString::fromUtf8(process.readAll());
}

QString TestPackage::controlField(const QString &name) const
{
    // trimmed() drops the newline that dpkg-deb prints after the value. The exit code is not asked
    // for, so a failing call returns its message, which then fails the comparison.
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_deb, name}).trimmed();
}

void TestPackage::initTestCase()
{
    QVERIFY(m_work.isValid());
    int status = 0;
    // The command and the config come from the build as compile-time strings; -B sends the package
    // into m_work/out, where the next lines look for it.
    const QString output = run(QStringLiteral(ZELVAR_CPACK_COMMAND),
                               {QStringLiteral("--config"), QStringLiteral(ZELVAR_CPACK_CONFIG),
                                QStringLiteral("-B"), m_work.filePath(QStringLiteral("out"))},
                               &status);
    QVERIFY2(status == 0, qPrintable(output));
    const QStringList debs =
        QDir(m_work.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.deb")});
    // Exactly one package, since the output folder is new for this run.
    QCOMPARE(debs.size(), 1);
    // The file name must begin with the package name, the build's version and an underscore, in
    // the name_version_arch form of Debian packages.
    QVERIFY2(debs.first().startsWith(QStringLiteral("zelvar_" ZELVAR_VERSION "_")), qPrintable(debs.first()));
    m_deb = m_work.filePath(QStringLiteral("out/") + debs.first());
    m_root = m_work.filePath(QStringLiteral("root"));
    // -x only extracts the file tree into m_root; nothing is installed into the system.
    const QString unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root}, &status);
    QVERIFY2(status == 0, qPrintable(unpacked));
}

// One row per file that the installed program reads or that the system looks for; the row is named
// after its path, so a failing row shows which file is missing.
void TestPackage::packageHoldsEverythingTheProgramNeeds_data()
{
    QTest::addColumn<QString>("path");
    const QString id = QLatin1String(AppId);
    const QStringList paths{
        QStringLiteral("usr/bin/zelvar"),
        QStringLiteral("usr/lib/zelvar/modules/libzelvar_media.so"),
        QStringLiteral("usr/lib/zelvar/modules/libzelvar_speechout.so"),
        QStringLiteral("usr/lib/zelvar/modules/libzelvar_synthesis.so"),
        QStringLiteral("usr/lib/zelvar/modules/libzelvar_errorschart.so"),
        QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"),
        QStringLiteral("usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"),
        QStringLiteral("usr/share/man/man1/zelvar.1.gz"),
        QStringLiteral("usr/share/man/fa/man1/zelvar.1.gz"),
        QStringLiteral("usr/share/doc/zelvar/copyright"),
        QStringLiteral("usr/share/doc/zelvar/changelog.gz"),
        QStringLiteral("usr/share/zelvar/content/system16"),
        QStringLiteral("usr/share/zelvar/Music.mp3"),
        QStringLiteral("usr/share/zelvar/XP Farsi.htm"),
        QStringLiteral("usr/share/zelvar/Seven Farsi Or Persian.htm"),
    };
    for (const QString &path : paths) {
        QTest::newRow(qPrintable(path)) << path;
    }
}

void TestPackage::packageHoldsEverythingTheProgramNeeds()
{
    QFETCH(QString, path);
    const QFileInfo file(m_root + QLatin1Char('/') + path);
    QVERIFY2(file.isFile(), qPrintable(path));
    // A file that exists but is empty also fails.
    QVERIFY(file.size() > 0);
}

void TestPackage::packageHoldsTheWholeDeliveredContent()
{
    // The content folder of the build, taken from the test's environment. If the variable is not
    // set, the path becomes "/content", which yields no files, and the size check below fails
    // instead of comparing two empty lists.
    const QString built = qEnvironmentVariable("ZELVAR_PROGRAM_FOLDER") + QStringLiteral("/content");
    const QString packaged = m_root + QStringLiteral("/usr/share/zelvar/content");
    QStringList expected = QDir(built).entryList(QDir::Files, QDir::Name);
    // More than one file, so a content folder that was only partly built is caught.
    QVERIFY(expected.size() > 1);
    // The same file names in both folders, sorted by name: no file missing and none added.
    // Contents are not compared.
    QCOMPARE(QDir(packaged).entryList(QDir::Files, QDir::Name), expected);
    for (const QString &name : expected) {
        // Every delivered file must be readable by other users, because the installed program runs
        // as whichever user starts it.
        QVERIFY2(QFileInfo(packaged + QLatin1Char('/') + name).permissions().testFlag(QFile::ReadOther),
                 qPrintable(name));
    }
}

void TestPackage::controlFieldsDeclareWhatQtLoadsAtRunTime()
{
    QCOMPARE(controlField(QStringLiteral("Package")), QStringLiteral("zelvar"));
    QCOMPARE(controlField(QStringLiteral("Version")), QStringLiteral(ZELVAR_VERSION));
    QCOMPARE(controlField(QStringLiteral("Section")), QStringLiteral("education"));
    // Entries are split at commas with any spaces after them, e.g. "libc6 (>= 2.34), libqt6core6"
    // gives "libc6 (>= 2.34)" and "libqt6core6".
    const QStringList depends =
        controlField(QStringLiteral("Depends")).split(QRegularExpression(QStringLiteral(",\\s*")));
    // Compares the first word of each entry, so a version constraint does not matter: "libqt6core6
    // (>= 6.2)" matches "libqt6core6". In an entry of alternatives joined by "|", only the first
    // package is matched.
    auto declares = [&depends](const QString &package) {
        return std::any_of(depends.begin(), depends.end(), [&package](const QString &entry) {
            return entry.section(QLatin1Char(' '), 0, 0) == package;
        });
    };
    // Found by dpkg-shlibdeps in the links of the program and its modules...
    for (const char *library : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6sql6", "libqt6multimedia6",
                                "libqt6charts6", "libespeak-ng1"}) {
        QVERIFY2(declares(QLatin1String(library)), qPrintable(depends.join(QLatin1String(", "))));
    }
    // ... and what Qt loads as plugins, which no link shows.
    for (const char *plugin : {"libqt6sql6-sqlite", "gstreamer1.0-plugins-good", "libqt6svg6"}) {
        QVERIFY2(declares(QLatin1String(plugin)), qPrintable(depends.join(QLatin1String(", "))));
    }
    // contains(), not an exact value, so other recommended packages may sit beside it.
    QVERIFY(controlField(QStringLiteral("Recommends")).contains(QLatin1String("xdg-utils")));
    // A synopsis and an extended description of several lines.
    QVERIFY(controlField(QStringLiteral("Description")).count(QLatin1Char('\n')) >= 3);
}

void TestPackage::desktopEntryAndMetainfoValidate()
{
    int status = 0;
    const QString desktop = m_root + QStringLiteral("/usr/share/applications/") + QLatin1String(AppId) +
                            QStringLiteral(".desktop");
    // desktop-file-validate can print hints and still exit with 0, so its output must also be
    // empty.
    QString output = run(QStringLiteral("desktop-file-validate"), {desktop}, &status);
    QVERIFY2(status == 0 && output.trimmed().isEmpty(), qPrintable(output));

    const QString metainfo = m_root + QStringLiteral("/usr/share/metainfo/") + QLatin1String(AppId) +
                             QStringLiteral(".metainfo.xml");
    // --no-net keeps the validation offline; only the exit status counts, so notes that do not
    // fail validation pass.
    output = run(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo}, &status);
    QVERIFY2(status == 0, qPrintable(output));
    // The screenshots it names are files of the project.
    const QRegularExpression image(QStringLiteral("<image>[^<]*/packaging/screenshots/([^<]+)</image>"));
    int screenshots = 0;
    for (const auto &match : image.globalMatch(fileText(metainfo))) {
        ++screenshots;
        const QString file = QStringLiteral(ZELVAR_PACKAGING_SOURCE "/screenshots/") + match.captured(1);
        // QImage is null when the file is missing or cannot be read as a picture.
        QVERIFY2(!QImage(file).isNull(), qPrintable(file));
    }
    // A metainfo file with no image under that path fails here, even though the loop above found
    // nothing wrong.
    QVERIFY(screenshots > 0);
}

void TestPackage::desktopEntryMetainfoAndIconAgreeOnOneId()
{
    const QString id = QLatin1String(AppId);
    // The desktop entry is read as an INI file, with its keys under the "Desktop Entry" group.
    QSettings desktop(m_root + QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop"),
                      QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    // The Icon key is the bare id, so the hicolor theme finds the icon files named after it.
    QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), id);
    QCOMPARE(desktop.value(QStringLiteral("Exec")).toString(), QStringLiteral("zelvar"));
    // StartupWMClass and Exec both name the executable.
    QCOMPARE(desktop.value(QStringLiteral("StartupWMClass")).toString(), QStringLiteral("zelvar"));
    // The fa locale keys must be present and not empty.
    QVERIFY(!desktop.value(QStringLiteral("Name[fa]")).toString().isEmpty());
    QVERIFY(!desktop.value(QStringLiteral("Comment[fa]")).toString().isEmpty());

    const QString metainfo =
        fileText(m_root + QStringLiteral("/usr/share/metainfo/") + id + QStringLiteral(".metainfo.xml"));
    // Plain text searches, so the tags must be written exactly like this, with no spaces inside
    // them.
    QVERIFY(metainfo.contains(QStringLiteral("<id>") + id + QStringLiteral("</id>")));
    QVERIFY(metainfo.contains(QStringLiteral("<launchable type=\"desktop-id\">") + id +
                              QStringLiteral(".desktop<")));
    QVERIFY(metainfo.contains(QStringLiteral("<binary>zelvar</binary>")));
}

void TestPackage::iconsHaveTheSizeOfTheirFolder_data()
{
    QTest::addColumn<int>("size");
    // One row per fixed-size hicolor folder.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QString::number(size))) << size;
    }
}

void TestPackage::iconsHaveTheSizeOfTheirFolder()
{
    QFETCH(int, size);
    // Both %1 take the same number: 48 gives ".../hicolor/48x48/apps/" followed by the id and
    // ".png".
    const QString path = m_root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/").arg(size) +
                         QLatin1String(AppId) + QStringLiteral(".png");
    // A missing or unreadable file gives a null image, whose size does not equal any of these.
    QCOMPARE(QImage(path).size(), QSize(size, size));
}

void TestPackage::lintianFindsNoErrorOrWarning()
{
    QProcess lintian;
    // A separate QProcess without merged channels: only stdout, where lintian prints its tags, is
    // judged.
    lintian.start(QStringLiteral("lintian"), {m_deb});
    QVERIFY(lintian.waitForFinished(240000));
    const QString tags = QString::fromUtf8(lintian.readAllStandardOutput());
    // Passing needs a zero exit code and no tag printed at all.
    QVERIFY2(lintian.exitCode() == 0 && tags.trimmed().isEmpty(), qPrintable(tags));
}

void TestPackage::unpackedProgramAnswersVersionWithoutDisplay()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone and xcb forced, the program cannot open a window, so
    // passing shows that --version is answered before any display is needed.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(m_root + QStringLiteral("/usr/bin/zelvar"), {QStringLiteral("--version")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The exact stdout: the program's name, a space, the build's version and one newline. stderr
    // is not compared.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("zelvar " ZELVAR_VERSION "\n"));
}

void TestPackage::unpackedProgramStartsToItsFirstFrame()
{
    // New data and runtime folders, so the program sets up its data from nothing, as on a first
    // start.
    QTemporaryDir data;
    QTemporaryDir runtime;
    ProgramRun program(m_root + QStringLiteral("/usr/bin/zelvar"), data.path(), runtime.path());
    program.start();
    // On failure the program's log is printed.
    QVERIFY2(program.waitForFirstFrame(), qPrintable(program.log()));
    // The learner's database came from the unpacked share/zelvar, found relative to the executable.
    const QString installed = fileDigest(data.path() + QStringLiteral("/zelvar/system16"));
    // Checked first so that two unreadable files, which both give an empty digest, cannot pass the
    // comparison below.
    QVERIFY(!installed.isEmpty());
    QCOMPARE(installed, fileDigest(m_root + QStringLiteral("/usr/share/zelvar/content/system16")));
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
