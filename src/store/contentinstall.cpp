#include "contentinstall.h"

#include "storelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

namespace {
constexpr auto DatabaseName = "system16";

// Copies to a temporary name first, so that an interrupted copy never leaves a half file under
// the real name.
bool copyNew(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to)) {
        return true;
    }
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(from, partial) || !QFile::rename(partial, to)) {
        QFile::remove(partial);
        *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
        return false;
    }
    QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}
} // namespace

bool installContent(const QString &deliveredFolder, const QString &systemFolder, QString *error)
{
    const QString database = systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName);
    if (QFileInfo::exists(database)) {
        return true;
    }
    const QDir delivered(deliveredFolder);
    if (!delivered.exists(QLatin1String(DatabaseName))) {
        *error = QStringLiteral("no delivered content in %1").arg(deliveredFolder);
        return false;
    }
    if (!QDir().mkpath(systemFolder)) {
        *error = QStringLiteral("cannot create %1").arg(systemFolder);
        return false;
    }
    qCInfo(lcStore) << "installing the delivered content into" << systemFolder;
    const QStringList files = delivered.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        if (name != QLatin1String(DatabaseName) &&
            !copyNew(delivered.filePath(name), systemFolder + QLatin1Char('/') + name, error)) {
            return false;
        }
    }
    return copyNew(delivered.filePath(QLatin1String(DatabaseName)), database, error);
}

} // namespace store
