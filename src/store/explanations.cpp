/*
 * Looks up one question's explanation in the content database. It opens a connection, returns
 * nothing when the explanations table is absent, and reads the first row whose id matches, with
 * its text trimmed.
 */
#include "explanations.h"

#include "connection.h"
#include "storelog.h"
#include "tables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace store {

std::optional<Explanation> readExplanation(int questionId, const QString &connectionString)
{
    QString error;
    const auto connection = Connection::open(connectionString, &error);
    if (!connection) {
        qCWarning(lcStore) << "cannot read explanations:" << error;
        return std::nullopt;
    }
    const QSqlDatabase db = connection->database();
    if (!db.tables().contains(QLatin1String(tables::explanations().name), Qt::CaseInsensitive)) {
        return std::nullopt; // content from before explanations
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select Tozih, Mabhas, Safhe from %1 where id = ?")
                      .arg(QLatin1String(tables::explanations().name)));
    query.addBindValue(questionId);
    if (!query.exec()) {
        qCWarning(lcStore) << "cannot read explanations:" << query.lastError().text();
        return std::nullopt;
    }
    if (!query.next()) {
        return std::nullopt;
    }
    Explanation explanation;
    explanation.text = query.value(0).toString().trimmed();
    // Topic and page are kept only as a pair: a row missing either leaves both at 0, so hasPage()
    // stays false.
    if (!query.value(1).isNull() && !query.value(2).isNull()) {
        explanation.topic = query.value(1).toInt();
        explanation.page = query.value(2).toInt();
    }
    // A row whose text trims to empty and that names no usable page counts as no explanation, e.g.
    // text "  " with topic 3 and page 0.
    if (explanation.text.isEmpty() && !explanation.hasPage()) {
        return std::nullopt;
    }
    return explanation;
}

} // namespace store
