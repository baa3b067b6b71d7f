/*
 * Builds the SQLite content database from a ContentSet that has already been read, and copies the
 * pictures it names beside it. writeDatabase opens a named connection on a side file ending in
 * ".partial", and fill runs every write inside one transaction: schema, one settings row, pages,
 * questions, explanations, then user_version and commit. Only a file that got through all of that
 * replaces the target, by rename. copyPictures is independent of the database and copies each name
 * from set.pictures().
 */
#include "contentdb.h"

#include "store/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace content {

QStringList schemaStatements()
{
    return store::tables::createStatements();
}

namespace {
bool run(QSqlQuery &query, const QString &statement, QString *error)
{
    if (!query.exec(statement)) {
        *error = QStringLiteral("%1: %2").arg(statement, query.lastError().text());
        return false;
    }
    return true;
}

// Values are bound by position, so each bind sequence has to follow the order of that table's
// columnNames(). Any failure returns early without a rollback; the caller then throws the partial
// file away.
bool fill(QSqlDatabase &db, const ContentSet &set, QString *error)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("begin"), error)) {
        return false;
    }
    for (const QString &statement : schemaStatements()) {
        if (!run(query, statement, error)) {
            return false;
        }
    }
    if (!run(query, QStringLiteral("insert into tblTanzimat (Music, NamayesheSaat) values (1, 1)"), error)) {
        return false;
    }
    const store::tables::Table &pages = store::tables::pages();
    query.prepare(pages.insertStatement(pages.columnNames()));
    for (const Page &page : set.pages) {
        query.addBindValue(page.topic);
        query.addBindValue(page.page);
        query.addBindValue(page.title);
        query.addBindValue(page.text);
        // An empty image is stored as a typed null string, not as an empty string.
        query.addBindValue(page.image.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                : QVariant(page.image));
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    const store::tables::Table &questions = store::tables::questions();
    query.prepare(questions.insertStatement(questions.columnNames()));
    for (const Question &question : set.questions) {
        query.addBindValue(question.id);
        query.addBindValue(question.topic);
        query.addBindValue(question.text);
        // The four choices are bound in order 1 to 4, between the question text and the answer.
        for (const QString &choice : question.choices) {
            query.addBindValue(choice);
        }
        query.addBindValue(question.answer);
        query.addBindValue(question.picture.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                      : QVariant(question.picture));
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    query.prepare(store::tables::explanations().insertStatement(store::tables::explanations().columnNames()));
    // One typed integer null is shared by both page columns of a question that names no page.
    const QVariant null(QMetaType(QMetaType::Int));
    for (const Question &question : set.questions) {
        // A question gets an explanation row if it has an explanation text, a page link, or both;
        // missing parts of the row stay null.
        if (question.explanation.isEmpty() && question.pageLine == 0) {
            continue;
        }
        query.addBindValue(question.id);
        query.addBindValue(question.explanation.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                          : QVariant(question.explanation));
        query.addBindValue(question.pageLine > 0 ? QVariant(question.pageTopic) : null);
        query.addBindValue(question.pageLine > 0 ? QVariant(question.pagePage) : null);
        if (!query.exec()) {
            *error = query.lastError().text();
            return false;
        }
    }
    // user_version is set before commit, so the version becomes part of the same transaction as
    // the content.
    return run(query, QStringLiteral("pragma user_version = %1").arg(set.version), error) &&
           run(query, QStringLiteral("commit"), error);
}
} // namespace

bool writeDatabase(const ContentSet &set, const QString &databasePath, QString *error)
{
    // The existing database stays untouched while the new one is built under a side name, and any
    // earlier leftover is cleared first.
    const QString partial = databasePath + QStringLiteral(".partial");
    QFile::remove(partial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("contenttool"));
        db.setDatabaseName(partial);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            ok = fill(db, set, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("contenttool"));
    if (!ok) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old database is removed first.
    QFile::remove(databasePath);
    if (!QFile::rename(partial, databasePath)) {
        *error = QStringLiteral("cannot move %1 into place").arg(partial);
        return false;
    }
    return true;
}

bool copyPictures(const ContentSet &set, const QString &pictureFolder, const QString &outputFolder,
                  QString *error)
{
    for (const QString &name : set.pictures()) {
        const QString target = outputFolder + QLatin1Char('/') + name;
        // QFile::copy refuses to overwrite, so the old copy is removed first; the names come
        // deduplicated, so each is copied once.
        QFile::remove(target);
        if (!QFile::copy(pictureFolder + QLatin1Char('/') + name, target)) {
            *error = QStringLiteral("cannot copy pictures/%1").arg(name);
            return false;
        }
    }
    return true;
}

} // namespace content
