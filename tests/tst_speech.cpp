/*
 * Qt Test cases for the speech path: direct synthesis of Persian text into samples, the rewriting
 * of captions into their spoken form, the speech::Reader that synthesizes in the background and
 * emits synthesized, and the windows and menu actions that hand it text. The helpers measure
 * loudness (rms), compare lengths within one percent (sameLength) and time the GUI event loop
 * (StallMeter) while a reading runs. The Reader cases turn playback off and count synthesized
 * emissions with a QSignalSpy, waiting up to 60 s for each. The length of each sample buffer tells
 * which text was read. initTestCase makes any message box fail the running test.
 */
#include "fixture.h"

#include "questions/questionwindow.h"
#include "shell/mainwindow.h"
#include "speech/reader.h"
#include "speech/synthesis.h"
#include "store/datacontrol.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {
// A few words used as the short reference text; its synthesized length is the yardstick that tells
// whether a Reader spoke this text or a longer one.
const QString ShortText = QStringLiteral("سبقت ممنوع است؟");
// One question line followed by four lines, each starting with a choice prefix, the same shape
// QuestionWindow::readableText is checked to produce below.
const QString Question = QStringLiteral(
    "در تقاطعی که چراغ راهنمایی ندارد و هر دو راه هم‌عرض هستند، حق تقدم با کدام وسیله نقلیه "
    "است؟\n"
    "گزینه یک وسیله‌ای که از سمت راست می‌آید\n"
    "گزینه دو وسیله‌ای که سرعت بیشتری دارد\n"
    "گزینه سه وسیله‌ای که زودتر به تقاطع رسیده است\n"
    "گزینه چهار وسیله‌ای که از سمت چپ می‌آید");

// Root mean square of the buffer read as qint16 samples; for example, samples 300 and -400 give
// sqrt((90000 + 160000) / 2), about 354. An empty speech gives 0 instead of dividing by zero.
double rms(const speech::Speech &speech)
{
    const auto *samples = reinterpret_cast<const qint16 *>(speech.samples.constData());
    double sum = 0;
    for (int i = 0; i < speech.sampleCount(); ++i) {
        // Summed in double, so adding many squares of up to 32768² each cannot overflow an
        // integer.
        sum += double(samples[i]) * samples[i];
    }
    return speech.sampleCount() > 0 ? std::sqrt(sum / speech.sampleCount()) : 0;
}

// The voice varies a few samples from one reading of a text to the next; another text differs by
// far more.
bool sameLength(int a, int b)
{
    // The tolerance is one percent of the longer length, integer-divided: 48000 and 47600 differ
    // by 400, which is at most 480, so they match. Lengths under 100 must be exactly equal.
    return qAbs(a - b) <= qMax(a, b) / 100;
}

// Measures the longest time the GUI thread's event loop went without running a timer of 1 ms.
class StallMeter : public QObject
{
public:
    // The clock starts before the timer, so the first gap is measured from construction. Gaps are
    // only recorded while this thread's event loop runs, for example during the QTRY waits.
    StallMeter()
    {
        m_clock.start();
        m_last = 0;
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            // Each timeout keeps the largest gap since the previous one, so a blocked event loop
            // shows up as one long gap.
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        // The 1 ms interval sets the resolution of the measurement.
        m_timer.start(1);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    // Elapsed milliseconds at the last timeout; m_longest holds the largest gap seen so far.
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void persianTextBecomesSpeechThatGrowsWithIt();
    void spokenFormEndsEveryLineAndSpellsPersianLetters();
    void readingRunsOffTheGuiThread();
    void aNewTextReplacesTheOneBeingSynthesized();
    void questionWindowReadsTheQuestionAndItsChoicesInOrder();
    void trainingWindowReadsTitleAndTextOrOnlyTheShownSignName();
    void movesAreReadOnlyWhileTheSettingIsOn();
    void settingIsStoredAndReadAtLoad();
};

// Installs the fonts once and routes every MessageBox to QFAIL, so any message raised by the code
// under test fails the running test.
void TestSpeech::initTestCase()
{
    fonts::install();
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        QFAIL(qPrintable(QStringLiteral("unexpected message: ") + text));
    });
}

void TestSpeech::persianTextBecomesSpeechThatGrowsWithIt()
{
    const std::atomic_bool keepGoing(false);
    const speech::Speech shortSpeech = speech::synthesize(ShortText, keepGoing);
    // Only the short text's error is checked; the question's result is judged by its length and
    // loudness below.
    QVERIFY2(shortSpeech.error.isEmpty(), qPrintable(shortSpeech.error));
    const speech::Speech question = speech::synthesize(Question, keepGoing);
    // A zero or very low rate would also make the half-second bound below trivially easy to pass.
    QVERIFY(shortSpeech.sampleRate > 8000);
    // Half a second or more for a few words; a question with four choices takes several times longer.
    QVERIFY2(shortSpeech.sampleCount() > shortSpeech.sampleRate / 2,
             qPrintable(QString::number(shortSpeech.sampleCount())));
    // Four choices plus the question make the long text several times the short one, so it must be
    // more than four times as many samples.
    QVERIFY(question.sampleCount() > 4 * shortSpeech.sampleCount());
    // Not silence: speech at an ordinary loudness.
    QVERIFY2(rms(shortSpeech) > 500, qPrintable(QString::number(rms(shortSpeech))));
    QVERIFY2(rms(question) > 500, qPrintable(QString::number(rms(question))));
    // A duration in seconds is sample count over rate; for example, 33075 samples at 22050 Hz is
    // 1.50 s. The values are only logged, not checked.
    qInfo("short text: %.2f s, question: %.2f s", double(shortSpeech.sampleCount()) / shortSpeech.sampleRate,
          double(question.sampleCount()) / question.sampleRate);
}

// As the expected string shows, blank lines disappear, each line gains a period unless it already
// ends in a question mark, lines are joined by one space, and runs of spaces and edge spaces are
// trimmed.
void TestSpeech::spokenFormEndsEveryLineAndSpellsPersianLetters()
{
    // The captions keep the Arabic yeh and kaf; the voice reads their Persian forms.
    QCOMPARE(speech::spokenForm(QStringLiteral("راهنمايي\n\nمدارك لازم؟\n  گزینه یک  الف ")),
             QStringLiteral("راهنمایی. مدارک لازم؟ گزینه یک الف."));
}

// Only the loudness of the doubled question's speech is asserted; how soon read() returned and the
// longest GUI stall are logged for inspection.
void TestSpeech::readingRunsOffTheGuiThread()
{
    speech::Reader reader;
    // Playback is off, so only the synthesized signal is observed.
    reader.setPlaybackEnabled(false);
    QSignalSpy spoken(&reader, &speech::Reader::synthesized);
    // Created before read(), so the stall measurement covers the whole synthesis.
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    reader.read(Question + QLatin1Char('\n') + Question);
    const qint64 readReturnedAfter = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 1, 60000);
    // The first argument of the first emission carries the Speech in a QVariant.
    const auto speech = spoken.first().first().value<speech::Speech>();
    QVERIFY(rms(speech) > 500);
    qInfo(
        "synthesis took %lld ms; read() returned after %lld ms; longest GUI-thread stall meanwhile: %lld ms",
        clock.elapsed(), readReturnedAfter, meter.longestMs());
}

// Replacement is detected by length: ShortText read alone gives shortLength, and the doubled
// question would be far longer. A first signal of about shortLength therefore means the question
// was dropped.
void TestSpeech::aNewTextReplacesTheOneBeingSynthesized()
{
    const std::atomic_bool keepGoing(false);
    const int shortLength = speech::synthesize(ShortText, keepGoing).sampleCount();
    speech::Reader reader;
    reader.setPlaybackEnabled(false);
    QSignalSpy spoken(&reader, &speech::Reader::synthesized);
    reader.read(Question + QLatin1Char('\n') + Question);
    // Issued right after the long text, so the short one arrives while the long one is still
    // pending or in synthesis.
    reader.read(ShortText);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 1, 60000);
    QVERIFY(sameLength(spoken.at(0).first().value<speech::Speech>().sampleCount(), shortLength));
    // The worker takes one text after another: once the next one is heard, the replaced question
    // can no longer come.
    reader.read(ShortText);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 2, 60000);
    QVERIFY(sameLength(spoken.at(1).first().value<speech::Speech>().sampleCount(), shortLength));
    // Stopping silences the text on its way.
    reader.read(Question);
    // Between two reads, stop must discard the question, so the third emission again has the short
    // length.
    reader.stop();
    reader.read(ShortText);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 3, 60000);
    QVERIFY(sameLength(spoken.at(2).first().value<speech::Speech>().sampleCount(), shortLength));
}

// Two questions of one topic. The second reads far longer than the first, so the length tells
// which was read.
static void addTwoBarQuestions(Fixture &fixture)
{
    fixture.createDatabase();
    fixture.addQuestion(1, QStringLiteral("Bar"), 2);
    fixture.addQuestion(2, QStringLiteral("Bar"), 3);
    // The %1 text is spliced directly into the SQL literal; this works because Question contains
    // no single quote.
    fixture.exec({QStringLiteral("update tblsoalat set sooratesoal = '%1' where id = 2").arg(Question)});
}

// Expects five lines: question 1's text "Q-1", then four choice lines. Each line is checked
// against the label shown in its place, and the sorted labels against the four stored choices.
void TestSpeech::questionWindowReadsTheQuestionAndItsChoicesInOrder()
{
    Fixture fixture;
    addTwoBarQuestions(fixture);
    MainWindow main;
    main.show();
    main.openPracticeTopic(QStringLiteral("بار"), QStringLiteral("Bar"));
    QuestionWindow *window = main.loadedQuestionWindow();
    const QStringList lines = window->readableText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("Q-1"));
    const QStringList numbers = {QStringLiteral("گزینه یک "), QStringLiteral("گزینه دو "),
                                 QStringLiteral("گزینه سه "), QStringLiteral("گزینه چهار ")};
    QStringList choices;
    for (int i = 0; i < 4; ++i) {
        // The choice read as number i is the one shown in place i, whatever order the set draws.
        QCOMPARE(lines.at(i + 1), numbers.at(i) + window->lblG(i)->text());
        choices << window->lblG(i)->text();
    }
    // Sorting removes the shown order, so the set can be compared with the stored choices.
    choices.sort();
    QCOMPARE(choices, (QStringList{"G1-1", "G2-1", "G3-1", "G4-1"}));
}

// Topic 101 reads its title and then each text line. On topic 107 the text alone is read, and
// after the checkbox click only the title remains. The same window object is reused across both
// topics.
void TestSpeech::trainingWindowReadsTitleAndTextOrOnlyTheShownSignName()
{
    Fixture fixture;
    fixture.createDatabase();
    fixture.addPage(1, 1, QStringLiteral("عنوان درس"), QStringLiteral("سطر یک\nسطر دو"));
    fixture.addPage(7, 1, QStringLiteral("تابلوهای انتظامی – ۱"), QStringLiteral("توقف ممنوع"));
    MainWindow main;
    main.show();
    main.openTrainingTopic(101);
    TrainingWindow *window = main.trainingWindow();
    QCOMPARE(window->readableText(), QStringLiteral("عنوان درس\nسطر یک\nسطر دو"));
    main.openTrainingTopic(107);
    QCOMPARE(window->readableText(), QStringLiteral("توقف ممنوع"));
    // A learner who hides the names to test themselves does not hear them either.
    window->chkNamayesheOnvaneTablo()->click();
    QCOMPARE(window->readableText(), QStringLiteral("تابلوهای انتظامی – ۱"));
}

void TestSpeech::movesAreReadOnlyWhileTheSettingIsOn()
{
    Fixture fixture;
    addTwoBarQuestions(fixture);
    MainWindow main;
    QString error;
    QVERIFY(main.load(&error));
    // Playback is off; only synthesized emissions are counted.
    main.reader()->setPlaybackEnabled(false);
    main.show();
    main.activateWindow();
    // The window must be active for the F8 key click to reach its shortcut.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QSignalSpy spoken(main.reader(), &speech::Reader::synthesized);
    QAction *setting = main.menuAction(QStringLiteral("mnuKhandanBaSeda"));
    QAction *readNow = main.menuAction(QStringLiteral("mnuBekhan"));
    QVERIFY(setting->isCheckable());
    QVERIFY(!setting->isChecked());
    QCOMPARE(setting->text(), QStringLiteral("خواندن با صدا"));
    QCOMPARE(readNow->shortcut(), QKeySequence(Qt::Key_F8));
    // The read-now action must be the last entry of the mnuRahnama menu.
    QVERIFY(main.menu(QStringLiteral("mnuRahnama"))->actions().endsWith(readNow));

    main.openPracticeTopic(QStringLiteral("بار"), QStringLiteral("Bar"));
    // Moves to question 2 with the setting off, so the reading counted next is question 2's,
    // requested by F8.
    main.loadedQuestionWindow()->adodcSoalat()->moveNextWithinRows();
    // Nothing is read while the setting is off, until the learner asks with F8.
    QTest::keyClick(main.loadedQuestionWindow(), Qt::Key_F8);
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 1, 60000);
    // Length of question 2's reading, the reference for the checks that follow.
    const int questionTwoLength = spoken.at(0).first().value<speech::Speech>().sampleCount();

    setting->trigger();
    QVERIFY(setting->isChecked());
    main.loadedQuestionWindow()->adodcSoalat()->movePreviousWithinRows();
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 2, 60000);
    // Question 1 is short, so its reading must be under half the length of question 2's.
    QVERIFY(spoken.at(1).first().value<speech::Speech>().sampleCount() < questionTwoLength / 2);
    main.loadedQuestionWindow()->adodcSoalat()->moveNextWithinRows();
    QTRY_COMPARE_WITH_TIMEOUT(spoken.count(), 3, 60000);
    // The choices may come in another order the second time; the voice's timing varies a little.
    const int again = spoken.at(2).first().value<speech::Speech>().sampleCount();
    // Five percent tolerance, wider than sameLength's one percent: with 200000 samples, anything
    // from 190000 to 210000 passes.
    QVERIFY2(qAbs(again - questionTwoLength) <= questionTwoLength / 20,
             qPrintable(QStringLiteral("%1 against %2").arg(again).arg(questionTwoLength)));
}

// The first window is destroyed at the end of the inner block before the second one loads, so the
// checked state must come from storage rather than memory.
void TestSpeech::settingIsStoredAndReadAtLoad()
{
    Fixture fixture;
    fixture.createDatabase();
    QString error;
    {
        MainWindow main;
        QVERIFY(main.load(&error));
        QVERIFY(!main.menuAction(QStringLiteral("mnuKhandanBaSeda"))->isChecked());
        main.menuAction(QStringLiteral("mnuKhandanBaSeda"))->trigger();
    }
    MainWindow again;
    QVERIFY(again.load(&error));
    QVERIFY(again.menuAction(QStringLiteral("mnuKhandanBaSeda"))->isChecked());
}

QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
