/*
 * Helpers for the school tests: sitting one whole exam, giving a learner a folder and database of
 * their own, and driving a private PostgreSQL cluster. enterLearner builds the content database at
 * the fixture's path first and only then moves it into the learner's folder, so it relies on the
 * Fixture having set up the data folder. PgCluster remembers the names of the connections it
 * opened, closing and removing all of them and deleting the password file it wrote when destroyed.
 * Its other methods take the cluster's socket, host, port, superuser, control program and cluster
 * name from environment variables the test command sets.
 */
#include "schoolsupport.h"

#include "fixture.h"
#include "platform/systemdirectory.h"
#include "school/queue.h"
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

exam::GradeResult sitExam(exam::ExamSession &session, int wrong)
{
    ControlSet set;
    if (!session.startExam(set).started()) {
        // A session that does not start is not graded; the default result is returned.
        return {};
    }
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        const int right = session.state().pasokheSahih[k];
        // For the first wrong questions the choice after the stored one is marked, 4 wrapping to
        // 1, so it always differs; with wrong 0 every question gets the stored choice.
        session.mark(k, k <= wrong ? right % 4 + 1 : right);
    }
    return session.grade();
}

school::Learner makeLearner(const QString &name, const QString &code)
{
    return {QUuid::createUuid(), name, code};
}

void enterLearner(Fixture &fixture, const school::Learner &learner)
{
    platform::setLearnerFolder(QString());
    // Removing a database left by an earlier call lets createDatabase start from empty tables.
    QFile::remove(fixture.databasePath());
    fixture.createDatabase();
    fixture.addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QString error;
    QVERIFY2(school::saveLocalLearner(learner, &error), qPrintable(error));
    platform::setLearnerFolder(school::learnerFolderName(learner));
    // The database is moved, not copied, to where the program now looks; QFile::rename fails if a
    // file is already there.
    QVERIFY(QFile::rename(fixture.databasePath(), store::getDatabasePath()));
}

namespace {
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}
} // namespace

PgCluster::PgCluster() = default;

PgCluster::~PgCluster()
{
    // Each handle is dropped in its own block before removeDatabase, which needs no handle left in
    // use.
    for (const QString &name : std::as_const(m_connections)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Only a file this object wrote is removed.
    if (!m_passFile.isEmpty()) {
        QFile::remove(m_passFile);
    }
}

bool PgCluster::isProvided()
{
    // Both the socket and the port must be set; the superuser name is not checked here.
    return !env("ZELVAR_TEST_PGSOCKET").isEmpty() && !env("ZELVAR_TEST_PGPORT").isEmpty();
}

QSqlDatabase PgCluster::adminDatabase(const QString &database)
{
    // One named connection per database, registered once and reused; a closed one is opened again
    // below.
    const QString name = QStringLiteral("admin-") + database;
    if (!m_connections.contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(env("ZELVAR_TEST_PGSOCKET"));
        db.setPort(env("ZELVAR_TEST_PGPORT").toInt());
        db.setUserName(env("ZELVAR_TEST_PGSUPERUSER"));
        db.setDatabaseName(database);
        m_connections.append(name);
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    // A failed open is only logged; the caller gets the closed handle, and its statements then
    // fail.
    if (!db.isOpen() && !db.open()) {
        qWarning() << "superuser connection failed:" << db.lastError().text();
    }
    return db;
}

bool PgCluster::exec(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        qWarning() << statement << query.lastError().text();
        return false;
    }
    return true;
}

QVariant PgCluster::value(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    // A failed statement and one with no row both give an invalid QVariant, after a warning.
    if (!query.exec(statement) || !query.next()) {
        qWarning() << statement << query.lastError().text();
        return {};
    }
    return query.value(0);
}

QSqlDatabase PgCluster::createDatabase(const QString &name)
{
    // Dropping the database ends every connection to it, this one's own among them.
    if (m_connections.contains(QStringLiteral("admin-") + name)) {
        QSqlDatabase::database(QStringLiteral("admin-") + name, false).close();
    }
    QSqlDatabase postgres = adminDatabase(QStringLiteral("postgres"));
    // The force option ends other sessions on the database so that they cannot hold up the drop.
    exec(postgres, QStringLiteral("drop database if exists %1 with (force)").arg(name));
    exec(postgres, QStringLiteral("create database %1").arg(name));
    return adminDatabase(name);
}

void PgCluster::addLogin(const QString &name, const QString &group)
{
    QSqlDatabase postgres = adminDatabase(QStringLiteral("postgres"));
    // The role is created only when none of that name exists, so a second call with another group
    // only adds the grant.
    if (value(postgres, QStringLiteral("select count(*) from pg_roles where rolname = '%1'").arg(name))
            .toInt() == 0) {
        // The password is the name with pw- before it; writePasswordFile must be given the same
        // pair.
        exec(postgres, QStringLiteral("create role %1 login password 'pw-%1'").arg(name));
    }
    if (!group.isEmpty()) {
        exec(postgres, QStringLiteral("grant %1 to %2").arg(group, name));
    }
}

void PgCluster::writePasswordFile(const QList<QPair<QString, QString>> &logins)
{
    if (m_passFile.isEmpty()) {
        // The process id in the name keeps parallel test processes apart; later calls rewrite the
        // same file.
        m_passFile =
            QDir::tempPath() + QStringLiteral("/zelvar-pgpass-%1").arg(QCoreApplication::applicationPid());
    }
    QFile file(m_passFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const auto &login : logins) {
        // One line per login: host, port, any database (*), user and password.
        file.write(QStringLiteral("%1:%2:*:%3:%4\n")
                       .arg(env("ZELVAR_TEST_PGHOST"), env("ZELVAR_TEST_PGPORT"), login.first, login.second)
                       .toUtf8());
    }
    file.close();
    // libpq ignores a password file that others can read, hence owner-only permissions.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", m_passFile.toUtf8());
}

school::ServerConfig PgCluster::config(const QString &database, const QString &user) const
{
    school::ServerConfig config;
    // The seat and the instructor both use the one given login, and the seat is named after it;
    // TLS is switched off for the local cluster.
    config.file = QStringLiteral("school.conf");
    config.host = env("ZELVAR_TEST_PGHOST");
    config.port = env("ZELVAR_TEST_PGPORT").toInt();
    config.database = database;
    config.user = user;
    config.instructorUser = user;
    config.sslMode = QStringLiteral("disable");
    config.seatName = user;
    return config;
}

bool PgCluster::stop()
{
    // The names stay registered after closing, so adminDatabase opens them again once the cluster
    // is started.
    for (const QString &name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
    }
    // QProcess::execute waits for the control program; success is exit code 0.
    return QProcess::execute(env("ZELVAR_TEST_PGCTL"),
                             {QStringLiteral("stop"), env("ZELVAR_TEST_PGCLUSTER")}) == 0;
}

bool PgCluster::start()
{
    return QProcess::execute(env("ZELVAR_TEST_PGCTL"),
                             {QStringLiteral("start"), env("ZELVAR_TEST_PGCLUSTER")}) == 0;
}
