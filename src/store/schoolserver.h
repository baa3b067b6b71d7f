#pragma once

#include "outbox.h"
#include "school/config.h"
#include "school/progress.h"
#include "school/records.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Every statement on a school's results server (PostgreSQL, through Qt SQL's own driver): the
// versioned schema and its roles, the learners, the rows a seat sends and what the instructor
// reads. Values are always bound, never pasted into a statement.
namespace store::server {

// The schema version this program writes and reads.
inline constexpr int SchemaVersion = 1;

struct Problem
{
    enum class Kind
    {
        None,
        NotConfigured, // the configuration names no user
        Unreachable,   // no server answers at that address
        LoginRefused,  // wrong user or password
        NoDatabase,    // the server has no such database
        ForeignSchema, // the database holds tables of another program under our schema's name
        NewerSchema,   // a newer program has migrated the schema
        NotPrepared,   // no schema (or an older one) and this login may not create it
        RowRefused,    // the server refuses what a row holds (bad data, a rule it breaks): sent again,
                       // it is refused again
        Other
    };
    Kind kind = Kind::None;
    QString detail;

    bool isNone() const { return kind == Kind::None; }
};

// Opens a connection of the given Qt SQL name to the server as the given login, in the calling
// thread; the password comes from libpq's password file. The caller removes the connection.
Problem open(const QString &connectionName, const school::ServerConfig &config, const QString &user);
// Classifies the error of a statement or of opening: lost connections read as Unreachable; only
// errors about the row itself (its data, a constraint, a row-level rule) read as RowRefused.
Problem problemOf(const QSqlError &error);

// Checks the schema; creates or migrates it when it is behind and the login may.
Problem prepareSchema(QSqlDatabase db);

// The learners this login may see (a seat: its own; the instructor: all), by name.
bool readLearners(QSqlDatabase db, QVector<school::Learner> *learners, QString *error);

// Sends queued rows in one transaction; a row the server holds already is left as it is. The
// seat's name goes with each row for the instructor's eyes; the login decides whose rows they are.
// False, with the problem, when the server did not take them all (then it took none).
bool send(QSqlDatabase db, const QVector<outbox::Item> &items, const QString &seatName, Problem *problem);

// Everything the instructor's view lists, for every learner the login may see. topicOf names
// the topic (noesoal) of each question id; marks of questions it does not name are not tallied.
bool readProgress(QSqlDatabase db, const QHash<int, QString> &topicOf, QVector<school::LearnerProgress> *rows,
                  QString *error);

} // namespace store::server
