#pragma once

#include <QString>

namespace store {

// Installs the delivered content (the database file and its pictures, all in deliveredFolder)
// into the system folder when the system folder has no database yet. Never overwrites a file
// that is already there; the database is moved into place last, so a database is never present
// without its pictures. Returns false with a reason when the installation cannot be completed.
bool installContent(const QString &deliveredFolder, const QString &systemFolder, QString *error);

// Copies a file through a temporary name and moves it into place in one step, so an interrupted
// copy never leaves half a file under the real name. Replaces a file that is there.
bool copyIntoPlace(const QString &from, const QString &to, QString *error);

} // namespace store
