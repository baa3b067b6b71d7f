/*
 * Finds a bare document name inside the given folder and hands the file to the desktop's default
 * opener, returning a status code and logging a missing or unopened file under the help category.
 */
#include "opendocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcHelp, "zelvar.help")

int openDocument(const QString &documentName, const QString &documentFolder)
{
    // An empty name or folder returns DocumentNotFound at once, without the warning a missing file
    // gets.
    if (documentName.isEmpty() || documentFolder.isEmpty()) {
        return DocumentNotFound;
    }
    const QFileInfo file(QDir(documentFolder), documentName);
    if (!file.isFile()) {
        qCWarning(lcHelp) << "no document" << documentName << "in" << documentFolder;
        return DocumentNotFound;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        qCWarning(lcHelp) << "the desktop could not open" << file.absoluteFilePath();
        return DocumentNotOpened;
    }
    return DocumentOpened;
}
