#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace school {

// Where the school's results server is: school mode is on while such a file exists. An INI file
// read through QSettings, group [server]:
//   host, port (5432), database (zelvar), user, sslmode (libpq's: prefer by default),
//   instructor_user (the login of "zelvar --instructor", user when absent), seat (the name the
//   instructor sees for this computer; its host name when absent).
// The password is never in it: libpq reads it from ~/.pgpass or the file PGPASSFILE names.
struct ServerConfig
{
    QString file; // the file it was read from
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString instructorUser;
    QString sslMode;
    QString seatName;

    // "host:port/database"
    QString address() const;
};

// $XDG_CONFIG_HOME/zelvar/school.conf (~/.config when unset), then zelvar/school.conf in each
// folder of $XDG_CONFIG_DIRS (/etc/xdg when unset): the first that exists.
QStringList configFileCandidates();

// The configuration of the first file that exists, or nothing (school mode off). A file that
// names no user or host still switches school mode on: the start tells what is missing.
std::optional<ServerConfig> readConfig();
ServerConfig readConfigFile(const QString &path);

} // namespace school
