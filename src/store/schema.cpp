#include "schema.h"

#include "connection.h"
#include "paths.h"
#include "tables.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace store {

namespace {
bool hasField(const QSqlRecord &record, const QString &name)
{
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

QString DatabaseProblem::message() const
{
    const QString file = QStringLiteral("پرونده: %1").arg(path.isEmpty() ? QStringLiteral("(نامشخص)") : path);
    QString what;
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::FolderUnusable:
        what =
            QStringLiteral("پوشه داده‌های برنامه در دسترس نیست یا ساخته "
                           "نمی‌شود.");
        break;
    case Kind::FileMissing:
        what = QStringLiteral("پرونده پایگاه داده پیدا نشد.");
        break;
    case Kind::NotADatabase:
        what = QStringLiteral("این پرونده پایگاه داده برنامه نیست یا آسیب دیده است.");
        break;
    case Kind::TableMissing:
        what = QStringLiteral("جدول «%1» در پایگاه داده نیست.").arg(table);
        break;
    case Kind::FieldMissing:
        what = QStringLiteral("ستون «%1» در جدول «%2» نیست.").arg(field, table);
        break;
    case Kind::NoSettingsRow:
        what = QStringLiteral("جدول تنظیمات «tblTanzimat» هیچ سطری ندارد.");
        break;
    case Kind::Other:
        what = QStringLiteral("پایگاه داده خوانده نمی‌شود.");
        break;
    }
    return QStringLiteral("برنامه نمی‌تواند آغاز شود.\n%1\n%2").arg(file, what);
}

DatabaseProblem checkDatabase(const QString &path)
{
    DatabaseProblem problem;
    problem.path = path;
    if (path.isEmpty()) {
        problem.kind = DatabaseProblem::Kind::FolderUnusable;
        return problem;
    }
    if (!QFileInfo(path).isFile()) {
        problem.kind = DatabaseProblem::Kind::FileMissing;
        return problem;
    }
    QString error;
    auto connection = Connection::open(QLatin1String(ConnectionStringHead) + path, &error);
    if (!connection) {
        problem.kind = DatabaseProblem::Kind::NotADatabase;
        problem.detail = error;
        return problem;
    }
    // Every table and every column the program reads or writes.
    for (const tables::Table *required : tables::all()) {
        const QString table = QLatin1String(required->name);
        const QSqlRecord record = connection->database().record(table);
        if (record.isEmpty()) {
            problem.kind = DatabaseProblem::Kind::TableMissing;
            problem.table = table;
            return problem;
        }
        for (const QString &field : required->columnNames()) {
            if (!hasField(record, field)) {
                problem.kind = DatabaseProblem::Kind::FieldMissing;
                problem.table = table;
                problem.field = field;
                return problem;
            }
        }
    }
    QSqlQuery query(connection->database());
    if (!query.exec(QStringLiteral("select count(*) from tblTanzimat")) || !query.next()) {
        problem.kind = DatabaseProblem::Kind::Other;
        problem.detail = query.lastError().text();
        return problem;
    }
    if (query.value(0).toInt() == 0) {
        problem.kind = DatabaseProblem::Kind::NoSettingsRow;
    }
    return problem;
}

} // namespace store
