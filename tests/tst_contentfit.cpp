/*
 * Lays out content databases in the program's main window, either at 1024x768 and 1280x800 or
 * maximised on the real screen. It walks every practice question (with and without its
 * explanation) and every training page, and collects a line for each one that contentFits or
 * pageFits reports as not fitting. Each test gets a fresh Fixture from init, copies or plants its
 * content, and opens the window through loadSeededMainWindow with m_seed. cleanup destroys the
 * window before the fixture. A message handler installed in init turns any message box into a
 * failure. Two tests plant oversized text to prove that unfit items are named.
 */
#include "fixture.h"

#include "questions/questionwindow.h"
#include "questions/verdictpanel.h"
#include "shell/mainwindow.h"
#include "store/datacontrol.h"
#include "store/explanations.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
// A window manager's title bar and border take this much of the screen's height above the
// maximised main window (a little more than the usual 19 to 22 pixels).
constexpr int WindowManagerHeight = 24;

// With ZELVAR_FIT_ON_SCREEN set, the checks run once, maximised on the real screen of the platform
// (under a window manager, at any scale factor) instead of the two sizes.
bool onRealScreen()
{
    return qEnvironmentVariableIsSet("ZELVAR_FIT_ON_SCREEN");
}

const QList<QSize> &screens()
{
    // An invalid QSize stands for the real screen; screenName and openMainWindow both test isValid
    // to tell the two cases apart. The list is built once and reused by every data method.
    static const QList<QSize> sizes =
        onRealScreen() ? QList<QSize>{QSize()} : QList<QSize>{{1024, 768}, {1280, 800}};
    return sizes;
}

QString screenName(const QSize &screen)
{
    return screen.isValid() ? QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())
                            : QStringLiteral("the screen");
}

const QStringList &practiceCommands()
{
    // These are the menu commands unfitQuestions triggers, one after another, to load each
    // practice question set.
    static const QStringList commands{QStringLiteral("Hooshyari"), QStringLiteral("Hedayat"),
                                      QStringLiteral("Barkhord"),  QStringLiteral("Khatarat"),
                                      QStringLiteral("Aberin"),    QStringLiteral("Rah"),
                                      QStringLiteral("Tabloha"),   QStringLiteral("Tasadofat"),
                                      QStringLiteral("Bar"),       QStringLiteral("mnuHagheTaghaddom")};
    return commands;
}
} // namespace

// Lays out every question (with its explanation) and every training page of a content database
// with the program's own windows, fonts and layout at the smallest screens the program serves,
// and names whatever would be cut or covered.
class TestContentFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void deliveredQuestionsFitEveryScreen_data();
    void deliveredQuestionsFitEveryScreen();
    void deliveredPagesFitEveryScreen_data();
    void deliveredPagesFitEveryScreen();
    void gradedExamVerdictFits_data();
    void gradedExamVerdictFits();
    void aQuestionTooLongToFitIsNamed();
    void aPageTooLongToFitIsNamed();

private:
    void copyDeliveredContent();
    void openMainWindow(const QSize &screen);
    QStringList unfitQuestions();
    QStringList unfitPages();

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_main;
    quint32 m_seed = 1;
};

void TestContentFit::initTestCase()
{
    // Runs once before all tests, so every layout is measured with the same installed fonts.
    fonts::install();
}

void TestContentFit::init()
{
    m_fixture = std::make_unique<Fixture>();
    // Any message box raised during a test fails it and shows the box's text; cleanup removes the
    // handler again.
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        QFAIL(qPrintable(QStringLiteral("unexpected message: ") + text));
    });
}

void TestContentFit::cleanup()
{
    // The window is released before the fixture whose database it reads.
    m_main.reset();
    m_fixture.reset();
    MessageBox::setMessageHandler({});
}

// Copies every file of the delivered content folder into the fixture's system folder; the check on
// system16 fails the test before any copying if that database is absent.
void TestContentFit::copyDeliveredContent()
{
    const QDir delivered(qEnvironmentVariable("ZELVAR_PROGRAM_FOLDER") + QStringLiteral("/content"));
    const QStringList files = delivered.entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("system16")));
    for (const QString &file : files) {
        QVERIFY(QFile::copy(delivered.filePath(file), m_fixture->systemFolder() + QLatin1Char('/') + file));
    }
}

void TestContentFit::openMainWindow(const QSize &screen)
{
    QString error;
    // m_seed sets the choice order; deliveredQuestionsFitEveryScreen sets it before calling here.
    m_main = loadSeededMainWindow(m_seed, &error);
    QVERIFY2(m_main, qPrintable(error));
    if (screen.isValid()) {
        // The height is reduced by WindowManagerHeight so the window gets only what a maximised
        // window would get beneath a title bar.
        m_main->resize(screen.width(), screen.height() - WindowManagerHeight);
        m_main->show();
    } else {
        m_main->showMaximized();
        // QTRY_COMPARE polls until the maximised frame spans the screen's available width, so
        // layout is checked only after maximising has taken effect.
        QTRY_COMPARE(m_main->frameGeometry().width(), m_main->screen()->availableGeometry().width());
    }
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

// For each practice command, triggers it and visits every record position from 1 to recordCount.
// It checks the fit once on the bare question, then clicks Answer and checks again with the
// explanation shown. Each problem is labelled with the question id that examSession gives for that
// position.
QStringList TestContentFit::unfitQuestions()
{
    QStringList unfit;
    for (const QString &command : practiceCommands()) {
        m_main->menuAction(command)->trigger();
        QuestionWindow *window = m_main->loadedQuestionWindow();
        store::DataControl *questions = window->adodcSoalat();
        for (int position = 1; position <= questions->recordCount(); ++position) {
            questions->moveToPosition(position);
            const int id = m_main->examSession().questionId(position);
            QString problem;
            if (!window->contentFits(&problem)) {
                unfit << QStringLiteral("question %1: %2").arg(id).arg(problem);
            }
            // The answer with its explanation.
            window->button(QuestionWindow::Button::Answer)->click();
            if (!window->contentFits(&problem)) {
                unfit << QStringLiteral("question %1 with its explanation: %2").arg(id).arg(problem);
            }
        }
    }
    return unfit;
}

QStringList TestContentFit::unfitPages()
{
    QStringList unfit;
    // Topics 1 to 13 are shown under codes 101 to 113. Each page is visited by position and
    // reported with its topic and the value of its page field.
    for (int topic = 1; topic <= 13; ++topic) {
        TrainingWindow *window = m_main->trainingWindow();
        window->showTopic(qint16(100 + topic));
        store::DataControl *pages = window->dataControl();
        for (int position = 1; position <= pages->recordCount(); ++position) {
            pages->moveToPosition(position);
            QString problem;
            if (!window->pageFits(&problem)) {
                unfit << QStringLiteral("page %1/%2: %3")
                             .arg(topic)
                             .arg(pages->value(QStringLiteral("page")).toInt())
                             .arg(problem);
            }
        }
    }
    return unfit;
}

void TestContentFit::deliveredQuestionsFitEveryScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<quint32>("seed");
    // The choices come in a random order: two orders at each size.
    for (const QSize &screen : screens()) {
        for (quint32 seed : {1u, 2u}) {
            // Row names read like "1024x768, order 1".
            QTest::addRow("%s, order %u", qPrintable(screenName(screen)), seed) << screen << seed;
        }
    }
}

void TestContentFit::deliveredQuestionsFitEveryScreen()
{
    QFETCH(QSize, screen);
    QFETCH(quint32, seed);
    // Must be set before openMainWindow, which passes m_seed to the loaded window.
    m_seed = seed;
    copyDeliveredContent();
    openMainWindow(screen);
    const QStringList unfit = unfitQuestions();
    QVERIFY2(unfit.isEmpty(),
             qPrintable(QString::number(unfit.size()) + QStringLiteral(" unfit at ") + screenName(screen) +
                        QStringLiteral(":\n") + unfit.join(QLatin1Char('\n'))));
}

void TestContentFit::deliveredPagesFitEveryScreen_data()
{
    QTest::addColumn<QSize>("screen");
    for (const QSize &screen : screens()) {
        QTest::newRow(qPrintable(screenName(screen))) << screen;
    }
}

void TestContentFit::deliveredPagesFitEveryScreen()
{
    QFETCH(QSize, screen);
    copyDeliveredContent();
    openMainWindow(screen);
    const QStringList unfit = unfitPages();
    QVERIFY2(unfit.isEmpty(),
             qPrintable(QString::number(unfit.size()) + QStringLiteral(" unfit at ") + screenName(screen) +
                        QStringLiteral(":\n") + unfit.join(QLatin1Char('\n'))));
}

void TestContentFit::gradedExamVerdictFits_data()
{
    // Uses the same screen rows as the page test.
    deliveredPagesFitEveryScreen_data();
}

void TestContentFit::gradedExamVerdictFits()
{
    QFETCH(QSize, screen);
    copyDeliveredContent();
    openMainWindow(screen);
    // No mark: thirty errors, the most links the panel ever holds.
    m_main->menuAction(QStringLiteral("mnuDoAzmoon"))->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    // Grades with nothing marked, which fills the verdict panel with its largest list.
    window->gradeExam();
    QVERIFY(window->verdictPanel()->isVisible());
    QString problem;
    QVERIFY2(window->contentFits(&problem), qPrintable(problem));
}

// Builds three questions. Question 2's text repeats the sentence 12 times and question 3's choice
// G3 repeats it 14 times. At each size both must be named and question 1 must not be. The window
// is reset on each pass so every size starts from a fresh one.
void TestContentFit::aQuestionTooLongToFitIsNamed()
{
    if (onRealScreen()) {
        QSKIP("the fixture is checked at the two sizes");
    }
    m_fixture->createDatabase(0, 1);
    m_fixture->addQuestionRange(1, 3, QStringLiteral("Hooshyari"));
    const QString sentence = QStringLiteral(
        "راننده پیش از حرکت باید آینه‌ها را تنظیم کند و کمربند "
        "ببندد. ");
    m_fixture->exec(
        {QStringLiteral("update tblsoalat set sooratesoal = '%1' where id = 2").arg(sentence.repeated(12)),
         QStringLiteral("update tblsoalat set G3 = '%1' where id = 3").arg(sentence.repeated(14))});
    for (const QSize &screen : screens()) {
        openMainWindow(screen);
        const QStringList unfit = unfitQuestions();
        const QString all = unfit.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("question 2: ")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("question 3: ")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("question 1")), qPrintable(all));
        m_main.reset();
    }
}

// Builds two pages under topic 102: page 1 holds the sentence once and page 2 holds it 120 times.
// At the smallest size, exactly one problem must be reported, for page 2, and its text must start
// with "text cut".
void TestContentFit::aPageTooLongToFitIsNamed()
{
    if (onRealScreen()) {
        QSKIP("the fixture is checked at the two sizes");
    }
    m_fixture->createDatabase(0, 1);
    const QString sentence =
        QStringLiteral("در این درس با خط‌کشی‌های راه آشنا می‌شوید. ");
    m_fixture->addPage(2, 1, QStringLiteral("خط‌کشی"), sentence);
    m_fixture->addPage(2, 2, QStringLiteral("خط‌کشی"), sentence.repeated(120));
    openMainWindow(screens().first());
    QStringList unfit;
    TrainingWindow *window = m_main->trainingWindow();
    window->showTopic(102);
    for (int position = 1; position <= 2; ++position) {
        window->dataControl()->moveToPosition(position);
        QString problem;
        if (!window->pageFits(&problem)) {
            unfit << QStringLiteral("page %1: %2").arg(position).arg(problem);
        }
    }
    QCOMPARE(unfit.size(), 1);
    QVERIFY2(unfit.first().startsWith(QStringLiteral("page 2: text cut")), qPrintable(unfit.first()));
}

QTEST_MAIN(TestContentFit)
#include "tst_contentfit.moc"
