#pragma once

#include "store/record.h"

#include <QMutex>
#include <QObject>
#include <QVector>

#include <functional>
#include <memory>

class QThread;

namespace record {

// Writes the learner's answers away from the thread that records them: recording a mark only
// queues it, so a move never waits for the disk. The writer takes whatever is queued when it
// comes round (one answer at a learner's pace, a batch when they come faster than the disk) and
// writes it in one transaction, in the order recorded, so it never holds the database for long
// against the windows' reads. A failing write is reported once per recorder (the program has one
// per run); the marks themselves are never held up by it.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(QObject *parent = nullptr);
    // Writes what is still queued before it goes.
    ~Recorder() override;

    // Queues the answer for the learner's database as it is named now.
    void record(const store::AnswerRow &answer);
    // Returns once every answer queued so far is written (or has failed): the readers of the
    // record call it first.
    void waitForWrites();

    // Told, on the recorder's own thread, of the first failing write; later ones go to the log.
    void setFailureHandler(std::function<void(const QString &error)> handler);
    // Reports a failure of another write of the record (an exam's), under the same once-only rule.
    void reportFailure(const QString &error);
    // Answers (and exam records) that could not be written.
    int failedWrites() const { return m_failedWrites; }

private:
    struct Queued
    {
        QString connectionString;
        store::AnswerRow answer;
    };

    void startWriter();
    // On the writer's thread: writes everything queued, a run of answers for one database at a time.
    void writeQueued();
    void reportFailures(int count, const QString &error);

    QMutex m_mutex; // guards m_queue and m_flushPosted, shared with the writer's thread
    QVector<Queued> m_queue;
    bool m_flushPosted = false;
    QThread *m_thread = nullptr;
    std::unique_ptr<QObject> m_writer; // lives on m_thread, where every write runs
    std::function<void(const QString &)> m_failureHandler;
    bool m_failureReported = false;
    int m_failedWrites = 0;
};

} // namespace record
