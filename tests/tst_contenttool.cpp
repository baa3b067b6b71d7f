#include "contentchecks.h"
#include "contentdb.h"
#include "contentsource.h"

#include <QDir>
#include <QMap>
#include <QSet>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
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
    void pageLinksMustNameAPage_data();
    void pageLinksMustNameAPage();
    void explanationsReachTheDatabase();
    void bankChecks_data();
    void bankChecks();
    void lengthsAndNoneOrAllChoicesAreRecognised();
    void deliveredContentIsValid();
    void deliveredContentIsComplete();

private:
    QString write(const QString &name, const QString &text);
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
    QVERIFY(!set.diagnostics.isEmpty());
    const content::Diagnostic first = set.diagnostics.first();
    QVERIFY2(first.message.contains(words), qPrintable(first.toString()));
    QCOMPARE(first.line, line);
    QCOMPARE(first.file, QStringLiteral("t.txt"));
}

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
    const QString bar = QStringLiteral("topic: Bar\n");
    QString complete;
    for (int id = 536; id <= 558; ++id) {
        complete += question(id);
    }
    auto with = [&complete](const QString &from, const QString &to) {
        return QString(complete).replace(from, to);
    };
    QTest::newRow("complete set passes") << bar + complete << "";
    QTest::newRow("unknown topic") << "topic: Tablo2\n" + question(1) << "unknown question topic";
    QTest::newRow("id outside range") << bar + complete + question(559) << "536 to 558";
    QTest::newRow("id twice") << bar + complete + question(540, "1", "پرسش دیگر؟") << "already used";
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
    content::validateSet(m_dir.path() + QStringLiteral("/pictures"), &set);
    QStringList all;
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        all << diagnostic.toString();
    }
    if (words.isEmpty()) {
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
        QCOMPARE(set.questions.size(), 23);
    } else {
        QVERIFY2(all.join(QLatin1Char('\n')).contains(words), qPrintable(all.join(QLatin1Char('\n'))));
    }
}

void TestContentTool::pageLinksMustNameAPage_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("words");
    QTest::newRow("existing page") << "7/1"
                                   << "";
    QTest::newRow("no such page") << "7/2"
                                  << "page 7/2 does not exist";
    QTest::newRow("no such topic") << "8/1"
                                   << "page 8/1 does not exist";
    QTest::newRow("not topic/page") << "7-1"
                                    << "topic/page";
}

void TestContentTool::pageLinksMustNameAPage()
{
    QFETCH(QString, link);
    QFETCH(QString, words);
    content::ContentSet set;
    content::readTrainingFile(write(QStringLiteral("t.txt"), QStringLiteral("topic: 7\n") + GoodPage),
                              QStringLiteral("t.txt"), &set);
    QString bar = QStringLiteral("topic: Bar\n");
    for (int id = 536; id <= 558; ++id) {
        bar += question(id, QStringLiteral("2"), QString(),
                        id == 540 ? QStringLiteral("page: %1\n").arg(link) : QString());
    }
    content::readQuestionFile(write(QStringLiteral("q.txt"), bar), QStringLiteral("q.txt"), &set);
    content::validateSet(m_dir.path() + QStringLiteral("/pictures"), &set);
    QStringList all;
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        all << diagnostic.toString();
    }
    if (words.isEmpty()) {
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
        const content::Question &linked = set.questions.at(540 - 536);
        QCOMPARE(linked.pageTopic, 7);
        QCOMPARE(linked.pagePage, 1);
    } else {
        QCOMPARE(all.size(), 1);
        QVERIFY2(all.first().contains(words), qPrintable(all.first()));
        // Reported on the line of the link: the fifth record, after a header line and four records of
        // eight lines.
        QVERIFY2(all.first().startsWith(QStringLiteral("q.txt:%1:").arg(1 + 4 * 8 + 9)),
                 qPrintable(all.first()));
    }
}

void TestContentTool::explanationsReachTheDatabase()
{
    content::ContentSet set;
    content::readTrainingFile(write(QStringLiteral("t.txt"), QStringLiteral("topic: 7\n") + GoodPage),
                              QStringLiteral("t.txt"), &set);
    QString bar = QStringLiteral("topic: Bar\n");
    for (int id = 536; id <= 558; ++id) {
        QString extra;
        if (id == 536) {
            extra = QStringLiteral("explanation: بار باید بسته شود تا نریزد.\npage: 7/1\n");
        } else if (id == 537) {
            extra = QStringLiteral("explanation: شن باید پوشانده شود.\n");
        }
        bar += question(id, QStringLiteral("2"), QString(), extra);
    }
    content::readQuestionFile(write(QStringLiteral("q.txt"), bar), QStringLiteral("q.txt"), &set);
    set.version = 3;
    QString error;
    const QString path = m_dir.path() + QStringLiteral("/system16");
    QVERIFY2(content::writeDatabase(set, path, &error), qPrintable(error));
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("explained"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("select id, Tozih, Mabhas, Safhe from tblTozihat order by id")));
        while (query.next()) {
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(query.value(0).toInt())
                        .arg(query.value(1).toString(),
                             query.value(2).isNull() ? QStringLiteral("NULL") : query.value(2).toString(),
                             query.value(3).isNull() ? QStringLiteral("NULL") : query.value(3).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("explained"));
    QCOMPARE(rows, QStringList({QStringLiteral("536|بار باید بسته شود تا نریزد.|7|1"),
                                QStringLiteral("537|شن باید پوشانده شود.|NULL|NULL")}));
}

// Three made-up words of six letters, different for every seed, so that the texts of a fixture
// share almost no 3-grams.
static QString persianWords(int seed)
{
    static const QString letters = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی");
    QString words;
    for (int k = 0; k < 18; ++k) {
        words += letters.at((seed * 7 + k * k * 3 + k) % letters.size());
        if (k % 6 == 5 && k < 17) {
            words += QLatin1Char(' ');
        }
    }
    return words;
}

// A bank of one topic that passes every check: ids 536 to 555 (all in one exam band), each
// explained; the right answer is the longest in 3 of 10 and strictly the shortest in 2 of 10.
static QVector<content::Question> fairBank()
{
    QVector<content::Question> bank;
    for (int id = 536; id <= 555; ++id) {
        content::Question question;
        question.id = id;
        question.topic = QStringLiteral("Bar");
        question.file = QStringLiteral("Bar.txt");
        question.line = 2 + 10 * (id - 536);
        question.text = persianWords(id) + QStringLiteral("؟");
        question.explanation = QStringLiteral("توضیح کوتاه.");
        question.answer = 1 + id % 4;
        const int shape = id % 10;
        const QString right = shape < 3   ? QStringLiteral("درست و بلندترین گزینه")
                              : shape < 5 ? QStringLiteral("درست")
                                          : QStringLiteral("درست با طول میانه");
        const QStringList wrong = {QStringLiteral("نادرست کوتاه"),
                                   QStringLiteral("نادرست بسیار بلند‌تر"),
                                   QStringLiteral("نادرست متوسط")};
        for (int c = 0, w = 0; c < 4; ++c) {
            question.choices[c] = c == question.answer - 1 ? right : wrong.at(w++);
        }
        bank.append(question);
    }
    return bank;
}

static content::Question copyAs(const content::Question &source, int id, const QString &topic)
{
    content::Question copy = source;
    copy.id = id;
    copy.topic = topic;
    copy.file = topic + QStringLiteral(".txt");
    copy.line = 2;
    copy.text.replace(QStringLiteral("؟"), QStringLiteral(" چیست؟"));
    return copy;
}

void TestContentTool::bankChecks_data()
{
    QTest::addColumn<QVector<content::Question>>("bank");
    QTest::addColumn<QString>("words");
    const QVector<content::Question> fair = fairBank();
    QTest::newRow("fair bank passes") << fair << "";

    QVector<content::Question> bank = fair;
    bank[4].explanation.clear();
    QTest::newRow("missing explanation") << bank << "Bar.txt:42: question 540 has no explanation";

    // Ids 540 to 542 and 550 to 552 have the longest right answer, 543, 544, 553 and 554 the
    // shortest.
    bank = fair;
    bank[9].choices[bank[9].answer - 1] = QStringLiteral("درست و بلندترین گزینه");
    QTest::newRow("right answer longest in 7 of 20")
        << bank
        << "Bar.txt:1: length cue: the right answer is the longest choice (or tied) in 7 of 20 questions "
           "(35.0 %)";
    bank = fair;
    bank[9].choices[bank[9].answer - 1] = QStringLiteral("نادرست بسیار بلند‌تر");
    QTest::newRow("a tie for the longest counts") << bank << "(or tied) in 7 of 20";

    bank = fair;
    bank[7].choices[bank[7].answer - 1] = QStringLiteral("نادرست کوتاه");
    bank[8].choices[bank[8].answer - 1] = QStringLiteral("درست با طول میانه");
    QTest::newRow("right answer tied for the shortest")
        << bank << "the right answer is the shortest choice in only 2 of 20 questions (10.0 %)";

    bank = fair;
    for (int i = 0; i < 4; ++i) {
        // In place of the shortest wrong choice, so the lengths keep their order.
        std::replace(std::begin(bank[i].choices), std::end(bank[i].choices), QStringLiteral("نادرست کوتاه"),
                     QStringLiteral("هیچ‌کدام"));
    }
    QTest::newRow("none never right") << bank << "right in 0 of the 4 questions";
    bank[5].choices[bank[5].answer - 1] = QStringLiteral("همه موارد");
    QTest::newRow("none or all right in one of five") << bank << "right in 1 of the 5 questions";
    bank.removeAt(0);
    QTest::newRow("none or all right in one of four") << bank << "";

    // Question 543 asked again with one more word; one exam can hold both only when they are in
    // different bands.
    const content::Question asked = fair.at(7);
    bank = fair;
    bank << copyAs(asked, 490, QStringLiteral("Tasadofat"));
    QTest::newRow("near-duplicate in another band and topic")
        << bank
        << "Bar.txt:72: questions 490 and 543 are near-duplicates in different exam bands (24 and 26)";
    bank = fair;
    bank << copyAs(asked, 556, QStringLiteral("Bar"));
    QTest::newRow("near-duplicate in the same band") << bank << "";
    bank = fair;
    bank << copyAs(asked, 559, QStringLiteral("Bar"));
    QTest::newRow("near-duplicate in another band, same topic")
        << bank << "questions 543 and 559 are near-duplicates in different exam bands (26 and 27)";
}

void TestContentTool::bankChecks()
{
    QFETCH(QVector<content::Question>, bank);
    QFETCH(QString, words);
    const content::BankReport report = content::checkBank(bank);
    QStringList all;
    for (const content::Diagnostic &problem : report.problems) {
        all << problem.toString();
    }
    if (words.isEmpty()) {
        QVERIFY2(all.isEmpty(), qPrintable(all.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(all.size(), 1);
        QVERIFY2(all.first().contains(words), qPrintable(all.first()));
    }
}

void TestContentTool::lengthsAndNoneOrAllChoicesAreRecognised()
{
    // A zero-width non-joiner is not a letter a reader sees; a code point beyond 16 bits is one.
    QCOMPARE(content::visibleLength(QStringLiteral("می‌شود")), 5);
    QCOMPARE(content::visibleLength(QString::fromUcs4(U"a\U0001F697b")), 3);
    QVERIFY(
        content::isNoneOrAllChoice(QStringLiteral("هیچ‌کدام؛ هر دو باید بایستند")));
    QVERIFY(content::isNoneOrAllChoice(QStringLiteral("هیچ کدام")));
    QVERIFY(content::isNoneOrAllChoice(QStringLiteral("همه موارد بالا")));
    QVERIFY(!content::isNoneOrAllChoice(QStringLiteral("هیچ چراغی لازم نیست")));
    QVERIFY(!content::isNoneOrAllChoice(QStringLiteral("هر سه با هم حرکت می‌کنند")));
    QCOMPARE(content::examBand(1), 1);
    QCOMPARE(content::examBand(59), 1);
    QCOMPARE(content::examBand(60), 2);
    QCOMPARE(content::examBand(666), 30);
    // Digit forms, punctuation and spacing do not make a copy a different question.
    QCOMPARE(content::trigramOverlap(QStringLiteral("سرعت ۶۰ کیلومتر؟"), QStringLiteral("سرعت  60 کیلومتر")),
             1.0);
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
        answers[question.topic].resize(5);
        ++answers[question.topic][question.answer];
    }
    QCOMPARE(ids.size(), 666);
    QCOMPARE(*std::min_element(ids.begin(), ids.end()), 1);
    QCOMPARE(*std::max_element(ids.begin(), ids.end()), 666);
    // The right answer is spread evenly over the four places in every topic.
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const auto [low, high] = std::minmax_element(it.value().begin() + 1, it.value().end());
        QVERIFY2(*high - *low <= 1, qPrintable(it.key()));
    }
}

QTEST_MAIN(TestContentTool)
#include "tst_contenttool.moc"
