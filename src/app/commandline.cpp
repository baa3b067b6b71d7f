#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace commandline {

namespace {
constexpr auto DesktopId = "io.github.zelvar.Zelvar";

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

int print(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
} // namespace

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("zelvar"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELVAR_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zelvar.github.io"));
    // No application display name: the platform would append it to the caption of every top-level
    // window, and the captions are the program's own texts. Menus show the desktop entry's name.
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopId));
}

std::optional<int> answerInformationRequest(int argc, char *argv[])
{
    QCommandLineParser parser;
    // Qt's own options ("-reverse", "-stylesheet") must not read as bundles of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Zelvar: a trainer, in Persian, for the theory part of the driving-licence exam.\n"
                       "نرم افزار آموزش آزمون زلوار: آموزش و تمرین آزمون "
                       "آیین‌نامه "
                       "رانندگی."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    const QCommandLineOption instructor(
        QStringLiteral("instructor"),
        QStringLiteral("Opens the instructor's view of the school's results server named in "
                       "~/.config/zelvar/school.conf."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(instructor);
    // Unknown options are left to Qt or ignored: the program starts as it would without them.
    parser.parse(argumentList(argc, argv));
    if (parser.isSet(help)) {
        // The usage line names the executable only when an application object exists; this one
        // needs no display and is gone before the program would create its own.
        const QCoreApplication application(argc, argv);
        return print(parser.helpText());
    }
    if (parser.isSet(version)) {
        return print(QCoreApplication::applicationName() + QLatin1Char(' ') +
                     QCoreApplication::applicationVersion() + QLatin1Char('\n'));
    }
    return std::nullopt;
}

bool instructorViewRequested(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption instructor(QStringLiteral("instructor"));
    parser.addOption(instructor);
    parser.parse(argumentList(argc, argv));
    return parser.isSet(instructor);
}

} // namespace commandline
