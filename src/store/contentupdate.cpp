#include "contentupdate.h"

#include "contentinstall.h"
#include "paths.h"
#include "record.h"
#include "results.h"
#include "safefile.h"
#include "schema.h"
#include "storelog.h"
#include "tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <dirent.h>
#include <functional>
#include <unistd.h>

namespace store {

namespace {
constexpr auto DatabaseName = DatabaseFileName;

std::function<bool(const QString &)> &fault()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

bool failsAt(const QString &step, QString *error)
{
    if (fault() && fault()(step)) {
        *error = QStringLiteral("simulated failure at step %1").arg(step);
        return true;
    }
    return false;
}

// A name from the learner's own schema, quoted as an identifier or as a string in a statement.
QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString quotedLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// One short-lived connection of this module's own, removed when it goes.
class UpdateConnection
{
public:
    UpdateConnection(const QString &path, bool readOnly)
        : m_name(QStringLiteral("zelvar-update-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        m_open = db.open();
    }
    ~UpdateConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &statement, QString *error) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(statement)) {
            *error = statement + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
        return true;
    }
    QStringList column(const QString &statement) const
    {
        QStringList values;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (query.exec(statement)) {
            while (query.next()) {
                values << query.value(0).toString();
            }
        }
        return values;
    }
    QVariant value(const QString &statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(statement) && query.next() ? query.value(0) : QVariant();
    }

private:
    static int &counter()
    {
        static int value = 0;
        return value;
    }
    QString m_name;
    bool m_open = false;
};

// The new database: the delivered file with the learner's settings (both tables) and results
// carried over.
bool buildMergedDatabase(const QString &delivered, const QString &learner, const QString &target,
                         QString *error)
{
    QFile::remove(target);
    if (!copyIntoPlace(delivered, target, error)) {
        return false;
    }
    UpdateConnection merged(target, false);
    if (!merged.isOpen()) {
        *error = QStringLiteral("cannot open %1").arg(target);
        return false;
    }
    QString quoted = learner;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!merged.exec(QStringLiteral("attach database '%1' as learner").arg(quoted), error)) {
        return false;
    }
    // The settings and results tables the learner writes, every column as the one schema describes them.
    auto carryOver = [](const tables::Table &table, const QString &order) {
        const QString name = QLatin1String(table.name);
        const QString columns = table.columnNames().join(QStringLiteral(", "));
        return QStringList{
            QStringLiteral("delete from main.%1").arg(name),
            QStringLiteral("insert into main.%1 (%2) select %2 from learner.%1%3").arg(name, columns, order)};
    };
    QStringList statements = QStringList{QStringLiteral("begin")} + carryOver(tables::settings(), QString()) +
                             carryOver(tables::examResults(), QStringLiteral(" order by ID"));
    // Every other table of the learner's that the delivered content does not bring (result ids,
    // the answer record, the learner's own settings...) goes over whole, with its indexes.
    // Never a table of the content: a delivered database that lacks one must fail the check.
    QStringList contentTables;
    for (const tables::Table *table : tables::all()) {
        contentTables << quotedLiteral(QLatin1String(table->name));
    }
    contentTables << quotedLiteral(QLatin1String(tables::explanations().name));
    const QStringList ownTables = merged.column(
        QStringLiteral(
            "select name from learner.sqlite_master where type = 'table' and name not like 'sqlite%' and name not in (select name from main.sqlite_master where type = 'table') and name not in (%1)")
            .arg(contentTables.join(QStringLiteral(", "))));
    for (const QString &table : ownTables) {
        const QString name = quotedIdentifier(table);
        statements
            << merged.column(
                   QStringLiteral("select sql from learner.sqlite_master where type = 'table' and name = %1")
                       .arg(quotedLiteral(table)))
            << QStringLiteral("insert into main.%1 select * from learner.%1").arg(name)
            << merged.column(
                   QStringLiteral(
                       "select sql from learner.sqlite_master where type = 'index' and sql is not null and tbl_name = %1")
                       .arg(quotedLiteral(table)));
    }
    const QStringList ownSequences = merged.column(
        QStringLiteral("select name from learner.sqlite_master where name = 'sqlite_sequence'"));
    if (!ownSequences.isEmpty() && !ownTables.isEmpty()) {
        QStringList quotedOwn;
        for (const QString &table : ownTables) {
            quotedOwn << quotedLiteral(table);
        }
        const QString own = quotedOwn.join(QStringLiteral(", "));
        statements
            << QStringLiteral("delete from main.sqlite_sequence where name in (%1)").arg(own)
            << QStringLiteral(
                   "insert into main.sqlite_sequence (name, seq) select name, seq from learner.sqlite_sequence where name in (%1)")
                   .arg(own);
    }
    statements << QStringLiteral("commit") << QStringLiteral("detach database learner");
    for (const QString &statement : statements) {
        if (!merged.exec(statement, error)) {
            return false;
        }
    }
    // The numbering of new results goes on from the learner's own highest ID, even past deleted
    // rows (the learner's own tables brought their numbering with them above).
    const UpdateConnection learnerFile(learner, true);
    for (const QString &name : {QString::fromLatin1(tables::examResults().name)}) {
        const qint64 learnerSequence =
            learnerFile.value(QStringLiteral("select seq from sqlite_sequence where name = '%1'").arg(name))
                .toLongLong();
        const qint64 highestId =
            merged.value(QStringLiteral("select max(ID) from %1").arg(name)).toLongLong();
        const QStringList sequence = {
            QStringLiteral("delete from sqlite_sequence where name = '%1'").arg(name),
            QStringLiteral("insert into sqlite_sequence (name, seq) values ('%1', %2)")
                .arg(name)
                .arg(qMax(learnerSequence, highestId)),
        };
        for (const QString &statement : sequence) {
            if (!merged.exec(statement, error)) {
                return false;
            }
        }
    }
    // Answers to questions this content no longer holds stay, set apart.
    QSqlDatabase mergedDatabase = merged.database();
    if (!markOrphanedAnswers(mergedDatabase, error)) {
        return false;
    }
    return true;
}
} // namespace

int contentVersion(const QString &databasePath)
{
    if (!QFileInfo(databasePath).isFile()) {
        return -1;
    }
    UpdateConnection connection(databasePath, true);
    const QVariant version =
        connection.isOpen() ? connection.value(QStringLiteral("pragma user_version")) : QVariant();
    return version.isValid() ? version.toInt() : -1;
}

void setUpdateFaultForTesting(std::function<bool(const QString &step)> hook)
{
    fault() = std::move(hook);
}

QString ContentUpdate::notice() const
{
    QStringList lines;
    if (rolledBack) {
        lines << QStringLiteral(
            "پایگاه داده شما آسیب دیده بود؛ نسخه‌ای که آخرین به‌روزرسانی محتوا از آن نگه داشته بود به جای آن گذاشته شد. نتیجه‌هایی که پس از آن به‌روزرسانی ذخیره شده بودند، در آن نیستند.");
    }
    if (outcome == Outcome::Failed) {
        lines << QStringLiteral(
            "محتوای تازه برنامه نصب نشد؛ برنامه با محتوای پیشین و همه نتایج و تنظیمات شما اجرا می‌شود.");
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
constexpr auto KeptSuffix = ".previous";
constexpr auto IncomingSuffix = ".incoming";
// A second copy of the program waits for an update the first one is making.
constexpr int UpdateWaitMs = 60000;

bool moveOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Finishes or rolls back what an update cut short left in the system folder.
// Calls visit with the name of every file in the folder that is not hidden, in one pass of the
// system's own listing that looks no file up by itself: this runs at every start, on a folder that
// holds every picture.
void forEachFileName(const QString &folder, const std::function<void(const QString &)> &visit)
{
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing) {
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const QString name = QFile::decodeName(entry->d_name);
        // A link counts as the file it leads to.
        const bool file =
            entry->d_type == DT_REG || ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                                        QFileInfo(folder + QLatin1Char('/') + name).isFile());
        if (file) {
            visit(name);
        }
    }
    ::closedir(listing);
}

void resolveInterruptedUpdate(const QString &systemFolder, int deliveredVersion, ContentUpdate *result)
{
    const QString learner = systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName);
    const QString backup = learner + QLatin1String(KeptSuffix);
    const QString journal = learner + QStringLiteral(".update");
    const QDir folder(systemFolder);
    QStringList keptPictures;
    QStringList incoming;
    forEachFileName(systemFolder, [&](const QString &name) {
        if (name.endsWith(QLatin1String(KeptSuffix), Qt::CaseInsensitive)) {
            keptPictures.append(name);
        } else if (name.endsWith(QLatin1String(IncomingSuffix), Qt::CaseInsensitive)) {
            incoming.append(name);
        }
    });
    keptPictures.removeAll(QLatin1String(DatabaseName) + QLatin1String(KeptSuffix));
    if (!QFileInfo::exists(backup) && !QFileInfo::exists(journal) && keptPictures.isEmpty() &&
        incoming.isEmpty() && !QFileInfo::exists(learner + QStringLiteral(".updating"))) {
        return;
    }
    const DatabaseProblem learnerProblem = checkDatabase(learner);
    if (learnerProblem.kind == DatabaseProblem::Kind::Locked) {
        return; // another copy is using it: decide at a later start
    }
    qCInfo(lcStore) << "dealing with what an interrupted content update left";
    QFile::remove(learner + QStringLiteral(".updating"));
    for (const QString &name : incoming) {
        QFile::remove(folder.filePath(name));
    }
    QFile journalFile(journal);
    bool journalRead = false;
    const int target =
        journalFile.open(QIODevice::ReadOnly) ? journalFile.readAll().trimmed().toInt(&journalRead) : 0;
    const int heading = journalRead ? target : deliveredVersion;
    bool switched = false;
    if (!learnerProblem.isNone() && QFileInfo::exists(backup) && checkDatabase(backup).isNone()) {
        result->rolledBack = moveOver(backup, learner);
        qCWarning(lcStore) << "learner database failed its check:" << learnerProblem.detail
                           << (result->rolledBack ? "- rolled back" : "- cannot roll back");
    } else {
        switched = learnerProblem.isNone() && heading > 0 && contentVersion(learner) >= heading;
    }
    for (const QString &name : std::as_const(keptPictures)) {
        const QString kept = folder.filePath(name);
        if (switched) {
            QFile::remove(kept);
        } else {
            moveOver(kept, kept.chopped(int(qstrlen(KeptSuffix))));
        }
    }
    if (learnerProblem.isNone() || result->rolledBack) {
        QFile::remove(backup);
    }
    QFile::remove(journal);
}
} // namespace

ContentUpdate updateContent(const QString &deliveredFolder, const QString &systemFolder)
{
    ContentUpdate result;
    const QDir delivered(deliveredFolder);
    const QString deliveredDatabase = delivered.filePath(QLatin1String(DatabaseName));
    const QString learnerDatabase = systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName);
    QLockFile lock(learnerDatabase + QStringLiteral(".update.lock"));
    if (!lock.tryLock(UpdateWaitMs) && lock.error() == QLockFile::LockFailedError) {
        result.outcome = ContentUpdate::Outcome::UpToDate;
        return result;
    }
    result.deliveredVersion = contentVersion(deliveredDatabase);
    resolveInterruptedUpdate(systemFolder, result.deliveredVersion, &result);
    if (result.deliveredVersion < 1) {
        result.outcome = ContentUpdate::Outcome::NoDeliveredContent;
        return result;
    }
    result.learnerVersion = contentVersion(learnerDatabase);
    if (result.learnerVersion == 0) {
        result.outcome = ContentUpdate::Outcome::Unversioned;
        return result;
    }
    if (result.learnerVersion < 0) {
        result.outcome = ContentUpdate::Outcome::NotUpdatable;
        return result;
    }
    if (result.learnerVersion >= result.deliveredVersion) {
        result.outcome = ContentUpdate::Outcome::UpToDate;
        return result;
    }
    if (!checkDatabase(learnerDatabase).isNone()) {
        result.outcome = ContentUpdate::Outcome::NotUpdatable;
        return result;
    }
    qCInfo(lcStore) << "updating the content from version" << result.learnerVersion << "to"
                    << result.deliveredVersion;
    const QString backup = learnerDatabase + QLatin1String(KeptSuffix);
    const QString building = learnerDatabase + QStringLiteral(".updating");
    const QString journal = learnerDatabase + QStringLiteral(".update");
    // Pictures the update replaces are kept aside until the new database is in place, and put
    // back if the update fails, so a failed update leaves the old content whole.
    QStringList staged;
    QStringList replacedPictures;
    auto fail = [&](const QString &error) {
        QFile::remove(building);
        for (const QString &path : std::as_const(replacedPictures)) {
            moveOver(path + QLatin1String(KeptSuffix), path);
        }
        for (const QString &path : std::as_const(staged)) {
            QFile::remove(path + QLatin1String(IncomingSuffix));
        }
        QFile::remove(backup);
        QFile::remove(journal);
        result.outcome = ContentUpdate::Outcome::Failed;
        result.error = error;
        qCWarning(lcStore) << "content update failed:" << error;
        return result;
    };
    QString error;
    // The version being installed is noted first: a start after a kill knows whether the new
    // database reached its place.
    if (const FileOutcome noted = writeFileDurably(journal, QByteArray::number(result.deliveredVersion));
        !noted.ok) {
        return fail(noted.error);
    }
    // Every new picture is copied beside its place first; only when all are there are they moved
    // into place, each in one step, with no copying left to fail in between.
    for (const QString &name : delivered.entryList(QDir::Files, QDir::Name)) {
        if (name == QLatin1String(DatabaseName)) {
            continue;
        }
        const QString target = systemFolder + QLatin1Char('/') + name;
        staged.append(target);
        if (!copyIntoPlace(delivered.filePath(name), target + QLatin1String(IncomingSuffix), &error)) {
            return fail(error);
        }
    }
    for (const QString &target : std::as_const(staged)) {
        if (QFileInfo::exists(target)) {
            const QString kept = target + QLatin1String(KeptSuffix);
            QFile::remove(kept);
            // A second name for the old picture costs no space.
            if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0 &&
                !QFile::copy(target, kept)) {
                return fail(QStringLiteral("cannot keep a copy of %1").arg(target));
            }
            replacedPictures.append(target);
        }
        if (!moveOver(target + QLatin1String(IncomingSuffix), target)) {
            return fail(QStringLiteral("cannot move %1 into place").arg(target));
        }
    }
    if (failsAt(QStringLiteral("pictures"), &error)) {
        return fail(error);
    }
    if (!copyIntoPlace(learnerDatabase, backup, &error) || failsAt(QStringLiteral("backup"), &error)) {
        return fail(error);
    }
    if (!buildMergedDatabase(deliveredDatabase, learnerDatabase, building, &error) ||
        failsAt(QStringLiteral("build"), &error)) {
        return fail(error);
    }
    // The new database passes the same check as at start before it replaces a working one.
    if (const DatabaseProblem problem = checkDatabase(building); !problem.isNone()) {
        return fail(QStringLiteral("the updated database fails its check: %1 %2 %3 %4")
                        .arg(problem.message(), problem.table, problem.field, problem.detail));
    }
    if (failsAt(QStringLiteral("switch"), &error) || !moveOver(building, learnerDatabase)) {
        return fail(error.isEmpty() ? QStringLiteral("cannot move the updated database into place") : error);
    }
    // Nothing can fail from here on; only a kill can stop the update (tests throw from the hook).
    if (fault()) {
        fault()(QStringLiteral("switched"));
    }
    QFile::remove(backup);
    for (const QString &path : std::as_const(replacedPictures)) {
        QFile::remove(path + QLatin1String(KeptSuffix));
    }
    QFile::remove(journal);
    result.outcome = ContentUpdate::Outcome::Updated;
    return result;
}

} // namespace store
