/*
 * Builds the SQL record sources for practice, exams, training pages and results, and reads
 * question ids, texts and topics through a DataControl. Each reader sets a connection string and a
 * statement, then refreshes. It copies the rows into the caller's container, or returns false with
 * the control's error text.
 */
#include "questions.h"

#include "datacontrol.h"
#include "paths.h"
#include "tables.h"

namespace store {

// The four answer columns are renamed after the order's last four entries, so each one reaches the
// slot it is shown in. Order {0,3,1,4,2} gives [G1] as expG3, [G2] as expG1, [G3] as expG4, [G4]
// as expG2. order[0] is not used.
QString selectHead(const std::array<quint8, 5> &order)
{
    return QStringLiteral("select [sooratesoal],[G1] as expG%1,[G2] as expG%2,[G3] as expG%3,[G4] as expG%4")
        .arg(order[1])
        .arg(order[2])
        .arg(order[3])
        .arg(order[4]);
}

QString practiceSetSource(const std::array<quint8, 5> &order, const QString &topic)
{
    // The topics are the program's own words, never the learner's: no quote can reach here.
    Q_ASSERT(!topic.contains(QLatin1Char('\'')));
    // The topic is placed between single quotes in the clause. The assertion above is checked only
    // in debug builds.
    return practiceRecordSource(order, topicWhereClause(topic));
}

QString topicWhereClause(const QString &topic)
{
    return QStringLiteral(" where [noesoal]='%1'").arg(topic);
}

QString idSetWhereClause(const QVector<int> &ids)
{
    // Numbers only: the ids are written by the program itself.
    QStringList list;
    for (const int id : ids) {
        list.append(QString::number(id));
    }
    const QString joined = list.join(QLatin1Char(','));
    // Commas around the list and around each id keep the rows in the order given, and stop id 2
    // from matching inside 12. For ids 7, 2, 9 the text is ",7,2,9,", and instr places 7 at 1, 2
    // at 3 and 9 at 5.
    return QStringLiteral(" where id in (%1) order by instr(',%1,', ',' || id || ',')").arg(joined);
}

bool readSetQuestions(const QString &whereClause, QVector<SetQuestion> *questions, QString *error)
{
    DataControl control;
    control.setConnectionString(connectionString());
    control.setRecordSource(QStringLiteral("select id, sooratesoal from tblsoalat") + whereClause);
    if (!control.refresh()) {
        *error = control.errorText();
        return false;
    }
    // Appends to whatever the vector already holds.
    for (int row = 0; row < control.recordCount(); ++row) {
        questions->append({control.valueAt(row, 0).toInt(), control.valueAt(row, 1).toString()});
    }
    return true;
}

QString practiceRecordSource(const std::array<quint8, 5> &order, const QString &whereClause)
{
    return selectHead(order) + QStringLiteral(",G_Sahih,Shekl from tblsoalat") + whereClause;
}

QString examRecordSource(const std::array<quint8, 5> &order, const QString &condition)
{
    // The condition follows "where" as given, and the rows come ordered by id.
    return selectHead(order) + QStringLiteral(",G_Sahih,Shekl from tblsoalat where ") + condition +
           QStringLiteral(" order by id;");
}

QString topicPagesSource(int topicId)
{
    return QStringLiteral("select * from tblAmoozesh where [id]=") + QString::number(topicId) +
           QStringLiteral(" order by [page]");
}

QString examResultsSource()
{
    return QLatin1String(tables::examResults().name);
}

bool readQuestionIds(int first, int pastLast, QSet<int> *ids, QString *error)
{
    DataControl control;
    control.setConnectionString(connectionString());
    // The numbers are the program's own bounds; the id is the table's key, so only these rows
    // are read.
    control.setRecordSource(
        QStringLiteral("select id from tblsoalat where id >= %1 and id < %2").arg(first).arg(pastLast));
    if (!control.refresh()) {
        *error = control.errorText();
        return false;
    }
    for (int row = 0; row < control.recordCount(); ++row) {
        ids->insert(control.valueAt(row, 0).toInt());
    }
    return true;
}

bool readQuestionTopics(const QString &databasePath, QHash<int, QString> *topics, QString *error)
{
    DataControl control;
    control.setConnectionString(QLatin1String(ConnectionStringHead) + databasePath);
    control.setRecordSource(QStringLiteral("select id, noesoal from tblsoalat"));
    if (!control.refresh()) {
        *error = control.errorText();
        return false;
    }
    for (int row = 0; row < control.recordCount(); ++row) {
        topics->insert(control.valueAt(row, 0).toInt(), control.valueAt(row, 1).toString());
    }
    return true;
}

} // namespace store
