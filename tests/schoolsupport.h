#pragma once

#include "fixture.h"

#include "exam/examsession.h"
#include "school/config.h"
#include "school/records.h"
#include "store/datacontrol.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Sits and grades one exam with the given number of wrong answers (the rest right).
exam::GradeResult sitExam(exam::ExamSession &session, int wrong);

// A learner's own folder below the fixture's, with a content database of the whole id range,
// and the program's data folder pointed at it.
void enterLearner(Fixture &fixture, const school::Learner &learner);
school::Learner makeLearner(const QString &name, const QString &code);

// The private PostgreSQL cluster the test command starts (scripts/with-postgres.sh): a
// superuser on its socket, seat and instructor logins with passwords on TCP.
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();

    // False when the test command provided no server: the test is skipped then.
    static bool isProvided();

    // A fresh database of that name, owned by the superuser; the superuser's connection to it.
    QSqlDatabase createDatabase(const QString &name);
    QSqlDatabase adminDatabase(const QString &database);
    bool exec(QSqlDatabase db, const QString &statement);
    QVariant value(QSqlDatabase db, const QString &statement);

    // A login (once per cluster) in the given group role, its password in the password file.
    void addLogin(const QString &name, const QString &group);
    // Writes the password file with these logins and passwords; PGPASSFILE names it.
    void writePasswordFile(const QList<QPair<QString, QString>> &logins);

    school::ServerConfig config(const QString &database, const QString &user) const;

    // Stops or starts the whole cluster (every connection to it breaks).
    bool stop();
    bool start();

private:
    QString m_passFile;
    QStringList m_connections;
};
