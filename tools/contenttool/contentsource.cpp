/*
 * Reads a content folder of line-based text files into a ContentSet, collecting every problem as a
 * Diagnostic instead of stopping at the first one. readRecords splits a file into a header record
 * and records opened by "---" lines; readTrainingFile and readQuestionFile check the keys and
 * values of each record and append pages or questions; validateSet then runs the checks that need
 * every file at once. The set's diagnostics vector is the state that every step appends to, and
 * Reporter stamps each entry with the file's display name. readContent fixes the order: VERSION,
 * training files, question files, then validation.
 */
#include "contentsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

namespace content {

namespace {

struct Field
{
    QString key;
    QString value;
    // Line number of the key in the file, counted from 1.
    int line = 0;
};

struct Record
{
    int line = 0; // line of the "---" that opens it; 0 for the header
    QVector<Field> fields;

    // Returns the first field with the key; readRecords refuses repeated keys, so there is at most
    // one.
    const Field *find(const QString &key) const
    {
        for (const Field &field : fields) {
            if (field.key == key) {
                return &field;
            }
        }
        return nullptr;
    }
};

class Reporter
{
public:
    Reporter(ContentSet *set, const QString &file) : m_set(set), m_file(file) {}
    // Appends to the set's diagnostics; m_set is borrowed from the caller and must outlive the
    // Reporter.
    void operator()(int line, const QString &message) { m_set->diagnostics.append({m_file, line, message}); }
    QString file() const { return m_file; }

private:
    ContentSet *m_set;
    QString m_file;
};

// Splits a file into its header and its records; "text:" takes every line up to the next "---".
QVector<Record> readRecords(const QString &path, Reporter &report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(0, QStringLiteral("cannot read the file"));
        return {};
    }
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 replaces invalid byte sequences, so re-encoding gives different bytes exactly when
    // the input was not valid UTF-8.
    if (text.toUtf8() != bytes) {
        report(0, QStringLiteral("the file is not valid UTF-8"));
        return {};
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    QVector<Record> records(1);
    bool inText = false;
    QStringList block;
    int blockLine = 0;
    // Closes an open text block: leading and trailing blank lines are dropped, and the joined
    // block is stored as "text" at the line of its "text:" key.
    auto endBlock = [&] {
        if (inText) {
            while (!block.isEmpty() && block.first().trimmed().isEmpty()) {
                block.removeFirst();
            }
            while (!block.isEmpty() && block.last().trimmed().isEmpty()) {
                block.removeLast();
            }
            records.last().fields.append({QStringLiteral("text"), block.join(QLatin1Char('\n')), blockLine});
            block.clear();
            inText = false;
        }
    };
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const int number = i + 1;
        // A "---" line always ends a text block, so a multi-line text cannot contain a line of
        // only "---".
        if (line.trimmed() == QLatin1String("---")) {
            endBlock();
            records.append(Record{number, {}});
            continue;
        }
        if (inText) {
            // Inside a block, every line is kept trimmed, including '#' lines and lines that look
            // like keys; blank lines inside the block stay as empty lines.
            block.append(line.trimmed());
            continue;
        }
        // Comments count only when '#' is in the first column; an indented '#' line is treated as
        // a key line.
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) {
            continue;
        }
        // The key ends at the first colon, so a value may itself contain colons, e.g. "title: a:
        // b" gives the value "a: b".
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString key = colon < 0 ? QString() : line.left(colon).trimmed();
        static const QRegularExpression keyPattern(QStringLiteral("^[a-z0-9_]+$"));
        if (colon < 0 || !keyPattern.match(key).hasMatch()) {
            report(number, QStringLiteral("expected 'key: value', found: %1").arg(line.trimmed()));
            continue;
        }
        const QString value = line.mid(colon + 1).trimmed();
        // On a repeated key, the first occurrence is kept and the repeat is reported.
        if (records.last().find(key)) {
            report(number, QStringLiteral("field '%1' given twice").arg(key));
            continue;
        }
        // "text:" with nothing after it opens a multi-line block; "text: words" is an ordinary
        // one-line field.
        if (key == QLatin1String("text") && value.isEmpty()) {
            inText = true;
            blockLine = number;
            continue;
        }
        records.last().fields.append({key, value, number});
    }
    endBlock();
    return records;
}

bool checkKeys(const Record &record, const QStringList &allowed, Reporter &report)
{
    // Every unknown key is reported, but the record's other fields are still read.
    bool ok = true;
    for (const Field &field : record.fields) {
        if (!allowed.contains(field.key)) {
            report(field.line, QStringLiteral("unknown field '%1'").arg(field.key));
            ok = false;
        }
    }
    return ok;
}

QString required(const Record &record, const QString &key, Reporter &report, int *line = nullptr)
{
    const Field *field = record.find(key);
    // A value of only spaces counts as missing. The report goes to the field's line or to the
    // record's "---" line, and *line is left unchanged on failure so the caller's default stands.
    if (!field || field->value.trimmed().isEmpty()) {
        report(field ? field->line : record.line, QStringLiteral("missing or empty field '%1'").arg(key));
        return {};
    }
    if (line) {
        *line = field->line;
    }
    return field->value;
}

int wholeNumber(const QString &text, bool *ok)
{
    // Only ASCII digits with no sign are accepted; toInt then clears ok on overflow, e.g.
    // "99999999999", and a failure returns 0.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    *ok = digits.match(text).hasMatch();
    return *ok ? text.toInt(ok) : 0;
}

void checkPersian(const Record &record, const QString &key, Reporter &report)
{
    const Field *field = record.find(key);
    // Absent or empty fields are skipped, since required already reports those that must be
    // present.
    if (!field || field->value.isEmpty()) {
        return;
    }
    const QString problem = orthographyProblem(field->value);
    if (!problem.isEmpty()) {
        report(field->line, QStringLiteral("field '%1': %2").arg(key, problem));
    }
}

QString optionalPicture(const Record &record, const QString &key, Reporter &report)
{
    const Field *field = record.find(key);
    if (!field) {
        return {};
    }
    // A rejected name, including an empty "picture:", is reported and dropped, so later picture
    // checks never see it.
    if (!isBarePictureName(field->value)) {
        report(field->line,
               QStringLiteral("picture '%1' is not a bare file name (a-z, 0-9, '-', .svg/.png/.jpg)")
                   .arg(field->value));
        return {};
    }
    return field->value;
}

// The header of every file names its topic and nothing else.
QString headerTopic(const QVector<Record> &records, Reporter &report, int *line)
{
    const Record &header = records.first();
    // The result of checkKeys is ignored; an unknown header key is only reported.
    checkKeys(header, {QStringLiteral("topic")}, report);
    return required(header, QStringLiteral("topic"), report, line);
}

// "page: T/P" names page P of training topic T; whether that page exists is checked once every
// file has been read.
void readPageLink(const Record &record, Question *question, Reporter &report)
{
    const Field *field = record.find(QStringLiteral("page"));
    if (!field) {
        return;
    }
    // Spaces around the slash are allowed, so "7 / 12" reads as topic 7, page 12.
    static const QRegularExpression link(QStringLiteral("^([0-9]+)\\s*/\\s*([0-9]+)$"));
    const QRegularExpressionMatch match = link.match(field->value);
    if (!match.hasMatch()) {
        report(field->line,
               QStringLiteral("page must be written topic/page, e.g. 7/12; found: %1").arg(field->value));
        return;
    }
    question->pageTopic = match.captured(1).toInt();
    question->pagePage = match.captured(2).toInt();
    // pageLine is set only on a successful match, and lines start at 1, so pageLine > 0 marks a
    // question that has a link.
    question->pageLine = field->line;
}

QString normalisedText(const QString &text)
{
    // simplified() collapses runs of whitespace and trims the ends, and then zero-width
    // non-joiners are removed, so texts that differ only in spacing or ZWNJ compare equal.
    return text.simplified().remove(QChar(0x200C));
}

} // namespace

const QVector<TopicRange> &questionTopics()
{
    // Each range starts one past the previous range's last id, so the ranges meet without gaps or
    // overlap.
    static const QVector<TopicRange> topics = {
        {"Hooshyari", 1, 59},         {"Hedayat", 60, 104},    {"Barkhord", 105, 134},
        {"Khatarat", 135, 164},       {"Aberin", 165, 199},    {"Rah", 200, 306},
        {"Tablo", 307, 489},          {"Tasadofat", 490, 535}, {"Bar", 536, 558},
        {"HagheTaghaddom", 559, 666},
    };
    return topics;
}

QStringList ContentSet::pictures() const
{
    QStringList names;
    for (const Page &page : pages) {
        if (!page.image.isEmpty()) {
            names.append(page.image);
        }
    }
    for (const Question &question : questions) {
        if (!question.picture.isEmpty()) {
            names.append(question.picture);
        }
    }
    // Deduplicated and sorted, so a picture shared by several entries is listed once and the order
    // is stable.
    names.removeDuplicates();
    names.sort();
    return names;
}

bool isBarePictureName(const QString &name)
{
    // Lowercase names with one extension and no slash or second dot: "a-1.png" passes, "A.png" and
    // "x/y.svg" fail.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9-]*\\.(svg|png|jpg)$"));
    return pattern.match(name).hasMatch();
}

QString orthographyProblem(const QString &text)
{
    // Arabic yeh and kaf are checked before the script count, and the first of them found is the
    // one reported.
    if (text.contains(QChar(0x064A))) {
        return QStringLiteral("Arabic yeh (U+064A) where Persian needs U+06CC");
    }
    if (text.contains(QChar(0x0643))) {
        return QStringLiteral("Arabic kaf (U+0643) where Persian needs U+06A9");
    }
    int arabicScript = 0;
    int latin = 0;
    // Only letters are counted: those in the Arabic block and its presentation-form blocks count
    // as Arabic script, and any other letter counts against it. Digits and punctuation count for
    // neither, so "۶۰" gives 0 against 0 and passes, while "ABC ب" gives 3 against 1 and fails; a
    // tie passes.
    for (const QChar c : text) {
        if (!c.isLetter()) {
            continue;
        }
        const ushort u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF)) {
            ++arabicScript;
        } else {
            ++latin;
        }
    }
    // A choice may be a bare number ("۶۰"); letters, where there are any, must be mostly Persian.
    if (latin > arabicScript) {
        return QStringLiteral("expected Persian text, found mostly another script");
    }
    return {};
}

void readTrainingFile(const QString &path, const QString &displayName, ContentSet *set)
{
    Reporter report(set, displayName);
    const QVector<Record> records = readRecords(path, report);
    if (records.isEmpty()) {
        return;
    }
    int topicLine = 1;
    bool ok = false;
    const int topic = wholeNumber(headerTopic(records, report, &topicLine), &ok);
    if (!ok || topic < 1 || topic > 13) {
        report(topicLine, QStringLiteral("topic must be a number from 1 to 13"));
        return;
    }
    // Training files are read in name order, so when two files define the same topic the later one
    // is rejected as a whole. A file with no pages adds nothing to set->pages and cannot be found
    // this way.
    for (const Page &page : std::as_const(set->pages)) {
        if (page.topic == topic) {
            report(1, QStringLiteral("topic %1 is also defined in %2").arg(topic).arg(page.file));
            return;
        }
    }
    // This is reported and reading goes on; the loop below then simply has no records to read.
    if (records.size() < 2) {
        report(1, QStringLiteral("the topic has no pages"));
    }
    // Maps each page number to the line that first used it, so a repeat can point back to it.
    QHash<int, int> pageLines;
    for (int r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        checkKeys(record,
                  {QStringLiteral("page"), QStringLiteral("title"), QStringLiteral("image"),
                   QStringLiteral("text")},
                  report);
        Page page;
        page.topic = topic;
        page.file = displayName;
        page.line = record.line;
        int pageLine = record.line;
        page.page = wholeNumber(required(record, QStringLiteral("page"), report, &pageLine), &ok);
        // A page with a bad or repeated number is still appended, with page 0 if the number was
        // not readable; the set is usable only when no diagnostics were added.
        if (!ok) {
            report(pageLine, QStringLiteral("page must be a whole number"));
        } else if (pageLines.contains(page.page)) {
            report(pageLine, QStringLiteral("page %1 already used at line %2")
                                 .arg(page.page)
                                 .arg(pageLines.value(page.page)));
        } else {
            pageLines.insert(page.page, pageLine);
        }
        page.title = required(record, QStringLiteral("title"), report);
        page.text = required(record, QStringLiteral("text"), report);
        checkPersian(record, QStringLiteral("title"), report);
        checkPersian(record, QStringLiteral("text"), report);
        page.image = optionalPicture(record, QStringLiteral("image"), report);
        set->pages.append(page);
    }
}

void readQuestionFile(const QString &path, const QString &displayName, ContentSet *set)
{
    Reporter report(set, displayName);
    const QVector<Record> records = readRecords(path, report);
    if (records.isEmpty()) {
        return;
    }
    int topicLine = 1;
    const QString topic = headerTopic(records, report, &topicLine);
    const TopicRange *range = nullptr;
    // Question topics are matched by their exact code; an unknown topic stops the whole file.
    for (const TopicRange &candidate : questionTopics()) {
        if (topic == QLatin1String(candidate.code)) {
            range = &candidate;
        }
    }
    if (!range) {
        report(topicLine, QStringLiteral("unknown question topic '%1'").arg(topic));
        return;
    }
    const QStringList keys = {QStringLiteral("id"),          QStringLiteral("question"),
                              QStringLiteral("1"),           QStringLiteral("2"),
                              QStringLiteral("3"),           QStringLiteral("4"),
                              QStringLiteral("answer"),      QStringLiteral("picture"),
                              QStringLiteral("explanation"), QStringLiteral("page")};
    for (int r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        checkKeys(record, keys, report);
        Question question;
        question.topic = topic;
        question.file = displayName;
        question.line = record.line;
        int idLine = record.line;
        bool ok = false;
        question.id = wholeNumber(required(record, QStringLiteral("id"), report, &idLine), &ok);
        if (!ok || question.id < range->first || question.id > range->last) {
            report(idLine, QStringLiteral("id must be in %1 to %2 for topic %3")
                               .arg(range->first)
                               .arg(range->last)
                               .arg(topic));
            // An out-of-range id becomes 0, so validateSet leaves it out of the duplicate and
            // missing-id checks.
            question.id = 0;
        }
        question.text = required(record, QStringLiteral("question"), report);
        checkPersian(record, QStringLiteral("question"), report);
        QSet<QString> seen;
        for (int c = 0; c < 4; ++c) {
            const QString key = QString::number(c + 1);
            int line = record.line;
            question.choices[c] = required(record, key, report, &line);
            checkPersian(record, key, report);
            // Choices are compared after normalisedText; empty choices are left out because
            // required already reported them. Example: "۶۰ km" and "۶۰  km" count as a repeat.
            const QString normal = normalisedText(question.choices[c]);
            if (!normal.isEmpty() && seen.contains(normal)) {
                report(line, QStringLiteral("choice %1 repeats an earlier choice").arg(key));
            }
            seen.insert(normal);
        }
        int answerLine = record.line;
        question.answer = wholeNumber(required(record, QStringLiteral("answer"), report, &answerLine), &ok);
        // An invalid answer is reported but stored as it is; the question is still appended.
        if (!ok || question.answer < 1 || question.answer > 4) {
            report(answerLine, QStringLiteral("answer must be 1, 2, 3 or 4"));
        }
        question.picture = optionalPicture(record, QStringLiteral("picture"), report);
        // explanation is optional and may be empty, which stands for an explanation not yet
        // written.
        if (const Field *explanation = record.find(QStringLiteral("explanation"))) {
            question.explanation = explanation->value;
            checkPersian(record, QStringLiteral("explanation"), report);
        }
        readPageLink(record, &question, report);
        set->questions.append(question);
    }
}

void validateSet(const QString &pictureFolder, ContentSet *set)
{
    // Both maps keep the first question seen, and later ones are reported against it.
    // std::as_const keeps the loops from detaching set->questions, and only diagnostics grows
    // here, so the stored pointers stay valid.
    QHash<int, const Question *> byId;
    QHash<QString, const Question *> byText;
    for (const Question &question : std::as_const(set->questions)) {
        if (question.id > 0) {
            if (const Question *other = byId.value(question.id)) {
                set->diagnostics.append({question.file, question.line,
                                         QStringLiteral("id %1 already used at %2:%3")
                                             .arg(question.id)
                                             .arg(other->file)
                                             .arg(other->line)});
            } else {
                byId.insert(question.id, &question);
            }
        }
        const QString text = normalisedText(question.text);
        if (!text.isEmpty()) {
            if (const Question *other = byText.value(text)) {
                set->diagnostics.append(
                    {question.file, question.line,
                     QStringLiteral("the same question text as %1:%2").arg(other->file).arg(other->line)});
            } else {
                byText.insert(text, &question);
            }
        }
    }
    // A topic is counted from the question's topic field, so a topic whose ids were all rejected
    // is still checked for missing ids.
    QSet<QString> topicsSeen;
    for (const Question &question : std::as_const(set->questions)) {
        topicsSeen.insert(question.topic);
    }
    for (const TopicRange &range : questionTopics()) {
        if (!topicsSeen.contains(QLatin1String(range.code))) {
            continue; // a topic file that is not there is reported by the caller
        }
        QStringList missing;
        for (int id = range.first; id <= range.last; ++id) {
            if (!byId.contains(id)) {
                missing.append(QString::number(id));
            }
        }
        if (!missing.isEmpty()) {
            set->diagnostics.append(
                {QStringLiteral("questions/%1.txt").arg(QLatin1String(range.code)), 0,
                 QStringLiteral("missing ids: %1").arg(missing.join(QStringLiteral(", ")))});
        }
    }
    // Existence is checked before readability. An SVG is judged by QSvgRenderer, and every other
    // name by whether QImageReader can read it; a picture used several times is reported at every
    // use.
    auto checkPicture = [&](const QString &name, const QString &file, int line) {
        const QString path = pictureFolder + QLatin1Char('/') + name;
        if (!QFileInfo(path).isFile()) {
            set->diagnostics.append(
                {file, line, QStringLiteral("picture file not found: pictures/%1").arg(name)});
            return;
        }
        const bool valid = name.endsWith(QLatin1String(".svg")) ? QSvgRenderer(path).isValid()
                                                                : QImageReader(path).canRead();
        if (!valid) {
            set->diagnostics.append(
                {file, line, QStringLiteral("not a readable picture: pictures/%1").arg(name)});
        }
    };
    for (const Page &page : std::as_const(set->pages)) {
        if (!page.image.isEmpty()) {
            checkPicture(page.image, page.file, page.line);
        }
    }
    for (const Question &question : std::as_const(set->questions)) {
        if (!question.picture.isEmpty()) {
            checkPicture(question.picture, question.file, question.line);
        }
    }
    // Page links are matched against the pages of every training file, so a question can point at
    // any topic's page.
    QSet<QPair<int, int>> pages;
    for (const Page &page : std::as_const(set->pages)) {
        pages.insert({page.topic, page.page});
    }
    for (const Question &question : std::as_const(set->questions)) {
        if (question.pageLine > 0 && !pages.contains({question.pageTopic, question.pagePage})) {
            set->diagnostics.append(
                {question.file, question.pageLine,
                 QStringLiteral("page %1/%2 does not exist: no page %2 in training topic %1")
                     .arg(question.pageTopic)
                     .arg(question.pagePage)});
        }
    }
}

ContentSet readContent(const QString &folder)
{
    ContentSet set;
    QFile versionFile(folder + QStringLiteral("/VERSION"));
    bool ok = false;
    if (versionFile.open(QIODevice::ReadOnly)) {
        set.version = QString::fromUtf8(versionFile.readAll()).trimmed().toInt(&ok);
    }
    if (!ok || set.version < 1) {
        set.diagnostics.append(
            {QStringLiteral("VERSION"), 1, QStringLiteral("expected a whole number of 1 or more")});
    }
    const QDir training(folder + QStringLiteral("/training"));
    // Name order makes the reading order, and so the file blamed for a repeated training topic,
    // the same on every run.
    for (const QString &name : training.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        readTrainingFile(training.filePath(name), QStringLiteral("training/") + name, &set);
    }
    const QDir questions(folder + QStringLiteral("/questions"));
    for (const QString &name : questions.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        readQuestionFile(questions.filePath(name), QStringLiteral("questions/") + name, &set);
    }
    // Cross-file checks run last because they need every page and question to have been read.
    validateSet(folder + QStringLiteral("/pictures"), &set);
    return set;
}

} // namespace content
