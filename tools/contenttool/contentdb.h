#pragma once

#include "contentsource.h"

namespace content {

// The statements that create the tables of an empty content database, one per exec(): the
// program's four and the explanations table beside them.
QStringList schemaStatements();

// Writes the content database at databasePath (replacing it only once the new file is complete)
// and copies every named picture from pictureFolder into outputFolder.
bool writeDatabase(const ContentSet &set, const QString &databasePath, QString *error);
bool copyPictures(const ContentSet &set, const QString &pictureFolder, const QString &outputFolder,
                  QString *error);

} // namespace content
