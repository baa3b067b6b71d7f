/*
 * Finds and reads the school server settings. configFileCandidates lists the XDG search paths with
 * the user's folder first. readConfig takes the first path that is an existing file.
 * readConfigFile reads that file's [server] group through QSettings, fills in defaults, and trims
 * each text value.
 */
#include "config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace school {

namespace {
constexpr auto FileName = "zelvar/school.conf";

QString absoluteOr(const QString &path, const QString &fallback)
{
    // An unset, empty or relative variable falls back to the default, since XDG paths must be
    // absolute.
    return path.isEmpty() || QDir::isRelativePath(path) ? fallback : path;
}
} // namespace

QString ServerConfig::address() const
{
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

QStringList configFileCandidates()
{
    QStringList candidates;
    const QString home =
        absoluteOr(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath() + QStringLiteral("/.config"));
    candidates.append(home + QLatin1Char('/') + QLatin1String(FileName));
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/etc/xdg");
    }
    // Example: with XDG_CONFIG_DIRS set to "/opt/cfg::etc", only /opt/cfg/zelvar/school.conf is
    // added. The empty entry is skipped and the relative etc is dropped.
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QDir::isRelativePath(dir)) {
            candidates.append(dir + QLatin1Char('/') + QLatin1String(FileName));
        }
    }
    return candidates;
}

ServerConfig readConfigFile(const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("server"));
    ServerConfig config;
    config.file = path;
    config.host = file.value(QStringLiteral("host"), QStringLiteral("localhost")).toString().trimmed();
    bool portOk = false;
    // A port that does not parse as an integer falls back to 5432 rather than to the 0 that toInt
    // gives.
    config.port = file.value(QStringLiteral("port"), 5432).toInt(&portOk);
    if (!portOk) {
        config.port = 5432;
    }
    config.database = file.value(QStringLiteral("database"), QStringLiteral("zelvar")).toString().trimmed();
    config.user = file.value(QStringLiteral("user")).toString().trimmed();
    // The instructor's login defaults to the user read just above, already trimmed, so it must be
    // read after that user.
    config.instructorUser = file.value(QStringLiteral("instructor_user"), config.user).toString().trimmed();
    config.sslMode = file.value(QStringLiteral("sslmode"), QStringLiteral("prefer")).toString().trimmed();
    config.seatName = file.value(QStringLiteral("seat"), QSysInfo::machineHostName()).toString().trimmed();
    return config;
}

std::optional<ServerConfig> readConfig()
{
    for (const QString &path : configFileCandidates()) {
        // Only an existing regular file ends the search; a folder with that name is passed over.
        if (QFileInfo(path).isFile()) {
            return readConfigFile(path);
        }
    }
    return std::nullopt;
}

} // namespace school
