/*
 * Turns learners, exams and runs of answers into outbox rows of compact JSON tagged with their
 * kind. It queues them either on a connection the caller holds or on a learner's database file
 * opened here. It also keeps the learners known on this seat: one folder per normalised code under
 * the shared data folder, each with a learner.ini. The counting functions open each learner's
 * database file in turn to total the waiting and set-aside rows; a file that cannot be opened adds
 * nothing.
 */
#include "queue.h"

#include "platform/systemdirectory.h"
#include "store/outbox.h"
#include "store/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

namespace school {

namespace {
QByteArray compact(const QJsonObject &object)
{
    // Compact JSON keeps the queued payload on one line without indentation.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

bool queueLearner(QSqlDatabase db, const Learner &learner, QString *error)
{
    return store::outbox::queue(db, {QLatin1String(LearnerKind), learner.id, compact(learner.toJson())},
                                error);
}

store::outbox::Row examRow(const ExamRecord &exam)
{
    return {QLatin1String(ExamKind), exam.id, compact(exam.toJson())};
}

bool queueExam(QSqlDatabase db, const ExamRecord &exam, QString *error)
{
    return store::outbox::queue(db, examRow(exam), error);
}

namespace {
// One queued row for a run of answers, under an id of its own.
store::outbox::Row answersRow(const QVector<AnswerRecord> &answers)
{
    QJsonArray array;
    for (const AnswerRecord &answer : answers) {
        array.append(answer.toJson());
    }
    // The row's id is made fresh on every call, so it does not name the answers; each answer's own
    // id travels inside the array.
    return {QLatin1String(AnswersKind), QUuid::createUuid(),
            QJsonDocument(array).toJson(QJsonDocument::Compact)};
}
} // namespace

bool queueAnswers(QSqlDatabase db, const QVector<AnswerRecord> &answers, QString *error)
{
    // An empty run queues nothing and counts as success, without touching db.
    return answers.isEmpty() || store::outbox::queue(db, answersRow(answers), error);
}

bool queueLearnerAt(const QString &databasePath, const Learner &learner, QString *error)
{
    // When the file cannot be opened, local is empty, the && stops before queueing and the
    // function returns false.
    const auto local = store::outbox::openLearnerDatabase(databasePath, error);
    return local && queueLearner(local->database(), learner, error);
}

bool queueAnswersAt(const QString &databasePath, const QVector<AnswerRecord> &answers, QString *error)
{
    // Checked before opening, so an empty run never opens the file.
    if (answers.isEmpty()) {
        return true;
    }
    const auto local = store::outbox::openLearnerDatabase(databasePath, error);
    return local && store::outbox::queueAlone(local->database(), answersRow(answers), error);
}

QString learnersFolder()
{
    return platform::sharedDataDirectory() + QStringLiteral("/learners");
}

QString learnerFolderName(const Learner &learner)
{
    // The code is normalised, so the same learner typed with Persian digits or dashes lands in the
    // same folder.
    return QStringLiteral("learners/") + Learner::normalisedCode(learner.code);
}

QVector<Learner> localLearners()
{
    QVector<Learner> learners;
    const QDir folder(learnersFolder());
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A folder without learner.ini, or one whose file has a bad id, a blank name or an invalid
        // code, yields an invalid learner and is skipped.
        const QSettings file(folder.filePath(name + QStringLiteral("/learner.ini")), QSettings::IniFormat);
        const Learner learner{QUuid::fromString(file.value(QStringLiteral("id")).toString()),
                              file.value(QStringLiteral("name")).toString(),
                              file.value(QStringLiteral("code")).toString()};
        if (learner.isValid()) {
            learners.append(learner);
        }
    }
    // Sorted by name, then by code, with QString's plain comparison of code units rather than by
    // locale.
    std::sort(learners.begin(), learners.end(), [](const Learner &a, const Learner &b) {
        return a.name != b.name ? a.name < b.name : a.code < b.code;
    });
    return learners;
}

bool saveLocalLearner(const Learner &learner, QString *error)
{
    const QString folder = platform::sharedDataDirectory() + QLatin1Char('/') + learnerFolderName(learner);
    // mkpath succeeds when the folder already exists, so saving again rewrites learner.ini in
    // place.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QSettings file(folder + QStringLiteral("/learner.ini"), QSettings::IniFormat);
    file.setValue(QStringLiteral("id"), learner.id.toString(QUuid::WithoutBraces));
    file.setValue(QStringLiteral("name"), learner.name);
    // The code is stored normalised, which matches the folder name.
    file.setValue(QStringLiteral("code"), Learner::normalisedCode(learner.code));
    // sync() writes now, so status() reports a write failure here rather than later.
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
    // QDir::Name keeps the list in folder-name order; folders without the database file are left
    // out.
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
        QString error;
        // A database that will not open is skipped and its error dropped, so the total counts only
        // the files that opened.
        if (const auto local = store::outbox::openLearnerDatabase(path, &error)) {
            // qMax keeps a negative count from lowering the total.
            rows += qMax(0, store::outbox::count(local->database(), kind));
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
    // The empty kind asks count for rows of every kind.
    return waiting(databases, QString());
}

int setAsideRows(const QStringList &databases)
{
    int rows = 0;
    for (const QString &path : databases) {
        QString error;
        if (const auto local = store::outbox::openLearnerDatabase(path, &error)) {
            // As in waiting(): files that fail to open and negative counts add nothing.
            rows += qMax(0, store::outbox::setAsideCount(local->database()));
        }
    }
    return rows;
}

} // namespace school
