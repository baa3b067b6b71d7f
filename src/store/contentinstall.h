#pragma once

#include "faults.h"

#include <QString>

namespace store {

// Installs the delivered content (the database file and its pictures, all in deliveredFolder)
// into the system folder when the system folder has no database yet. Never overwrites a file
// that is already there; the database is placed last, so a database is never present without
// its pictures. Two copies of the program starting at once install it once: the second waits for
// the first and then finds the database there. Returns false with a reason (and, when asked
// for, its cause: an unusable folder, a full disk ...) when the installation cannot be completed.
bool installContent(const QString &deliveredFolder, const QString &systemFolder, QString *error,
                    Cause *cause = nullptr);

// Copies a file through a temporary name of its own and moves it into place in one step, so an
// interrupted copy never leaves half a file under the real name. Replaces a file that is there.
bool copyIntoPlace(const QString &from, const QString &to, QString *error);

} // namespace store
