#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class QAbstractItemModel;

namespace store {

// The rows of one refresh, read into memory once: positions and counts are exact.
struct RowSet
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    // Column index by name without regard to letter case, or -1.
    int columnIndex(const QString &name) const;
};

// A second, independent cursor over the rows of a data control.
class Cursor
{
public:
    explicit Cursor(std::shared_ptr<const RowSet> rows) : m_rows(std::move(rows)) {}

    void moveFirst() { m_index = 0; }
    void moveNext();
    bool eof() const;
    QVariant value(const QString &field) const;
    void close() { m_rows.reset(); }

private:
    std::shared_ptr<const RowSet> m_rows;
    int m_index = 0;
};

// A window's hidden data control: a connection string and a record source, refreshed into a
// client-side static cursor, with move events and labels or text boxes bound to columns.
class DataControl : public QObject
{
    Q_OBJECT

public:
    enum class CommandType
    {
        Text,
        Table,
        Unknown
    };

    explicit DataControl(QObject *parent = nullptr);

    void setConnectionString(const QString &text) { m_connectionString = text; }
    QString connectionString() const { return m_connectionString; }
    void setRecordSource(const QString &text) { m_recordSource = text; }
    QString recordSource() const { return m_recordSource; }
    void setCommandType(CommandType type) { m_commandType = type; }
    CommandType commandType() const { return m_commandType; }

    // Runs the record source and makes its first row current. On failure the control holds no
    // rows and errorText() says why. Raises willMove() and moveComplete() either way.
    bool refresh();
    QString errorText() const { return m_error; }

    // 1-based position of the current row; 0 when there are no rows.
    int absolutePosition() const { return m_rows->rows.isEmpty() ? 0 : m_index + 1; }
    int recordCount() const { return int(m_rows->rows.size()); }
    QStringList columns() const { return m_rows->columns; }

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();
    // Makes the row at the 1-based position current (the first or last row beyond either end).
    void moveToPosition(int position) { moveTo(position - 1); }
    // Navigation never leaves the rows: previous only from a position after the first, next only
    // from one before the last.
    void movePreviousWithinRows();
    void moveNextWithinRows();

    bool hasField(const QString &field) const { return m_rows->columnIndex(field) >= 0; }
    // The field's value in the current row; a null QVariant for Null, no row or no such field.
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, int column) const;

    Cursor clone() const { return Cursor(m_rows); }

    // The rows of the record source for a grid, read as the grid scrolls instead of all at once,
    // on a connection that lives as long as the model. Null, with errorText(), when the statement
    // fails. The control's own rows and position stay as they are.
    QAbstractItemModel *openGridModel(QObject *parent);

    // Shows the column's value of the current row in the target's property after every move
    // ("text" for a label, "plainText" for a text box).
    void bind(QObject *target, const QByteArray &property, const QString &column);

Q_SIGNALS:
    void willMove();
    void moveComplete();

private:
    void moveTo(int index);
    void updateBindings();
    QString statementText() const;

    struct Binding
    {
        QPointer<QObject> target;
        QByteArray property;
        QString column;
    };

    QString m_connectionString;
    QString m_recordSource;
    CommandType m_commandType = CommandType::Text;
    QString m_error;
    std::shared_ptr<const RowSet> m_rows;
    int m_index = 0;
    QVector<Binding> m_bindings;
};

} // namespace store
