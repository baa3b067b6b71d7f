#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace content {

struct Diagnostic
{
    QString file;
    int line = 0;
    QString message;

    QString toString() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message); }
};

struct Page
{
    int topic = 0;
    int page = 0;
    QString title;
    QString text;
    QString image; // empty: no picture
    QString file;
    int line = 0;
};

struct Question
{
    int id = 0;
    QString topic;
    QString text;
    QString choices[4];
    int answer = 0;
    QString picture;     // empty: no picture
    QString explanation; // empty: not written yet
    // The training page the question comes from ("page: 7/12"); 0/0 when none is named.
    int pageTopic = 0;
    int pagePage = 0;
    int pageLine = 0;
    QString file;
    int line = 0;
};

struct TopicRange
{
    const char *code;
    int first;
    int last;
};

// The question topics, each owning a whole range of ids; together they cover 1 to 666.
const QVector<TopicRange> &questionTopics();

struct ContentSet
{
    int version = 0;
    QVector<Page> pages;
    QVector<Question> questions;
    QVector<Diagnostic> diagnostics;
    QStringList pictures() const; // every picture a page or question names, once each
};

// Reads and validates a content folder (VERSION, training/*.txt, questions/*.txt, pictures/).
// Every problem found is reported with its file and line; the set is usable only when there
// are none.
ContentSet readContent(const QString &folder);

// Parsers of single files, for the tool and its tests.
void readTrainingFile(const QString &path, const QString &displayName, ContentSet *set);
void readQuestionFile(const QString &path, const QString &displayName, ContentSet *set);
// The checks that span files: id ranges complete, texts unique, pictures present and valid, page
// links pointing at a page that exists.
void validateSet(const QString &pictureFolder, ContentSet *set);

// Text rules shared by every Persian field.
bool isBarePictureName(const QString &name);
QString orthographyProblem(const QString &text); // empty when the text is acceptable Persian

} // namespace content
