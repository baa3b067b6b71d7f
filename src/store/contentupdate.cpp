#include "contentupdate.h"

#include "contentinstall.h"
#include "paths.h"
#include "schema.h"
#include "storelog.h"
#include "tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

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
    bool exec(const QString &statement, QString *error) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(statement)) {
            *error = statement + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
        return true;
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

// The new database: the delivered file with the learner's settings and results carried over.
bool buildMergedDatabase(const QString &delivered, const QString &learner, const QString &target,
                         QString *error)
{
    QFile::remove(target);
    if (!QFile::copy(delivered, target)) {
        *error = QStringLiteral("cannot copy %1").arg(delivered);
        return false;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    UpdateConnection merged(target, false);
    if (!merged.isOpen()) {
        *error = QStringLiteral("cannot open %1").arg(target);
        return false;
    }
    QString quoted = learner;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The learner's own tables, every column as the one schema describes them.
    auto carryOver = [](const tables::Table &table, const QString &order) {
        const QString name = QLatin1String(table.name);
        const QString columns = table.columnNames().join(QStringLiteral(", "));
        return QStringList{
            QStringLiteral("delete from main.%1").arg(name),
            QStringLiteral("insert into main.%1 (%2) select %2 from learner.%1%3").arg(name, columns, order)};
    };
    // Rows still waiting for a school's server go along, numbered as they were.
    const bool learnerHasOutbox =
        UpdateConnection(learner, true)
            .value(QStringLiteral("select count(*) from sqlite_master where name = '%1'")
                       .arg(QLatin1String(tables::outbox().name)))
            .toInt() > 0;
    const QStringList outbox = learnerHasOutbox ? QStringList{tables::outbox().createStatement()} +
                                                      carryOver(tables::outbox(), QString())
                                                : QStringList();
    const QStringList statements =
        QStringList{QStringLiteral("attach database '%1' as learner").arg(quoted), QStringLiteral("begin")} +
        carryOver(tables::settings(), QString()) +
        carryOver(tables::examResults(), QStringLiteral(" order by ID")) + outbox +
        QStringList{QStringLiteral("commit"), QStringLiteral("detach database learner")};
    for (const QString &statement : statements) {
        if (!merged.exec(statement, error)) {
            return false;
        }
    }
    // The numbering of new results goes on from the learner's own highest ID, even past deleted
    // rows.
    const qint64 learnerSequence =
        UpdateConnection(learner, true)
            .value(QStringLiteral("select seq from sqlite_sequence where name = 'tblNatayejeAzmoonha'"))
            .toLongLong();
    const qint64 highestId =
        merged.value(QStringLiteral("select max(ID) from tblNatayejeAzmoonha")).toLongLong();
    const QStringList sequence = {
        QStringLiteral("delete from sqlite_sequence where name = 'tblNatayejeAzmoonha'"),
        QStringLiteral("insert into sqlite_sequence (name, seq) values ('tblNatayejeAzmoonha', %1)")
            .arg(qMax(learnerSequence, highestId)),
    };
    for (const QString &statement : sequence) {
        if (!merged.exec(statement, error)) {
            return false;
        }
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

ContentUpdate updateContent(const QString &deliveredFolder, const QString &systemFolder)
{
    ContentUpdate result;
    const QDir delivered(deliveredFolder);
    const QString deliveredDatabase = delivered.filePath(QLatin1String(DatabaseName));
    const QString learnerDatabase = systemFolder + QLatin1Char('/') + QLatin1String(DatabaseName);
    result.deliveredVersion = contentVersion(deliveredDatabase);
    result.learnerVersion = contentVersion(learnerDatabase);
    if (result.deliveredVersion < 1) {
        result.outcome = ContentUpdate::Outcome::NoDeliveredContent;
        return result;
    }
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
    const QString backup = learnerDatabase + QStringLiteral(".previous");
    const QString building = learnerDatabase + QStringLiteral(".updating");
    // Pictures the update replaces are kept aside until the new database is in place, and put
    // back if the update fails, so a failed update leaves the old content whole.
    const QString keptSuffix = QStringLiteral(".previous");
    QStringList replacedPictures;
    auto restorePictures = [&] {
        for (const QString &path : std::as_const(replacedPictures)) {
            QFile::remove(path);
            QFile::rename(path + keptSuffix, path);
        }
    };
    auto fail = [&](const QString &error) {
        QFile::remove(building);
        restorePictures();
        result.outcome = ContentUpdate::Outcome::Failed;
        result.error = error;
        qCWarning(lcStore) << "content update failed:" << error;
        return result;
    };
    QString error;
    // Pictures first, so that no new row ever names a picture that is not there yet.
    for (const QString &name : delivered.entryList(QDir::Files, QDir::Name)) {
        if (name == QLatin1String(DatabaseName)) {
            continue;
        }
        const QString target = systemFolder + QLatin1Char('/') + name;
        if (QFileInfo::exists(target)) {
            // A copy kept by an update that was cut short is the original: keep it.
            if (!QFileInfo::exists(target + keptSuffix) && !QFile::copy(target, target + keptSuffix)) {
                return fail(QStringLiteral("cannot keep a copy of %1").arg(target));
            }
            replacedPictures.append(target);
        }
        if (!copyIntoPlace(delivered.filePath(name), target, &error)) {
            return fail(error);
        }
    }
    if (failsAt(QStringLiteral("pictures"), &error)) {
        return fail(error);
    }
    QFile::remove(backup);
    if (!QFile::copy(learnerDatabase, backup) || failsAt(QStringLiteral("backup"), &error)) {
        return fail(error.isEmpty() ? QStringLiteral("cannot keep a copy at %1").arg(backup) : error);
    }
    if (!buildMergedDatabase(deliveredDatabase, learnerDatabase, building, &error) ||
        failsAt(QStringLiteral("build"), &error)) {
        return fail(error);
    }
    if (failsAt(QStringLiteral("switch"), &error) ||
        ::rename(QFile::encodeName(building).constData(), QFile::encodeName(learnerDatabase).constData()) !=
            0) {
        return fail(error.isEmpty() ? QStringLiteral("cannot move the updated database into place") : error);
    }
    QFile::remove(backup);
    for (const QString &path : std::as_const(replacedPictures)) {
        QFile::remove(path + keptSuffix);
    }
    result.outcome = ContentUpdate::Outcome::Updated;
    return result;
}

} // namespace store
