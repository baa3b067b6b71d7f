#pragma once

#include "config.h"
#include "records.h"
#include "sender.h"

#include <QObject>

#include <memory>

namespace school {

// This computer as one seat of a school, for the learner sitting at it: graded exams and answers
// are queued in the learner's own database and sent in the background.
class Seat : public QObject, public ExamRecordSink
{
    Q_OBJECT

public:
    Seat(const ServerConfig &config, const Learner &learner, int retryMs = SendingService::DefaultRetryMs,
         QObject *parent = nullptr);
    ~Seat() override;

    const Learner &learner() const { return m_learner; }
    const ServerConfig &config() const { return m_config; }
    SendingService &sending() { return *m_sending; }

    // Queues the learner's own row (a learner new to the server) in the learner's database.
    bool queueLearner(QString *error);
    // The learner's answer record: marks queued for the server and sent soon.
    bool queueAnswers(QVector<AnswerRecord> answers, QString *error);

    QVector<store::outbox::Row> rowsToQueue(ExamRecord &record) override;
    void resultStored(const ExamRecord &record) override;

Q_SIGNALS:
    void waitingChanged(int exams);
    void setAsideChanged(int rows);

private:
    ServerConfig m_config;
    Learner m_learner;
    std::unique_ptr<SendingService> m_sending;
};

} // namespace school
