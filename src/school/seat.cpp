/*
 * Links one learner's seat to a background SendingService. Answers and exam rows get the learner's
 * id before they are queued in the learner's database, and each successful queueing wakes the
 * service so rows go out without waiting for the retry interval. The service gets an empty
 * database list, so each round uses learnerDatabases().
 */
#include "seat.h"

#include "queue.h"
#include "store/paths.h"
#include "store/results.h"

namespace school {

Seat::Seat(const ServerConfig &config, const Learner &learner, int retryMs, QObject *parent)
    : QObject(parent), m_config(config), m_learner(learner),
      m_sending(std::make_unique<SendingService>(config, std::function<QStringList()>(), retryMs))
{
    connect(m_sending.get(), &SendingService::waitingChanged, this, &Seat::waitingChanged);
    connect(m_sending.get(), &SendingService::setAsideChanged, this, &Seat::setAsideChanged);
    // An exam kept beside the database while it was locked reaches the queue later: send it then.
    store::setCompanionStoredHandler([service = m_sending.get()] { service->wake(); });
}

Seat::~Seat()
{
    // Clears the handler whose lambda holds the raw service pointer, before m_sending is destroyed
    // with this object.
    store::setCompanionStoredHandler({});
}

bool Seat::queueLearner(QString *error)
{
    const bool queued = school::queueLearnerAt(store::getDatabasePath(), m_learner, error);
    if (queued) {
        m_sending->wake();
    }
    return queued;
}

bool Seat::queueAnswers(QVector<AnswerRecord> answers, QString *error)
{
    for (AnswerRecord &answer : answers) {
        answer.learner = m_learner.id;
        // An answer that already has an id keeps it; only a null id gets a fresh one.
        if (answer.id.isNull()) {
            answer.id = QUuid::createUuid();
        }
    }
    const bool queued = school::queueAnswersAt(store::getDatabasePath(), answers, error);
    if (queued) {
        m_sending->wake();
    }
    return queued;
}

QVector<store::outbox::Row> Seat::rowsToQueue(ExamRecord &record)
{
    record.learner = m_learner.id;
    return {examRow(record)};
}

void Seat::resultStored(const ExamRecord &)
{
    m_sending->wake();
}

} // namespace school
