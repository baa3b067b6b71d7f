#pragma once

#include "faults.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace store {

// The parts of a connection string this layer understands. Only the provider it serves is
// accepted; the data source is the database file.
struct ConnectionSettings
{
    QString provider;
    QString dataSource;
};

// Parses "Provider=...;Data Source=<path>". The data source runs to the end of the text, so a
// path may hold any character. Returns false with a reason when the text is not such a string.
bool parseConnectionString(const QString &text, ConnectionSettings *settings, QString *error);

// One open connection to the content database, with a Qt SQL connection of its own that is
// removed when the object goes. Never creates a database file: a missing file is an error.
class Connection
{
public:
    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int PatientWaitMs = 5000;
    // What the program's own window can afford without a visible pause: less than one frame.
    static constexpr int OneFrameMs = 10;

    // On failure error says why and cause, when asked for, names the kind of failure.
    static std::unique_ptr<Connection> open(const QString &connectionString, QString *error,
                                            int busyTimeoutMs = PatientWaitMs, Cause *cause = nullptr);
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const;
    QString path() const { return m_path; }

private:
    Connection(const QString &name, const QString &path, bool owned);

    QString m_name;
    QString m_path;
    bool m_owned = true; // false for a share of a SharedConnection's connection
};

// While one lives, every Connection::open of its database on this thread shares one connection,
// opened at the first of them and closed with this object: a run of short reads (the start-up's
// checks and settings, an exam's ids and questions) opens the file once instead of once each.
// Inside another one it changes nothing.
class SharedConnection
{
public:
    explicit SharedConnection(const QString &path);
    ~SharedConnection();

    SharedConnection(const SharedConnection &) = delete;
    SharedConnection &operator=(const SharedConnection &) = delete;

private:
    bool m_outermost = false;
};

} // namespace store
