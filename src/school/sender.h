#pragma once

#include "config.h"
#include "store/schoolserver.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <memory>

#include <functional>

namespace school {

struct SendRound
{
    int sent = 0;                   // queued rows the server took in this round
    int waitingExams = 0;           // exams still queued after it
    int setAside = 0;               // rows the server refused for good, kept aside (all rounds)
    store::server::Problem problem; // why the round stopped early, or none
};

// Empties the learners' queues into the server, oldest row first, a batch per transaction; a
// batch leaves the queue only once the server has committed it, so a crash in between sends it
// again and the server keeps it once. A row the server refuses for what it holds is set aside
// (kept in the learner's database, never sent again by itself) and the rows after it go on; a
// server that cannot be reached keeps every row queued. Keeps one server connection, in the thread that uses
// it, and opens it again after any failure.
class OutboxSender
{
public:
    explicit OutboxSender(const ServerConfig &config);
    ~OutboxSender();

    OutboxSender(const OutboxSender &) = delete;
    OutboxSender &operator=(const OutboxSender &) = delete;

    SendRound sendAll(const QStringList &databases);

    static constexpr int BatchSize = 100;

private:
    store::server::Problem connect();
    void disconnect();
    // One learner database; false when the server failed (problem set) and the round ends.
    bool sendDatabase(const QString &path, SendRound *round);
    // The batch one row at a time, setting aside the rows the server refuses for good. False
    // when the server failed otherwise (problem set); *stop when the queue could not be changed.
    bool sendOneByOne(QSqlDatabase local, const QVector<store::outbox::Item> &items, SendRound *round,
                      bool *stop);
    void lost(const store::server::Problem &problem, SendRound *round);

    ServerConfig m_config;
    QString m_name;
    bool m_connected = false;
};

class SendingWorker;

// Sends in the background, never on the window's thread: at start, whenever woken, and every
// retry interval while rows wait. Tells how many exams still wait after every round.
class SendingService : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultRetryMs = 15000;

    // databases lists the learner databases to empty at each round (learnerDatabases() by
    // default); while rows wait, a round follows every retryMs.
    explicit SendingService(const ServerConfig &config, std::function<QStringList()> databases = {},
                            int retryMs = DefaultRetryMs, QObject *parent = nullptr);
    ~SendingService() override;

    // A round as soon as the worker is free.
    void wake();
    int waitingExams() const { return m_waitingExams; }
    int setAsideRows() const { return m_setAside; }
    store::server::Problem lastProblem() const { return m_lastProblem; }

Q_SIGNALS:
    void waitingChanged(int exams);
    void setAsideChanged(int rows);
    void roundFinished(int sent, int waitingExams);

private:
    void takeRound(int sent, int waitingExams, int setAside, int problemKind, const QString &detail);

    QThread m_thread;
    SendingWorker *m_worker = nullptr;
    int m_waitingExams = -1;
    int m_setAside = 0;
    store::server::Problem m_lastProblem;
};

// The worker that lives in the service's thread.
class SendingWorker : public QObject
{
    Q_OBJECT

public:
    SendingWorker(const ServerConfig &config, std::function<QStringList()> databases, int retryMs);
    ~SendingWorker() override;

    void start();
    void sendNow();

Q_SIGNALS:
    void roundDone(int sent, int waitingExams, int setAside, int problemKind, const QString &detail);

private:
    ServerConfig m_config;
    std::function<QStringList()> m_databases;
    std::unique_ptr<OutboxSender> m_sender;
    QTimer *m_retry = nullptr;
    int m_retryMs;
};

} // namespace school
