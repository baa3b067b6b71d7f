/*
 * Moves queued rows from learners' local databases to the school server on a background thread.
 * SendingService owns a QThread and a SendingWorker moved into it. Both wake() and the worker's
 * single-shot retry timer queue sendNow on that thread. sendNow asks one OutboxSender for a round
 * over the database list and sends the counts back to takeRound, which caches them and signals
 * changes. The sender keeps one named connection, opens it lazily at a round that has rows to
 * send, and drops it after any server failure so the next round reconnects.
 */
#include "sender.h"

#include "queue.h"
#include "store/outbox.h"
#include "store/storelog.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

namespace school {

namespace {
// QSqlDatabase connections are registered process-wide by name, so each sender needs its own. The
// atomic counter yields the prefix followed by 0, then 1, and so on, even when senders are built
// on different threads.
QString nextName(const char *prefix)
{
    static QAtomicInt counter;
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

OutboxSender::OutboxSender(const ServerConfig &config) : m_config(config), m_name(nextName("zelvar-server"))
{}

OutboxSender::~OutboxSender()
{
    disconnect();
}

void OutboxSender::disconnect()
{
    // The inner scope ends the local handle before removeDatabase, which expects no handle to the
    // connection to remain.
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // This is cleared even when no connection was registered, so the next connect() opens afresh.
    m_connected = false;
}

store::server::Problem OutboxSender::connect()
{
    // No liveness check: a dead connection shows up as a failed send, whose lost() disconnects it
    // for the next round.
    if (m_connected) {
        return {};
    }
    // Drops any half-open connection under the same name before opening a new one.
    disconnect();
    store::server::Problem problem = store::server::open(m_name, m_config, m_config.user);
    if (problem.isNone()) {
        problem = store::server::prepareSchema(QSqlDatabase::database(m_name, false));
    }
    if (!problem.isNone()) {
        disconnect();
        return problem;
    }
    m_connected = true;
    return {};
}

void OutboxSender::lost(const store::server::Problem &problem, SendRound *round)
{
    // A failure reported without a kind is recorded as Other, so a lost round never has an empty
    // problem, and sendNow always schedules a retry after it.
    round->problem =
        problem.isNone() ? store::server::Problem{store::server::Problem::Kind::Other, {}} : problem;
    qCWarning(lcStore) << "server did not take queued rows:" << round->problem.detail;
    disconnect();
}

bool OutboxSender::sendOneByOne(QSqlDatabase local, const QVector<store::outbox::Item> &items,
                                SendRound *round, bool *stop)
{
    const QSqlDatabase server = QSqlDatabase::database(m_name, false);
    QString error;
    for (const store::outbox::Item &item : items) {
        store::server::Problem problem;
        // Each row goes alone as a one-item batch, so a refusal points at exactly this row.
        if (store::server::send(server, {item}, m_config.seatName, &problem)) {
            if (!store::outbox::remove(local, {item.seq}, &error)) {
                qCWarning(lcStore) << "sent row not removed from the queue:" << error;
                *stop = true;
                return true;
            }
            ++round->sent;
            continue;
        }
        if (problem.kind != store::server::Problem::Kind::RowRefused) {
            lost(problem, round);
            return false;
        }
        // Sent again it would be refused again, and hold back every row after it.
        qCWarning(lcStore) << "the server refused a queued" << item.kind
                           << "row for good; it is kept aside:" << item.id.toString(QUuid::WithoutBraces)
                           << problem.detail;
        // The refused row stays in the learner's database but is not offered again by itself, so
        // the rows after it can go.
        if (!store::outbox::setAside(local, item, problem.detail, &error)) {
            qCWarning(lcStore) << "refused row not set aside:" << error;
            *stop = true;
            return true;
        }
    }
    return true;
}

bool OutboxSender::sendDatabase(const QString &path, SendRound *round)
{
    QString error;
    const auto local = store::outbox::openLearnerDatabase(path, &error);
    // An unreadable database is skipped with true, so the other databases in the round still send.
    if (!local) {
        qCWarning(lcStore) << "queue not readable:" << path << error;
        return true;
    }
    // Each pass takes the oldest BatchSize rows until none are left. For example, 250 queued rows
    // go as 100, 100 and 50, and the fourth read comes back empty and ends the loop.
    for (;;) {
        QVector<store::outbox::Item> items;
        if (!store::outbox::readOldest(local->database(), BatchSize, &items, &error)) {
            qCWarning(lcStore) << "queue not readable:" << path << error;
            return true;
        }
        if (items.isEmpty()) {
            return true;
        }
        store::server::Problem problem;
        if (!store::server::send(QSqlDatabase::database(m_name, false), items, m_config.seatName, &problem)) {
            if (problem.kind != store::server::Problem::Kind::RowRefused) {
                lost(problem, round);
                return false;
            }
            // A row of the batch is refused for what it holds: find it, one row at a time.
            bool stop = false;
            if (!sendOneByOne(local->database(), items, round, &stop)) {
                return false;
            }
            if (stop) {
                return true;
            }
            // Sent rows are now removed and refused ones set aside, so the next read starts after
            // them.
            continue;
        }
        QVector<qint64> seqs;
        for (const store::outbox::Item &item : items) {
            seqs.append(item.seq);
        }
        // Should this fail, the rows go again next round and the server keeps them once.
        if (!store::outbox::remove(local->database(), seqs, &error)) {
            qCWarning(lcStore) << "sent rows not removed from" << path << error;
            return true;
        }
        // Rows are counted as sent only after they have left the local queue.
        round->sent += int(items.size());
    }
}

SendRound OutboxSender::sendAll(const QStringList &databases)
{
    SendRound round;
    // Nothing queued: no connection is needed.
    if (waitingRows(databases) == 0) {
        // With nothing waiting, waitingExams stays 0 and no retry is scheduled, but the set-aside
        // count is still refreshed.
        round.setAside = setAsideRows(databases);
        return round;
    }
    round.problem = connect();
    if (round.problem.isNone()) {
        for (const QString &path : databases) {
            // The first server failure ends the round. The remaining databases wait for the retry.
            if (!sendDatabase(path, &round)) {
                break;
            }
        }
    }
    // This is counted even when connect() failed, so the retry timer keeps running while exams
    // wait.
    round.waitingExams = waitingExams(databases);
    round.setAside = setAsideRows(databases);
    return round;
}

SendingWorker::SendingWorker(const ServerConfig &config, std::function<QStringList()> databases, int retryMs)
    : m_config(config), m_databases(std::move(databases)), m_retryMs(retryMs)
{}

SendingWorker::~SendingWorker() = default;

void SendingWorker::start()
{
    // start runs on the worker's thread through QThread::started, so the connection and the timer
    // are created in the thread that uses them.
    m_sender = std::make_unique<OutboxSender>(m_config);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    QObject::connect(m_retry, &QTimer::timeout, this, &SendingWorker::sendNow);
    sendNow();
}

void SendingWorker::sendNow()
{
    // A call that arrives before start() has made the sender does nothing.
    if (!m_sender) {
        return;
    }
    // An empty database function falls back to learnerDatabases().
    const SendRound round = m_sender->sendAll(m_databases ? m_databases() : learnerDatabases());
    // While anything waits, try again later: the server may come back.
    if (!round.problem.isNone() || round.waitingExams > 0) {
        // Starting the single-shot timer again replaces any pending timeout, so woken rounds do
        // not pile up extra retries.
        m_retry->start(m_retryMs);
    }
    // The problem kind crosses threads as an int, and takeRound casts it back.
    Q_EMIT roundDone(round.sent, round.waitingExams, round.setAside, int(round.problem.kind),
                     round.problem.detail);
}

SendingService::SendingService(const ServerConfig &config, std::function<QStringList()> databases,
                               int retryMs, QObject *parent)
    : QObject(parent), m_worker(new SendingWorker(config, std::move(databases), retryMs))
{
    m_thread.setObjectName(QStringLiteral("zelvar-sending"));
    // The worker has no parent, so it can be moved. It is deleted through deleteLater once the
    // thread finishes.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, m_worker, &SendingWorker::start);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SendingWorker::roundDone, this, &SendingService::takeRound);
    m_thread.start();
}

SendingService::~SendingService()
{
    m_thread.quit();
    // Blocks until the worker's current round ends.
    m_thread.wait();
}

void SendingService::wake()
{
    // Queued, so the round runs on the worker's thread after any round already under way.
    QMetaObject::invokeMethod(m_worker, &SendingWorker::sendNow, Qt::QueuedConnection);
}

void SendingService::takeRound(int sent, int waitingExams, int setAside, int problemKind,
                               const QString &detail)
{
    m_lastProblem = {store::server::Problem::Kind(problemKind), detail};
    // m_waitingExams starts at -1, so the first round always emits waitingChanged, even when 0
    // exams wait.
    if (setAside != m_setAside) {
        m_setAside = setAside;
        Q_EMIT setAsideChanged(setAside);
    }
    if (waitingExams != m_waitingExams) {
        m_waitingExams = waitingExams;
        Q_EMIT waitingChanged(waitingExams);
    }
    Q_EMIT roundFinished(sent, waitingExams);
}

} // namespace school
