/*
 * Keeps two process-wide strings, the learner folder and the program-folder override, in
 * function-local statics. systemDirectory appends the learner folder to the shared XDG data
 * folder. programDirectory uses the override first, then the executable's folder when it holds
 * content/system16, then ../share/zelvar, and otherwise the executable's folder. Each setter
 * replaces its string for all later calls.
 */
#include "systemdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
QString &programDirectoryOverride()
{
    static QString path;
    return path;
}

// Stops at one character, so a root "/" stays "/" instead of becoming empty.
QString withoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

QString &learnerFolder()
{
    static QString path;
    return path;
}
} // namespace

QString sharedDataDirectory()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return withoutTrailingSeparator(QDir::cleanPath(base)) + QStringLiteral("/zelvar");
}

QString systemDirectory()
{
    const QString shared = sharedDataDirectory();
    return learnerFolder().isEmpty() ? shared : shared + QLatin1Char('/') + learnerFolder();
}

void setLearnerFolder(const QString &relativePath)
{
    // cleanPath turns paths such as "./" or "a/.." into "."; that is cleared below, so
    // systemDirectory then gives the shared folder and never ends in "/.".
    learnerFolder() = withoutTrailingSeparator(QDir::cleanPath(relativePath));
    if (learnerFolder() == QLatin1String(".")) {
        learnerFolder().clear();
    }
}

QString programDirectory()
{
    if (!programDirectoryOverride().isEmpty()) {
        return programDirectoryOverride();
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    // Only the build tree has content/system16 beside the executable.
    if (QFileInfo::exists(appDir + QStringLiteral("/content/system16"))) {
        return appDir;
    }
    const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/zelvar"));
    if (QFileInfo::exists(installed)) {
        return installed;
    }
    return appDir;
}

void setProgramDirectoryOverride(const QString &path)
{
    // The override is not cleaned; only trailing slashes are removed.
    programDirectoryOverride() = withoutTrailingSeparator(path);
}

} // namespace platform
