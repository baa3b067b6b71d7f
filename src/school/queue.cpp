#include "queue.h"

#include "platform/systemdirectory.h"
#include "store/outbox.h"
#include "store/tables.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace school {

namespace {
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool queue(QSqlDatabase db, const QString &kind, const QUuid &id, const QByteArray &payload, QString *error)
{
    return store::outbox::ensureTable(db, error) && store::outbox::enqueue(db, kind, id, payload, error);
}

// A short-lived SQLite connection of its own to one learner database.
class LocalDatabase
{
public:
    explicit LocalDatabase(const QString &path) : m_name(QStringLiteral("zelvar-queue-%1").arg(next()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = QFileInfo(path).isFile() && db.open();
        if (!m_open) {
            m_error = QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text());
        }
    }
    ~LocalDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    static int next()
    {
        static QAtomicInt counter;
        return counter.fetchAndAddRelaxed(1);
    }
    QString m_name;
    bool m_open = false;
    QString m_error;
};
} // namespace

bool queueLearner(QSqlDatabase db, const Learner &learner, QString *error)
{
    return queue(db, QLatin1String(LearnerKind), learner.id, compact(learner.toJson()), error);
}

store::outbox::Row examRow(const ExamRecord &exam)
{
    return {QLatin1String(ExamKind), exam.id, compact(exam.toJson())};
}

bool queueExam(QSqlDatabase db, const ExamRecord &exam, QString *error)
{
    return store::outbox::queue(db, examRow(exam), error);
}

bool queueAnswers(QSqlDatabase db, const QVector<AnswerRecord> &answers, QString *error)
{
    if (answers.isEmpty()) {
        return true;
    }
    QJsonArray array;
    for (const AnswerRecord &answer : answers) {
        array.append(answer.toJson());
    }
    return queue(db, QLatin1String(AnswersKind), QUuid::createUuid(),
                 QJsonDocument(array).toJson(QJsonDocument::Compact), error);
}

bool queueLearnerAt(const QString &databasePath, const Learner &learner, QString *error)
{
    const LocalDatabase local(databasePath);
    if (!local.isOpen()) {
        *error = local.error();
        return false;
    }
    return queueLearner(local.database(), learner, error);
}

bool queueAnswersAt(const QString &databasePath, const QVector<AnswerRecord> &answers, QString *error)
{
    const LocalDatabase local(databasePath);
    if (!local.isOpen()) {
        *error = local.error();
        return false;
    }
    QSqlDatabase db = local.database();
    // "immediate" takes the write lock at once (waiting for it as long as the busy timeout): a
    // transaction that reads first could find the lock taken and give up at once.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("begin immediate"))) {
        *error = begin.lastError().text();
        return false;
    }
    if (!queueAnswers(db, answers, error) || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

QString learnersFolder()
{
    return platform::sharedDataDirectory() + QStringLiteral("/learners");
}

QString learnerFolderName(const Learner &learner)
{
    return QStringLiteral("learners/") + Learner::normalisedCode(learner.code);
}

QVector<Learner> localLearners()
{
    QVector<Learner> learners;
    const QDir folder(learnersFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QSettings file(folder.filePath(name + QStringLiteral("/learner.ini")), QSettings::IniFormat);
        const Learner learner{QUuid::fromString(file.value(QStringLiteral("id")).toString()),
                              file.value(QStringLiteral("name")).toString(),
                              file.value(QStringLiteral("code")).toString()};
        if (learner.isValid()) {
            learners.append(learner);
        }
    }
    std::sort(learners.begin(), learners.end(), [](const Learner &a, const Learner &b) {
        return a.name != b.name ? a.name < b.name : a.code < b.code;
    });
    return learners;
}

bool saveLocalLearner(const Learner &learner, QString *error)
{
    const QString folder = platform::sharedDataDirectory() + QLatin1Char('/') + learnerFolderName(learner);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QSettings file(folder + QStringLiteral("/learner.ini"), QSettings::IniFormat);
    file.setValue(QStringLiteral("id"), learner.id.toString(QUuid::WithoutBraces));
    file.setValue(QStringLiteral("name"), learner.name);
    file.setValue(QStringLiteral("code"), Learner::normalisedCode(learner.code));
    file.sync();
    if (file.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1/learner.ini").arg(folder);
        return false;
    }
    return true;
}

QStringList learnerDatabases()
{
    QStringList databases;
    const QDir folder(learnersFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path =
            folder.filePath(name + QLatin1Char('/') + QLatin1String(store::DatabaseFileName));
        if (QFileInfo(path).isFile()) {
            databases.append(path);
        }
    }
    return databases;
}

namespace {
int waiting(const QStringList &databases, const QString &kind)
{
    int rows = 0;
    for (const QString &path : databases) {
        const LocalDatabase local(path);
        if (local.isOpen()) {
            rows += qMax(0, store::outbox::count(local.database(), kind));
        }
    }
    return rows;
}
} // namespace

int waitingExams(const QStringList &databases)
{
    return waiting(databases, QLatin1String(ExamKind));
}

int waitingRows(const QStringList &databases)
{
    return waiting(databases, QString());
}

int setAsideRows(const QStringList &databases)
{
    int rows = 0;
    for (const QString &path : databases) {
        const LocalDatabase local(path);
        if (local.isOpen()) {
            rows += qMax(0, store::outbox::setAsideCount(local.database()));
        }
    }
    return rows;
}

} // namespace school
