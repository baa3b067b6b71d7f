#pragma once

#include <QString>
#include <QVariant>

namespace store {

// A Yes/No value as the content database stores it: any non-zero number is True (the old files
// stored True as -1), as are the words True and Yes; Null and everything else is False.
bool toBoolean(const QVariant &value);

// One statement run on a connection of its own, opened by the constructor and released with the
// object. For a SELECT the first field of the first row is kept; an UPDATE or INSERT returns no
// rows.
class StatementRecordset
{
public:
    StatementRecordset(const QString &statement, const QString &connectionString);

    bool ok() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    bool hasRow() const { return m_hasRow; }
    // Field 0 of row 0; a null QVariant when the statement gave no row or the field is Null.
    QVariant firstField() const { return m_firstField; }
    int rowsAffected() const { return m_rowsAffected; }

private:
    QString m_error;
    bool m_hasRow = false;
    QVariant m_firstField;
    int m_rowsAffected = -1;
};

} // namespace store
