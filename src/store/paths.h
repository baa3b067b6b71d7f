#pragma once

#include <QString>

namespace store {

// The folder that holds the content database and the pictures its rows name. Empty when the
// folder's path is too long to be used (255 characters or more).
QString getSystemFolder();

// The content database: the system folder followed by "/system16".
QString getDatabasePath();

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" followed directly by the database path.
QString connectionString();

inline constexpr auto ConnectionStringHead = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";

// The path of a picture that a row names, or an empty string when the name is not a bare file
// name (a separator, "..", a drive or an empty text): a row must never reach outside the folder.
QString picturePath(const QString &folder, const QString &fileName);

// The picture file a row names, as the windows load it: picturePath() of an existing file that,
// links followed, lies inside the folder; otherwise an empty string, and no picture is shown.
QString resolvePicturePath(const QString &folder, const QString &fileName);

// path itself when, after following every link, it names an existing file inside folder;
// otherwise an empty string.
QString insideFolder(const QString &folder, const QString &path);

} // namespace store
