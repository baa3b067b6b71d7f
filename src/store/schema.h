#pragma once

#include "faults.h"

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
        Locked,
        ReadOnly,
        DiskFull,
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

    // The problem of a database that cannot be opened or written for this cause.
    static Kind kindOf(Cause cause);
};

// Checks that the database at path opens, is whole (its own integrity check) and holds every table
// and field the program reads and writes, and the settings row it needs. Reads only.
DatabaseProblem checkDatabase(const QString &path);

} // namespace store
