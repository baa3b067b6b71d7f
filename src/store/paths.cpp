#include "paths.h"

#include "platform/systemdirectory.h"
#include "tables.h"

#include <QFileInfo>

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

QString resolvePicturePath(const QString &folder, const QString &fileName)
{
    const QString path = picturePath(folder, fileName);
    return path.isEmpty() ? QString() : insideFolder(folder, path);
}

QString insideFolder(const QString &folder, const QString &path)
{
    // Links are followed to their target, which must lie in the folder itself (or below it).
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (realFolder.isEmpty() || realPath.isEmpty() || !realPath.startsWith(realFolder + QLatin1Char('/'))) {
        return {};
    }
    return path;
}

} // namespace store
