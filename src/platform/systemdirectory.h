#pragma once

#include <QString>

namespace platform {

// The folder where the program keeps its per-user data (the content database and its pictures):
// $XDG_DATA_HOME/zelvar, or ~/.local/share/zelvar when XDG_DATA_HOME is unset or relative.
// Never ends in a separator. Read anew at every call. In school mode each learner has a folder
// of their own below it (setLearnerFolder), and this is that folder.
QString systemDirectory();

// The shared folder: $XDG_DATA_HOME/zelvar whoever the learner is.
QString sharedDataDirectory();

// A folder, relative to the shared one, that holds the learner's own data from now on; empty
// for the shared folder itself.
void setLearnerFolder(const QString &relativePath);

// The folder of the program's own delivered files (music, help pages, delivered content):
// beside the executable in the build tree, <prefix>/share/zelvar once installed.
QString programDirectory();

// Tests point the program folder at a fixture; an empty path restores the real one.
void setProgramDirectoryOverride(const QString &path);

} // namespace platform
