#pragma once

#include <QString>

namespace store {

// What is wrong with a content database, in words a learner can act on.
struct DatabaseProblem
{
    enum class Kind
    {
        None,
        FolderUnusable,
        FileMissing,
        NotADatabase,
        TableMissing,
        FieldMissing,
        NoSettingsRow,
        Other
    };

    Kind kind = Kind::None;
    QString path;
    QString table;
    QString field;
    QString detail; // the engine's own words, for the log

    bool isNone() const { return kind == Kind::None; }
    // One Persian message that names the file and what is wrong with it.
    QString message() const;
};

// Checks that the database at path opens and holds every table and field the program reads and
// writes, and exactly the settings row it needs. Reads only.
DatabaseProblem checkDatabase(const QString &path);

} // namespace store
