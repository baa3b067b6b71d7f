#include "paths.h"

#include "platform/systemdirectory.h"
#include "tables.h"

namespace store {

namespace {
// The folder path must fit the 255-character buffer the program has always used for it.
constexpr int MaxFolderLength = 254;
} // namespace

QString getSystemFolder()
{
    const QString folder = platform::systemDirectory();
    return folder.size() > MaxFolderLength ? QString() : folder;
}

QString getDatabasePath()
{
    const QString folder = getSystemFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(DatabaseFileName);
}

QString connectionString()
{
    return QLatin1String(ConnectionStringHead) + getDatabasePath();
}

QString picturePath(const QString &folder, const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0))) {
        return {};
    }
    return folder + QLatin1Char('/') + name;
}

} // namespace store
