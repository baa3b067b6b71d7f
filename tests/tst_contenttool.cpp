/*
 * Tests that the content tool reads training and question files correctly and reports their
 * faults. Each test writes text into a temporary directory through write and passes it to
 * content::readTrainingFile or content::readQuestionFile. Some tests also run
 * content::validateSet. They then check the diagnostics and the parsed pages or questions
 * collected in one content::ContentSet. The data-driven tests pair a faulty text with a phrase
 * that a diagnostic must contain. The last two tests read the content folder named by
 * ZELVAR_CONTENT_SOURCE: they require it to have no diagnostics and, when it is the project's own
 * content, to meet fixed counts.
 */
#include "contentsource.h"

#include <QDir>
#include <QMap>
#include <QSet>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class TestContentTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsAWellFormedTopic();
    void rejectsFaultyTrainingFiles_data();
    void rejectsFaultyTrainingFiles();
    void rejectsFaultyQuestions_data();
    void rejectsFaultyQuestions();
    void deliveredContentIsValid();
    void deliveredContentIsComplete();

private:
    // Puts text, as UTF-8, under m_dir at the relative name and returns the full path; parent
    // folders are created first, so a name with folders works. If opening fails, nothing is
    // written but the path is still returned.
    QString write(const QString &name, const QString &text);
    // One temporary directory shared by every test of this object; a file written again under the
    // same name is truncated, not appended.
    QTemporaryDir m_dir;
};

QString TestContentTool::write(const QString &name, const QString &text)
{
    const QString path = m_dir.path() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(text.toUtf8());
    }
    return path;
}

static const QString GoodPage =
    QStringLiteral("---\npage: 1\ntitle: ایست\ntext:\nایست کامل لازم است.\n\nبند دوم.\n");

void TestContentTool::acceptsAWellFormedTopic()
{
    content::ContentSet set;
    content::readTrainingFile(write(QStringLiteral("t.txt"), QStringLiteral("topic: 7\n") + GoodPage),
                              QStringLiteral("t.txt"), &set);
    QVERIFY(set.diagnostics.isEmpty());
    QCOMPARE(set.pages.size(), 1);
    QCOMPARE(set.pages.first().topic, 7);
    // The body keeps its inner blank line, but the file's final newline is not part of the text.
    QCOMPARE(set.pages.first().text, QStringLiteral("ایست کامل لازم است.\n\nبند دوم."));
}

void TestContentTool::rejectsFaultyTrainingFiles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("words");
    QTest::newRow("topic out of range") << "topic: 14\n" + GoodPage << 1 << "1 to 13";
    QTest::newRow("duplicate page") << "topic: 2\n" + GoodPage + GoodPage << 10 << "already used";
    QTest::newRow("empty title") << "topic: 2\n---\npage: 1\ntitle:\ntext:\nمتن\n" << 4 << "'title'";
    QTest::newRow("empty text") << "topic: 2\n---\npage: 1\ntitle: عنوان\ntext:\n\n" << 5 << "'text'";
    QTest::newRow("latin title") << "topic: 2\n---\npage: 1\ntitle: Stop sign\ntext:\nمتن\n"
                                 << 4 << "Persian";
    QTest::newRow("arabic yeh") << "topic: 2\n---\npage: 1\ntitle: عنوان\ntext:\nراهنمايي\n" << 5 << "U+064A";
    QTest::newRow("path in image") << "topic: 2\n---\npage: 1\ntitle: عنوان\nimage: ../x.svg\ntext:\nمتن\n"
                                   << 5 << "bare file name";
    QTest::newRow("unknown key") << "topic: 2\n---\npage: 1\ntitel: عنوان\ntitle: عنوان\ntext:\nمتن\n"
                                 << 4 << "unknown field";
}

void TestContentTool::rejectsFaultyTrainingFiles()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, words);
    content::ContentSet set;
    content::readTrainingFile(write(QStringLiteral("t.txt"), text), QStringLiteral("t.txt"), &set);
    // Only the first diagnostic is checked. Its file must be the display name passed as the second
    // argument, not the temporary path.
    QVERIFY(!set.diagnostics.isEmpty());
    const content::Diagnostic first = set.diagnostics.first();
    QVERIFY2(first.message.contains(words), qPrintable(first.toString()));
    QCOMPARE(first.line, line);
    QCOMPARE(first.file, QStringLiteral("t.txt"));
}

// Builds one question block with four distinct choices. Text defaults to a numbered question, so
// each id gets its own text. After .arg(id) fills %1, the three-argument arg fills %2 to %4 in
// order; extra goes after the answer line.
static QString question(int id, const QString &answer = QStringLiteral("2"), const QString &text = QString(),
                        const QString &extra = QString())
{
    return QStringLiteral("---\nid: %1\nquestion: %2\n1: گزینه یک\n2: گزینه دو\n3: گزینه سه\n4: گزینه "
                          "چهار\nanswer: %3\n%4")
        .arg(id)
        .arg(text.isEmpty() ? QStringLiteral("پرسش شماره %1؟").arg(id) : text, answer, extra);
}

void TestContentTool::rejectsFaultyQuestions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    // Topic Bar with ids 536 to 558 gives 23 questions, the count that must pass untouched.
    const QString bar = QStringLiteral("topic: Bar\n");
    QString complete;
    for (int id = 536; id <= 558; ++id) {
        complete += question(id);
    }
    // Replaces every occurrence in a copy of the complete set. Patterns that end in "id: 537"
    // therefore change only question 536, the block just before it.
    auto with = [&complete](const QString &from, const QString &to) {
        return QString(complete).replace(from, to);
    };
    QTest::newRow("complete set passes") << bar + complete << "";
    QTest::newRow("unknown topic") << "topic: Tablo2\n" + question(1) << "unknown question topic";
    QTest::newRow("id outside range") << bar + complete + question(559) << "536 to 558";
    QTest::newRow("id twice") << bar + complete + question(540, "1", "پرسش دیگر؟") << "already used";
    // Question 550 is renumbered to 536, so 536 occurs twice and 550 is missing; the row only
    // needs the missing-id message somewhere.
    QTest::newRow("missing id") << bar + with("id: 550\n", "id: 536\n") << "missing ids: 550";
    QTest::newRow("answer out of range")
        << bar + complete + question(558, "5", "پرسش تازه؟").replace("id: 558", "id: 557")
        << "answer must be";
    QTest::newRow("same text twice") << bar + with("پرسش شماره 540؟", "پرسش شماره 541؟")
                                     << "the same question text";
    QTest::newRow("duplicate choice") << bar + with("3: گزینه سه\n4: گزینه چهار\nanswer: 2\n---\nid: 537",
                                                    "3: گزینه دو\n4: گزینه چهار\nanswer: 2\n---\nid: 537")
                                      << "repeats an earlier choice";
    QTest::newRow("missing choice") << bar + with("4: گزینه چهار\nanswer: 2\n---\nid: 537",
                                                  "answer: 2\n---\nid: 537")
                                    << "'4'";
    QTest::newRow("missing picture file")
        << bar + with("answer: 2\n---\nid: 537", "answer: 2\npicture: q0536.svg\n---\nid: 537")
        << "picture file not found";
    QTest::newRow("picture with folder")
        << bar + with("answer: 2\n---\nid: 537", "answer: 2\npicture: a/q0536.svg\n---\nid: 537")
        << "bare file name";
}

void TestContentTool::rejectsFaultyQuestions()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    content::ContentSet set;
    content::readQuestionFile(write(QStringLiteral("q.txt"), text), QStringLiteral("q.txt"), &set);
    // The pictures folder is never created, so any picture reference fails to resolve.
    content::validateSet(m_dir.path() + QStringLiteral("/pictures"), &set);
    QStringList all;
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        all << diagnostic.toString();
    }
    // An empty phrase marks the passing row: it must yield no diagnostics and all 23 questions.
    if (words.isEmpty()) {
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
        QCOMPARE(set.questions.size(), 23);
    } else {
        QVERIFY2(all.join(QLatin1Char('\n')).contains(words), qPrintable(all.join(QLatin1Char('\n'))));
    }
}

void TestContentTool::deliveredContentIsValid()
{
    const content::ContentSet set = content::readContent(qEnvironmentVariable("ZELVAR_CONTENT_SOURCE"));
    QStringList all;
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        all << diagnostic.toString();
    }
    QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
}

void TestContentTool::deliveredContentIsComplete()
{
    // The count checks below only hold for the project's own content.
    if (qEnvironmentVariable("ZELVAR_CONTENT_SOURCE") != qEnvironmentVariable("ZELVAR_PROJECT_CONTENT")) {
        QSKIP("built with other content than the delivered one");
    }
    const content::ContentSet set = content::readContent(qEnvironmentVariable("ZELVAR_CONTENT_SOURCE"));
    QMap<int, int> pagesPerTopic;
    for (const content::Page &page : set.pages) {
        ++pagesPerTopic[page.topic];
    }
    for (int topic = 1; topic <= 6; ++topic) {
        QVERIFY2(pagesPerTopic.value(topic) >= 4 && pagesPerTopic.value(topic) <= 12,
                 qPrintable(QString::number(topic)));
    }
    int signs = 0;
    for (int topic = 7; topic <= 13; ++topic) {
        QVERIFY(pagesPerTopic.value(topic) > 0);
        signs += pagesPerTopic.value(topic);
    }
    QVERIFY(signs >= 130);
    QSet<int> ids;
    QMap<QString, QVector<int>> answers;
    for (const content::Question &question : set.questions) {
        ids.insert(question.id);
        // resize(5) keeps counts that already exist; slot 0 stays unused and slots 1 to 4 count
        // answers by place.
        answers[question.topic].resize(5);
        ++answers[question.topic][question.answer];
    }
    // 666 distinct ids with minimum 1 and maximum 666 means every id from 1 to 666 is present.
    QCOMPARE(ids.size(), 666);
    QCOMPARE(*std::min_element(ids.begin(), ids.end()), 1);
    QCOMPARE(*std::max_element(ids.begin(), ids.end()), 666);
    // The right answer is spread evenly over the four places in every topic.
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        // Skips slot 0; counts 24,23,24,24 pass, while 25,23,24,24 fail because the spread is 2.
        const auto [low, high] = std::minmax_element(it.value().begin() + 1, it.value().end());
        QVERIFY2(*high - *low <= 1, qPrintable(it.key()));
    }
}

QTEST_MAIN(TestContentTool)
#include "tst_contenttool.moc"
