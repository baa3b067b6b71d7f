/*
 * Tests the azmoon question functions: choice shuffling, the SQL text of record sources, exam
 * draws across thirty id bands, answer keys read through a cursor, grading with its worded
 * verdict, clock captions and the alphanumeric filter. Each randomised test puts RandomSource in
 * fixed mode and reseeds it on every pass, so the same seed gives the same draw on every run.
 * Database tests either build a Fixture database or read the delivered content named by
 * environment variables, always through store::DataControl. Grading tests build an ExamState with
 * examWithErrors and compare the resulting Grade with rows supplied by the matching _data method.
 */
#include "fixture.h"

#include "questions/azmoon.h"
#include "store/datacontrol.h"
#include "store/paths.h"

#include <QTest>

using azmoon::RandomSource;

class TestAzmoon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceOrderIsAlwaysAPermutation();
    void recordSourcesAreComposedExactly();
    void examDrawTakesOneQuestionFromEachBandInIdOrder();
    void examDrawSkipsMissingIdsAndReportsAnEmptyBand();
    void deliveredContentFillsEveryBand();
    void answerKeyFollowsTheChoiceOrder();
    void gradingCountsAndWordsTheVerdict_data();
    void gradingCountsAndWordsTheVerdict();
    void aQuestionWithoutAValidKeyNeverCountsAsRight();
    void clockTicksGiveTheWorkedValues_data();
    void clockTicksGiveTheWorkedValues();
    void filterAlnumKeepsDigitsAndLatinLetters_data();
    void filterAlnumKeepsDigitsAndLatinLetters();
};

// Runs 2000 seeds and checks that slots 1 to 4 of each shuffle hold 1 to 4 exactly once. It also
// counts which value lands in slot 1; with an even spread each value leads about 500 times, and
// the 400 to 600 window leaves room for random variation.
void TestAzmoon::choiceOrderIsAlwaysAPermutation()
{
    RandomSource random;
    random.setFixed(true);
    QHash<int, int> firstPositions;
    for (quint32 seed = 0; seed < 2000; ++seed) {
        random.seed(seed);
        const auto order = azmoon::shuffleChoices(random);
        // Slot 0 is left out of the check; only slots 1 to 4 carry the order.
        QSet<int> values(order.begin() + 1, order.end());
        QCOMPARE(values, QSet<int>({1, 2, 3, 4}));
        ++firstPositions[order[1]];
    }
    // Each value leads about a quarter of the time.
    for (int value = 1; value <= 4; ++value) {
        // On failure the message shows the offending count, so a skewed shuffle can be seen
        // directly.
        QVERIFY2(firstPositions.value(value) > 400 && firstPositions.value(value) < 600,
                 qPrintable(QString::number(firstPositions.value(value))));
    }
}

// Compares exact SQL text. With order {0,3,1,4,2}, column G1 is aliased expG3 because order[1] is
// 3; likewise G2 becomes expG1, G3 becomes expG4 and G4 becomes expG2. The practice source appends
// the filter as given, while the exam source wraps the condition in a where clause and adds "order
// by id;".
void TestAzmoon::recordSourcesAreComposedExactly()
{
    const std::array<quint8, 5> order{0, 3, 1, 4, 2};
    QCOMPARE(azmoon::practiceRecordSource(order, QStringLiteral(" where [noesoal]='Aberin'")),
             QStringLiteral("select [sooratesoal],[G1] as expG3,[G2] as expG1,[G3] as expG4,[G4] as expG2,"
                            "G_Sahih,Shekl from tblsoalat where [noesoal]='Aberin'"));
    QCOMPARE(azmoon::examRecordSource(order, QStringLiteral("ID=5 Or ID=64")),
             QStringLiteral("select [sooratesoal],[G1] as expG3,[G2] as expG1,[G3] as expG4,[G4] as expG2,"
                            "G_Sahih,Shekl from tblsoalat where ID=5 Or ID=64 order by id;"));
}

// Builds the inclusive set first..last; the default 1..666 is the full id set that
// deliveredContentFillsEveryBand expects the delivered content to hold.
static QSet<int> allIds(int first = 1, int last = 666)
{
    QSet<int> ids;
    for (int id = first; id <= last; ++id) {
        ids.insert(id);
    }
    return ids;
}

// For 500 seeds, checks that draw.ids[1..30] picks one id per band, that ids strictly rise with k,
// and that the condition lists them as "ID=n" terms joined by " Or " in band order.
void TestAzmoon::examDrawTakesOneQuestionFromEachBandInIdOrder()
{
    RandomSource random;
    random.setFixed(true);
    const QSet<int> ids = allIds();
    QSet<int> seenInBand1;
    for (quint32 seed = 1; seed <= 500; ++seed) {
        random.seed(seed);
        const azmoon::ExamDraw draw = azmoon::drawExam(random, ids);
        QCOMPARE(draw.emptyBand, 0);
        const QStringList terms = draw.condition.split(QStringLiteral(" Or "));
        QCOMPARE(terms.size(), 30);
        for (int k = 1; k <= 30; ++k) {
            // Band k is the half-open range from AzmoonBounds[k] up to, but not including,
            // AzmoonBounds[k + 1].
            QVERIFY(draw.ids[k] >= azmoon::AzmoonBounds[k] && draw.ids[k] < azmoon::AzmoonBounds[k + 1]);
            QCOMPARE(terms.at(k - 1), QStringLiteral("ID=%1").arg(draw.ids[k]));
            if (k > 1) {
                QVERIFY(draw.ids[k] > draw.ids[k - 1]);
            }
        }
        seenInBand1.insert(draw.ids[1]);
    }
    // Band 1 holds 59 ids; 500 draws reach nearly all of them, both ends included.
    QVERIFY(seenInBand1.size() > 50);
}

// With ids 61 to 74 removed, every seed must draw id 60 for band 2, and every drawn id must be one
// that still exists. Removing 60 as well, plus ids 536 to 558, must then make the draw report band
// 2 in emptyBand.
void TestAzmoon::examDrawSkipsMissingIdsAndReportsAnEmptyBand()
{
    RandomSource random;
    random.setFixed(true);
    QSet<int> ids = allIds();
    for (int id = 61; id <= 74; ++id) {
        ids.remove(id); // band 2 keeps only id 60
    }
    for (quint32 seed = 1; seed <= 50; ++seed) {
        random.seed(seed);
        const azmoon::ExamDraw draw = azmoon::drawExam(random, ids);
        QCOMPARE(draw.emptyBand, 0);
        QCOMPARE(draw.ids[2], 60);
        for (int k = 1; k <= 30; ++k) {
            QVERIFY(ids.contains(draw.ids[k]));
        }
    }
    ids.remove(60);
    ids -= allIds(536, 558);
    // The source is not reseeded here, so this draw continues from the state left after seed 50.
    const azmoon::ExamDraw draw = azmoon::drawExam(random, ids);
    QCOMPARE(draw.emptyBand, 2);
}

// Runs only when the build used the project's own content. It checks that the delivered database
// holds exactly ids 1 to 666, then draws twenty exams and requires all 30 bands to be filled each
// time.
void TestAzmoon::deliveredContentFillsEveryBand()
{
    const QString delivered =
        qEnvironmentVariable("ZELVAR_PROGRAM_FOLDER") + QStringLiteral("/content/system16");
    if (qEnvironmentVariable("ZELVAR_CONTENT_SOURCE") != qEnvironmentVariable("ZELVAR_PROJECT_CONTENT")) {
        QSKIP("built with other content than the delivered one");
    }
    store::DataControl control;
    // Opens the delivered file through the Jet OLE DB provider, the same way the program reads its
    // content.
    control.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + delivered);
    control.setRecordSource(QStringLiteral("select id from tblsoalat"));
    QVERIFY2(control.refresh(), qPrintable(control.errorText()));
    QSet<int> ids;
    for (int row = 0; row < control.recordCount(); ++row) {
        ids.insert(control.valueAt(row, 0).toInt());
    }
    QCOMPARE(ids, allIds());
    RandomSource random;
    random.setFixed(true);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        random.seed(seed);
        const azmoon::ExamDraw draw = azmoon::drawExam(random, ids);
        QCOMPARE(draw.emptyBand, 0);
        QCOMPARE(draw.condition.count(QStringLiteral("ID=")), 30);
    }
}

// Builds 30 questions whose stored right answer is (k % 4) + 1 and checks that answerKey maps each
// one through the order. For example, k = 1 stores 2, and order[2] is 1, so key[1] must be 1. With
// the identity order, key[1] stays 2.
void TestAzmoon::answerKeyFollowsTheChoiceOrder()
{
    Fixture fixture;
    fixture.createDatabase();
    for (int k = 1; k <= 30; ++k) {
        fixture.addQuestion(k, QStringLiteral("Bar"), (k % 4) + 1);
    }
    store::DataControl control;
    control.setConnectionString(store::connectionString());
    control.setRecordSource(QStringLiteral("select G_Sahih from tblsoalat order by id"));
    QVERIFY(control.refresh());
    // The control is left on its last row before cloning. Checking that it is still at position 30
    // afterwards shows that answerKey walks only the clone and does not move the original cursor.
    control.moveLast();
    const std::array<quint8, 5> order{0, 3, 1, 4, 2};
    store::Cursor clone = control.clone();
    const auto key = azmoon::answerKey(clone, order);
    for (int k = 1; k <= 30; ++k) {
        QCOMPARE(int(key[k]), int(order[(k % 4) + 1]));
    }
    QCOMPARE(control.absolutePosition(), 30);

    const std::array<quint8, 5> identity{0, 1, 2, 3, 4};
    store::Cursor again = control.clone();
    const auto plain = azmoon::answerKey(again, identity);
    QCOMPARE(int(plain[1]), 2);
}

// Builds a 30-question state with key (k % 4) + 1 and every answer correct. Questions listed in
// wrong get the next choice, wrapping around (key 4 becomes 1). Questions listed in missing get 0.
// Missing is applied after wrong, so a number in both lists ends up unanswered.
static ExamState examWithErrors(const QList<int> &wrong, const QList<int> &missing)
{
    ExamState state;
    for (int k = 1; k <= 30; ++k) {
        state.pasokheSahih[k] = quint8((k % 4) + 1);
        state.pasokhha[k] = state.pasokheSahih[k];
    }
    for (int k : wrong) {
        state.pasokhha[k] = quint8((state.pasokheSahih[k] % 4) + 1);
    }
    for (int k : missing) {
        state.pasokhha[k] = 0;
    }
    return state;
}

// Each row gives the wrong and missing question numbers, the expected sentence and verdict, and
// the counts in the order right, wrong, unanswered. The rows show that up to three errors still
// pass and four fail. Error numbers appear in ascending order whatever their kind: in row "two",
// missing question 5 is listed before wrong question 17.
void TestAzmoon::gradingCountsAndWordsTheVerdict_data()
{
    QTest::addColumn<QList<int>>("wrong");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QList<int>>("counts");
    const QString pass = QStringLiteral("قبول");
    const QString fail = QStringLiteral("مردود");
    QTest::newRow("none") << QList<int>() << QList<int>()
                          << QStringLiteral("تبريك! شما بدون خطا در آزمون قبول شديد") << pass
                          << QList<int>{30, 0, 0};
    QTest::newRow("one wrong") << QList<int>{9} << QList<int>()
                               << QStringLiteral("شما با 1 خطا در آزمون قبول شديد پاسخ سؤال 9 صحيح نميباشد")
                               << pass << QList<int>{29, 1, 0};
    QTest::newRow("two") << QList<int>{17} << QList<int>{5}
                         << QStringLiteral("شما با 2 خطا در آزمون قبول شديد پاسخ سؤالات 5 و 17 صحيح نميباشد")
                         << pass << QList<int>{28, 1, 1};
    QTest::newRow("three missing")
        << QList<int>() << QList<int>{1, 2, 30}
        << QStringLiteral("شما با 3 خطا در آزمون قبول شديد پاسخ سؤالات 1 و 2 و 30 صحيح نميباشد") << pass
        << QList<int>{27, 0, 3};
    QTest::newRow("four fails")
        << QList<int>{3, 4} << QList<int>{11, 12}
        << QStringLiteral("شما با 4 خطا در آزمون مردود شديد پاسخ سؤالات 3 و 4 و 11 و 12 صحيح نميباشد") << fail
        << QList<int>{26, 2, 2};
    QList<int> everything;
    QStringList numbers;
    for (int k = 1; k <= 30; ++k) {
        everything << k;
        numbers << QString::number(k);
    }
    QTest::newRow("no mark at all") << QList<int>() << everything
                                    << QStringLiteral("شما با 30 خطا در آزمون مردود شديد پاسخ سؤالات ") +
                                           numbers.join(QStringLiteral(" و ")) +
                                           QStringLiteral(" صحيح نميباشد")
                                    << fail << QList<int>{0, 0, 30};
}

// Besides the row's values, checks that errors equals wrong plus missing and that errorList
// neither starts with a blank nor ends with the " و " separator.
void TestAzmoon::gradingCountsAndWordsTheVerdict()
{
    QFETCH(QList<int>, wrong);
    QFETCH(QList<int>, missing);
    QFETCH(QString, sentence);
    QFETCH(QString, verdict);
    QFETCH(QList<int>, counts);
    const azmoon::Grade grade = azmoon::grade(examWithErrors(wrong, missing));
    QCOMPARE(grade.sentence, sentence);
    QCOMPARE(grade.verdict, verdict);
    QCOMPARE((QList<int>{grade.right, grade.wrong, grade.unanswered}), counts);
    QCOMPARE(grade.errors, int(wrong.size() + missing.size()));
    QVERIFY(!grade.errorList.endsWith(QStringLiteral(" و ")));
    QVERIFY(!grade.errorList.startsWith(QStringLiteral(" ")));
}

// Question 7 is given ExamState::NoRightAnswer as its key. Left unanswered, it counts as one error
// and one unanswered. Given any mark from 1 to 4, it counts as wrong, so the totals stay at 29
// right and 1 wrong.
void TestAzmoon::aQuestionWithoutAValidKeyNeverCountsAsRight()
{
    ExamState state = examWithErrors({}, {7});
    state.pasokheSahih[7] = ExamState::NoRightAnswer;
    azmoon::Grade grade = azmoon::grade(state);
    QCOMPARE(grade.errors, 1);
    QCOMPARE(grade.unanswered, 1);
    for (quint8 mark = 1; mark <= 4; ++mark) {
        state.pasokhha[7] = mark;
        grade = azmoon::grade(state);
        QCOMPARE(grade.right, 29);
        QCOMPARE(grade.wrong, 1);
    }
}

// Each row gives the tick count n with the expected remaining-time caption, elapsed text and
// timeIsUp flag. The timer counts down from 15:00 as minutes : seconds, while the elapsed text
// puts seconds first. For example, n = 125 leaves 775 s, shown as "12 : 55", and the 125 s elapsed
// is 2 min 5 s, shown as "05 : 02". Time is up at n = 900, and also at n = 0.
void TestAzmoon::clockTicksGiveTheWorkedValues_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<bool>("timeIsUp");
    QTest::newRow("1") << 1 << "14 : 59"
                       << "01 : 00" << false;
    QTest::newRow("59") << 59 << "14 : 01"
                        << "59 : 00" << false;
    QTest::newRow("60") << 60 << "14 : 00"
                        << "00 : 01" << false;
    QTest::newRow("125") << 125 << "12 : 55"
                         << "05 : 02" << false;
    QTest::newRow("899") << 899 << "00 : 01"
                         << "59 : 14" << false;
    QTest::newRow("900") << 900 << "00 : 00"
                         << "00 : 15" << true;
    QTest::newRow("before the first tick") << 0 << "15 : 00"
                                           << "00 : 00" << true;
}

void TestAzmoon::clockTicksGiveTheWorkedValues()
{
    QFETCH(int, n);
    QFETCH(QString, timer);
    QFETCH(QString, elapsed);
    QFETCH(bool, timeIsUp);
    const azmoon::Tick tick = azmoon::tick(n);
    QCOMPARE(tick.timerCaption, timer);
    QCOMPARE(tick.zamanText, elapsed);
    QCOMPARE(tick.timeIsUp, timeIsUp);
}

// Digits and Latin letters are kept, and letters come out in upper case. Every other character is
// dropped, including blanks, punctuation and Persian digits, so "۱۲)" yields an empty string.
void TestAzmoon::filterAlnumKeepsDigitsAndLatinLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "12)"
                            << "12";
    QTest::newRow("blanks") << "  7) "
                            << "7";
    QTest::newRow("letters") << "a-b c1"
                             << "ABC1";
    QTest::newRow("persian digits are not kept") << "۱۲)"
                                                 << "";
}

void TestAzmoon::filterAlnumKeepsDigitsAndLatinLetters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(azmoon::filterAlnum(text), expected);
}

QTEST_MAIN(TestAzmoon)
#include "tst_azmoon.moc"
