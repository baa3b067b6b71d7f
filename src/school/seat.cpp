#include "seat.h"

#include "queue.h"
#include "store/paths.h"

namespace school {

Seat::Seat(const ServerConfig &config, const Learner &learner, int retryMs, QObject *parent)
    : QObject(parent), m_config(config), m_learner(learner),
      m_sending(std::make_unique<SendingService>(config, std::function<QStringList()>(), retryMs))
{
    connect(m_sending.get(), &SendingService::waitingChanged, this, &Seat::waitingChanged);
}

Seat::~Seat() = default;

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

bool Seat::writeWithResult(QSqlDatabase db, ExamRecord &record, QString *error)
{
    record.learner = m_learner.id;
    return queueExam(db, record, error);
}

void Seat::resultStored(const ExamRecord &)
{
    m_sending->wake();
}

} // namespace school
