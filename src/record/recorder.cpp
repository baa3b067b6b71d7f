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
    const QString connection = store::connectionString();
    QMetaObject::invokeMethod(
        m_writer.get(),
        [this, connection, answer] {
            QString error;
            if (!store::recordAnswer(connection, answer, &error)) {
                QMetaObject::invokeMethod(
                    this, [this, error] { reportFailure(error); }, Qt::QueuedConnection);
            }
        },
        Qt::QueuedConnection);
}

void Recorder::waitForWrites()
{
    if (m_thread) {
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
    ++m_failedWrites;
    qCWarning(lcRecord) << "the learner's record was not written:" << error;
    if (!m_failureReported && m_failureHandler) {
        m_failureReported = true;
        m_failureHandler(error);
    }
}

} // namespace record
