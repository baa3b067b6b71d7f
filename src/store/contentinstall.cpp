#include "contentinstall.h"

#include "storelog.h"
#include "tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace store {

bool copyIntoPlace(const QString &from, const QString &to, QString *error)
{
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(from, partial)) {
        *error = QStringLiteral("cannot copy %1").arg(from);
        return false;
    }
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner | QFile::ReadOwner);
    // rename() replaces an old file in one step on the same file system.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(partial);
        *error = QStringLiteral("cannot move %1 into place").arg(to);
        return false;
    }
    return true;
}

namespace {
constexpr auto DatabaseName = DatabaseFileName;

// Never overwrites: a file the learner already has stays as it is.
bool copyNew(const QString &from, const QString &to, QString *error)
{
    return QFileInfo::exists(to) || copyIntoPlace(from, to, error);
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
