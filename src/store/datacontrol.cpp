/*
 * Reads rows from a record source over a connection string into an in-memory RowSet. DataControl
 * keeps a current row index and pushes the current row's values into bound object properties.
 * Every refresh or move emits willMove first and moveComplete last. Cursor walks a RowSet on its
 * own index. openGridModel instead returns a query model that fetches lazily and keeps its own
 * connection.
 */
#include "datacontrol.h"

#include "connection.h"
#include "storelog.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace store {

namespace {
// Qt SQL's query model, which fetches rows as they are shown, with the connection it reads on.
class GridModel : public QSqlQueryModel
{
public:
    // The model owns the connection, so the connection stays open for as long as the model fetches
    // rows.
    GridModel(std::unique_ptr<Connection> connection, QObject *parent)
        : QSqlQueryModel(parent), m_connection(std::move(connection))
    {}
    // The query goes before its connection.
    ~GridModel() override { clear(); }

    bool run(const QString &statement, QString *error)
    {
        // setQuery runs the statement at once; a failure shows only through lastError.
        setQuery(statement, m_connection->database());
        if (lastError().isValid()) {
            *error = lastError().text();
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<Connection> m_connection;
};
} // namespace

int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        // The match ignores case and the first column found wins: with columns "ID" and "id", "id"
        // gives 0.
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void Cursor::moveNext()
{
    // Stopping at eof keeps m_index at most rows.size(), so value never reads past the end.
    if (!eof()) {
        ++m_index;
    }
}

bool Cursor::eof() const
{
    // A Cursor with no RowSet is always at eof.
    return !m_rows || m_index >= m_rows->rows.size();
}

QVariant Cursor::value(const QString &field) const
{
    if (eof()) {
        return {};
    }
    const int column = m_rows->columnIndex(field);
    return column < 0 ? QVariant() : m_rows->rows.at(m_index).at(column);
}

DataControl::DataControl(QObject *parent) : QObject(parent), m_rows(std::make_shared<RowSet>()) {}

QString DataControl::statementText() const
{
    // A table command, or an unknown command with a plain identifier, becomes a bracketed select:
    // "tblA" gives "select * from [tblA]". A table command whose source is not such a name gives
    // empty text, which callers report as not a table name. Anything else passes through
    // unchanged.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const bool isName = plainName.match(m_recordSource.trimmed()).hasMatch();
    if (m_commandType == CommandType::Table || (m_commandType == CommandType::Unknown && isName)) {
        return isName ? QStringLiteral("select * from [%1]").arg(m_recordSource.trimmed()) : QString();
    }
    return m_recordSource;
}

bool DataControl::refresh()
{
    // willMove is emitted even when the refresh then fails.
    Q_EMIT willMove();
    auto rows = std::make_shared<RowSet>();
    m_error.clear();
    const QString statement = statementText();
    if (statement.isEmpty()) {
        m_error = QStringLiteral("not a table name: %1").arg(m_recordSource);
    } else if (auto connection = Connection::open(m_connectionString, &m_error)) {
        QSqlQuery query(connection->database());
        // Each row is read once in order, so a forward-only query is enough.
        query.setForwardOnly(true);
        if (query.exec(statement)) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                rows->columns.append(record.fieldName(i));
            }
            while (query.next()) {
                QVector<QVariant> row(record.count());
                for (int i = 0; i < record.count(); ++i) {
                    row[i] = query.value(i);
                }
                rows->rows.append(row);
            }
        } else {
            m_error = query.lastError().text();
        }
    }
    if (!m_error.isEmpty()) {
        qCWarning(lcStore) << "refresh failed:" << m_recordSource << m_error;
        // Any error discards rows already read. Bindings then show empty text, because value gives
        // an invalid QVariant on an empty set.
        rows = std::make_shared<RowSet>();
    }
    m_rows = rows;
    m_index = 0;
    updateBindings();
    Q_EMIT moveComplete();
    return m_error.isEmpty();
}

QAbstractItemModel *DataControl::openGridModel(QObject *parent)
{
    m_error.clear();
    const QString statement = statementText();
    if (statement.isEmpty()) {
        m_error = QStringLiteral("not a table name: %1").arg(m_recordSource);
    } else if (auto connection = Connection::open(m_connectionString, &m_error)) {
        // If run fails, the unique_ptr deletes the model and its connection together, and nullptr
        // is returned.
        auto model = std::make_unique<GridModel>(std::move(connection), parent);
        if (model->run(statement, &m_error)) {
            return model.release();
        }
    }
    qCWarning(lcStore) << "grid not read:" << m_recordSource << m_error;
    return nullptr;
}

void DataControl::moveTo(int index)
{
    // With no rows, nothing is emitted and the index is left alone.
    if (m_rows->rows.isEmpty()) {
        return;
    }
    Q_EMIT willMove();
    // Past either end the control stays on the first or the last row.
    m_index = qBound(0, index, int(m_rows->rows.size()) - 1);
    updateBindings();
    Q_EMIT moveComplete();
}

void DataControl::moveFirst()
{
    moveTo(0);
}

void DataControl::movePrevious()
{
    moveTo(m_index - 1);
}

void DataControl::moveNext()
{
    moveTo(m_index + 1);
}

void DataControl::moveLast()
{
    moveTo(int(m_rows->rows.size()) - 1);
}

void DataControl::movePreviousWithinRows()
{
    // moveTo already clamps, but at the first row movePrevious would still emit willMove and
    // moveComplete without moving. This variant emits nothing there.
    if (absolutePosition() > 1) {
        movePrevious();
    }
}

void DataControl::moveNextWithinRows()
{
    if (absolutePosition() < recordCount()) {
        moveNext();
    }
}

QVariant DataControl::value(const QString &field) const
{
    // On an empty set, m_index 0 would be out of range.
    if (m_rows->rows.isEmpty()) {
        return {};
    }
    const int column = m_rows->columnIndex(field);
    return column < 0 ? QVariant() : m_rows->rows.at(m_index).at(column);
}

QVariant DataControl::valueAt(int row, int column) const
{
    // Every row holds one value per column, so checking against columns.size() also bounds the
    // row's own vector.
    if (row < 0 || row >= m_rows->rows.size() || column < 0 || column >= m_rows->columns.size()) {
        return {};
    }
    return m_rows->rows.at(row).at(column);
}

void DataControl::bind(QObject *target, const QByteArray &property, const QString &column)
{
    // The property takes the current value at once; updateBindings refreshes it after each refresh
    // or move.
    m_bindings.append({target, property, column});
    target->setProperty(property.constData(), value(column).toString());
}

void DataControl::updateBindings()
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        // A binding whose target is null is skipped rather than removed.
        if (binding.target) {
            binding.target->setProperty(binding.property.constData(), value(binding.column).toString());
        }
    }
}

} // namespace store
