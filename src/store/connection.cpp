/*
 * Opens SQLite databases that are named through a provider-style connection string, and lets a
 * scope share one open connection per thread. parseConnectionString takes the provider from the
 * parts before "data source=" and treats everything after that key as the file path.
 * Connection::open checks the file, then either returns a non-owning Connection over the thread's
 * shared Qt connection or adds and probes a new one. While a SharedConnection lives on a thread,
 * the first open of its path creates the connection kept in Sharing, and later opens of that path
 * reuse its name. Only owning Connections close and remove their Qt connection.
 */
#include "connection.h"

#include "storelog.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {
constexpr auto ServedProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr auto DataSourceKey = "data source=";

QString nextConnectionName()
{
    // The atomic counter gives distinct names even across threads: zelvar-0, zelvar-1 and so on.
    static QAtomicInt counter;
    return QStringLiteral("zelvar-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The shared connection of this thread, if a SharedConnection lives.
struct Sharing
{
    QString path;
    std::unique_ptr<Connection> connection; // opened by the first Connection::open of the path
};

Sharing *&sharing()
{
    // thread_local, so a SharedConnection on one thread never affects opens on another.
    static thread_local Sharing *current = nullptr;
    return current;
}
} // namespace

// Outermost only when no sharing exists on this thread yet. A nested SharedConnection, even for
// another path, leaves the outer one's path in force.
SharedConnection::SharedConnection(const QString &path) : m_outermost(!sharing())
{
    if (m_outermost) {
        sharing() = new Sharing{path, nullptr};
    }
}

SharedConnection::~SharedConnection()
{
    if (m_outermost) {
        // Deleting Sharing destroys the owning shared connection, which closes and removes it.
        delete sharing();
        sharing() = nullptr;
    }
}

bool parseConnectionString(const QString &text, ConnectionSettings *settings, QString *error)
{
    // The key is found case-insensitively, and the rest of the text becomes the path verbatim. For
    // example, "provider=X;data source=/d/x.db" gives the path "/d/x.db" and the provider X.
    const int dataSourceAt = text.indexOf(QLatin1String(DataSourceKey), 0, Qt::CaseInsensitive);
    if (dataSourceAt < 0) {
        *error = QStringLiteral("connection string names no data source");
        return false;
    }
    ConnectionSettings parsed;
    parsed.dataSource = text.mid(dataSourceAt + int(qstrlen(DataSourceKey)));
    // Parts other than provider are accepted and ignored. A part without '=' fails the whole
    // string.
    const QStringList pairs = text.left(dataSourceAt).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0) {
            *error = QStringLiteral("malformed connection string part: %1").arg(pair);
            return false;
        }
        if (pair.left(equals).trimmed().compare(QLatin1String("provider"), Qt::CaseInsensitive) == 0) {
            parsed.provider = pair.mid(equals + 1).trimmed();
        }
    }
    // A string with no provider part leaves the provider empty, which fails this check.
    if (parsed.provider.compare(QLatin1String(ServedProvider), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("unsupported provider: %1").arg(parsed.provider);
        return false;
    }
    if (parsed.dataSource.isEmpty()) {
        *error = QStringLiteral("connection string names an empty data source");
        return false;
    }
    *settings = parsed;
    return true;
}

Connection::Connection(const QString &name, const QString &path, bool owned)
    : m_name(name), m_path(path), m_owned(owned)
{}

Connection::~Connection()
{
    // A non-owning Connection only names the shared one. Closing it would cut off every other user
    // of that name.
    if (!m_owned) {
        return;
    }
    {
        // The inner scope drops this handle before removeDatabase, which expects no QSqlDatabase
        // copy of the connection to remain.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

std::unique_ptr<Connection> Connection::open(const QString &connectionString, QString *error,
                                             int busyTimeoutMs, Cause *cause)
{
    Cause ignored = Cause::None;
    // why refers to the caller's cause or to a local one. It starts as Other, so every early
    // return that sets no cause reports Other.
    Cause &why = cause ? *cause : ignored;
    why = Cause::Other;
    ConnectionSettings settings;
    if (!parseConnectionString(connectionString, &settings, error)) {
        return nullptr;
    }
    const QFileInfo file(settings.dataSource);
    if (!file.exists()) {
        *error = QStringLiteral("file not found: %1").arg(settings.dataSource);
        why = Cause::Missing;
        return nullptr;
    }
    if (!file.isFile()) {
        *error = QStringLiteral("not a file: %1").arg(settings.dataSource);
        why = Cause::NotADatabase;
        return nullptr;
    }
    Sharing *shared = sharing();
    const bool shares = shared && shared->path == settings.dataSource;
    // Reuse requires the same path string as the SharedConnection's, compared exactly.
    if (shares && shared->connection) {
        return std::unique_ptr<Connection>(
            new Connection(shared->connection->m_name, settings.dataSource, false));
    }
    const QString name = nextConnectionName();
    std::unique_ptr<Connection> connection(new Connection(name, settings.dataSource, true));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(settings.dataSource);
        // Another connection (a window's data control, a second copy of the program) may hold the
        // file for a moment: wait for it instead of failing the statement.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (!db.open()) {
            *error = db.lastError().text();
            why = causeOfSqliteCode(db.lastError().nativeErrorCode());
            return nullptr;
        }
        // Opening is lazy: the first read tells whether the file is a database at all.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            *error =
                QStringLiteral("not a database: %1 (%2)").arg(settings.dataSource, probe.lastError().text());
            why = causeOfSqliteCode(probe.lastError().nativeErrorCode());
            qCWarning(lcStore) << *error;
            return nullptr;
        }
    }
    why = Cause::None;
    // On the first open under a SharedConnection, the owning connection moves into Sharing and the
    // caller gets a non-owning one by the same name. The Qt connection then lasts until the
    // SharedConnection ends.
    if (shares) {
        shared->connection = std::move(connection);
        return std::unique_ptr<Connection>(new Connection(name, settings.dataSource, false));
    }
    return connection;
}

} // namespace store
