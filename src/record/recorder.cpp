/*
 * Moves answer writes onto a worker thread. record queues each answer under the mutex, tagged with
 * the connection string current at that moment, and posts at most one flush to the writer at a
 * time. writeQueued groups neighbouring answers that share a connection string and writes each
 * group in one call, sending failures back to the recorder's thread. waitForWrites blocks behind
 * any pending flush, so the destructor and the readers of the record see every earlier answer
 * handled.
 */
#include "recorder.h"

#include "store/paths.h"

#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcRecord, "zelvar.record")

namespace record {

Recorder::Recorder(QObject *parent) : QObject(parent) {}

Recorder::~Recorder()
{
    if (!m_thread) {
        return;
    }
    waitForWrites();
    m_thread->quit();
    m_thread->wait();
    m_writer.reset();
}

// Started lazily on the first record, so a recorder that never records never owns a thread. The
// writer is a bare QObject that serves only as the target of queued calls on that thread.
void Recorder::startWriter()
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("record writer"));
    m_writer = std::make_unique<QObject>();
    m_writer->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
}

void Recorder::record(const store::AnswerRow &answer)
{
    if (!m_thread) {
        startWriter();
    }
    QMutexLocker lock(&m_mutex);
    m_queue.append({store::connectionString(), answer});
    // Answers that arrive before the posted flush runs join its batch, because writeQueued clears
    // the flag only when it takes the queue.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            m_writer.get(), [this] { writeQueued(); }, Qt::QueuedConnection);
    }
}

void Recorder::writeQueued()
{
    QVector<Queued> queued;
    {
        QMutexLocker lock(&m_mutex);
        queued.swap(m_queue);
        m_flushPosted = false;
    }
    // Example: answers queued for databases A, A, B, A make three runs, A(2), B(1) and A(1), so
    // the recorded order holds across a change of database.
    for (qsizetype first = 0; first < queued.size();) {
        QVector<store::AnswerRow> run;
        qsizetype next = first;
        while (next < queued.size() &&
               queued.at(next).connectionString == queued.at(first).connectionString) {
            run.append(queued.at(next).answer);
            ++next;
        }
        QString error;
        if (!store::recordAnswers(queued.at(first).connectionString, run, &error)) {
            const int count = int(run.size());
            // The failure is counted once for every answer of the run, and it is reported on the
            // recorder's own thread.
            QMetaObject::invokeMethod(
                this, [this, count, error] { reportFailures(count, error); }, Qt::QueuedConnection);
        }
        first = next;
    }
}

void Recorder::waitForWrites()
{
    if (m_thread) {
        // This empty blocking call on the writer's thread returns only after every call posted
        // there before it has run, including a pending flush.
        QMetaObject::invokeMethod(
            m_writer.get(), [] {}, Qt::BlockingQueuedConnection);
    }
}

void Recorder::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_failureHandler = std::move(handler);
}

void Recorder::reportFailure(const QString &error)
{
    reportFailures(1, error);
}

void Recorder::reportFailures(int count, const QString &error)
{
    m_failedWrites += count;
    qCWarning(lcRecord) << "the learner's record was not written:" << error;
    // Only the first failure reaches the handler. A failure that comes while no handler is set
    // does not use up that single report.
    if (!m_failureReported && m_failureHandler) {
        m_failureReported = true;
        m_failureHandler(error);
    }
}

} // namespace record
