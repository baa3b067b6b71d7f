/*
 * Each test builds a Session (a fixture database with three lesson pages and a maximized main
 * window), then opens a training page, a practice or graded question page, or a dialog, and
 * measures it against the screen. bringEveryControlOnScreen scrolls the page's PageScroller to
 * each direct child. It uses broughtIntoView to check that the child ends up in the viewport, and
 * that the viewport lies inside the main window. cutCaptions then compares each one-line caption's
 * text width with the room its control gives it. initTestCase sets the font, the right-to-left
 * direction and a handler that fails on any message box, and checks the screen CTest provides
 * before any test runs.
 */
#include "fixture.h"

#include "help/guidedialog.h"
#include "questions/explanationpanel.h"
#include "questions/questionwindow.h"
#include "questions/verdictpanel.h"
#include "results/resultswindow.h"
#include "shell/mainwindow.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/pagescroller.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>

// Fonts at 144 dpi (QT_FONT_DPI) on a screen of 1280 by 800, as CTest starts this suite, with
// Qt's scaling off (144 dpi) or on (96 dpi, each pixel 1.5 device pixels): every control of every
// window can be brought on screen, and no caption is cut.
namespace {
// Builds the failure text through QDebug, so the widget's object name and both rectangles print in
// Qt's debug format, followed by "outside" and the room the widget had to fit in.
QString describe(const QWidget *widget, const QRect &rect, const QRect &room)
{
    QString text;
    QDebug(&text) << widget->objectName() << rect << "outside" << room;
    return text;
}

// A single-line caption is cut when it is wider than its control leaves room for.
QStringList cutCaptions(const QWidget *window)
{
    QStringList cut;
    // Searches all descendants, not just direct children, so captions inside nested panels are
    // measured too; widgets hidden in the window are skipped.
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        QString text;
        int room = widget->width();
        if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            text = button->text();
            if (qobject_cast<const QCheckBox *>(button)) {
                // A check box draws its indicator and a gap before the text, so both metrics come
                // off the width: a 100 px check box with a 13 px indicator and 4 px spacing leaves
                // 87 px for its caption.
                room -= button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                        button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            }
        } else if (auto *label = qobject_cast<const QLabel *>(widget); label && !label->wordWrap()) {
            text = label->text();
        }
        // Multi-line captions and word-wrapped labels break into lines instead of running past the
        // edge, so they are left out; any widget that is neither a button nor such a label keeps
        // an empty text and is never reported.
        if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) &&
            widget->fontMetrics().horizontalAdvance(text) > room) {
            cut << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                       .arg(widget->objectName(), text)
                       .arg(widget->fontMetrics().horizontalAdvance(text))
                       .arg(room);
        }
    }
    return cut;
}

// Along each axis a control lies in the shown part of the page, or, when it is longer than that
// part, is in view there: the rest of it lies in the page, which scrolls to it.
bool broughtIntoView(const QRect &control, const QRect &shown)
{
    // For one axis: a control no longer than the shown span must have both ends inside it, while a
    // longer one need only overlap it. With QRect's inclusive right and bottom, a control at 0..99
    // against a shown span of 10..209 fails because 0 < 10. A control at 0..499 against 100..299
    // is the longer one and passes, since 0 < 299 and 499 > 100.
    const auto fits = [](int start, int end, int shownStart, int shownEnd) {
        return end - start <= shownEnd - shownStart ? start >= shownStart && end <= shownEnd
                                                    : start < shownEnd && end > shownStart;
    };
    return fits(control.left(), control.right(), shown.left(), shown.right()) &&
           fits(control.top(), control.bottom(), shown.top(), shown.bottom());
}

// Every control shown directly on the page lies inside it and, once scrolled to, on screen in the
// scroller's view, which lies inside the main window. Counts the controls it checked.
void bringEveryControlOnScreen(const QWidget &main, QWidget *page, ui::PageScroller *scroller, int *checked)
{
    const QRect mainRect = main.rect();
    // Only direct children are checked because their geometry is in page coordinates, which
    // page->rect() and the scroll target need; hidden widgets and store::DataControl widgets are
    // skipped.
    for (QWidget *control : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(page) || control->inherits("store::DataControl")) {
            continue;
        }
        // The count lets callers demand a minimum, so a page whose controls were all skipped, or
        // that has none, cannot pass.
        ++*checked;
        QVERIFY2(page->rect().contains(control->geometry()),
                 qPrintable(describe(control, control->geometry(), page->rect())));
        // Taken before scrolling: the page moves inside the viewport but a child's geometry in the
        // page does not, whereas onScreen and shown are lambdas so they are measured again after
        // the scroll.
        const QRect inPage = control->geometry();
        const auto onScreen = [&] {
            return QRect(control->mapTo(&main, QPoint(0, 0)), control->size());
        };
        const auto shown = [&] {
            return QRect(scroller->viewport()->mapTo(&main, QPoint(0, 0)), scroller->viewport()->size());
        };
        // Margins of half the size plus one ask the scroller to show the whole control around its
        // center: a 100 by 40 control at (0, 0) has center (49, 19) and margins 51 and 21,
        // covering -2..100 and -2..40.
        scroller->ensureVisible(inPage.center().x(), inPage.center().y(), inPage.width() / 2 + 1,
                                inPage.height() / 2 + 1);
        QVERIFY2(broughtIntoView(onScreen(), shown()), qPrintable(describe(control, onScreen(), shown())));
        QVERIFY2(mainRect.contains(shown()), qPrintable(describe(scroller, shown(), mainRect)));
    }
}

// Members are built before the constructor body, so the main window exists before the database is
// created and pages are added; main, declared last, is destroyed before fixture.
struct Session
{
    Session()
    {
        fixture.createDatabase();
        fixture.addPage(1, 1, QStringLiteral("عنوان درس"), QStringLiteral("متن درس"));
        fixture.addPage(1, 2, QStringLiteral("عنوان دوم"), QStringLiteral("متن دوم"));
        fixture.addPage(7, 1, QStringLiteral("تابلوهای انتظامی – ۱"), QStringLiteral("توقف ممنوع"));
        main.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Polls until the window manager has finished maximizing, so later measurements do not see
        // the window at its initial size.
        QTRY_COMPARE(main.frameGeometry(), main.screen()->availableGeometry());
    }
    Fixture fixture;
    MainWindow main;
};
} // namespace

class TestLargeFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mainWindowAndItsMenusFitTheScreen();
    void everyTrainingControlCanBeBroughtOnScreen_data();
    void everyTrainingControlCanBeBroughtOnScreen();
    void everyQuestionControlCanBeBroughtOnScreen_data();
    void everyQuestionControlCanBeBroughtOnScreen();
    void pageOpensAtItsRightEdgeWithScrollBars_data();
    void pageOpensAtItsRightEdgeWithScrollBars();
    void dialogsFitTheScreen_data();
    void dialogsFitTheScreen();
};

void TestLargeFonts::initTestCase()
{
    fonts::install();
    QApplication::setFont(fonts::make("Tahoma", 9));
    // As the program starts: every page reads right to left.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Any message box raised during a test fails that test, with the message's text in the report.
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        QFAIL(qPrintable(QStringLiteral("unexpected message: ") + text));
    });
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Both start modes give 144: scaling off has 144 logical dpi at ratio 1, and scaling on has 96
    // at ratio 1.5.
    QCOMPARE(screen->logicalDotsPerInchX() * screen->devicePixelRatio(), 144.0);
    // With ratio 1.5 the logical screen is about 853 by 533, which scales and rounds back to 1280
    // by 800 device pixels.
    QCOMPARE((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize(), QSize(1280, 800));
}

void TestLargeFonts::mainWindowAndItsMenusFitTheScreen()
{
    Session session;
    QVERIFY(QTest::qWaitForWindowExposed(&session.main));
    const QRect screen = session.main.screen()->availableGeometry();
    QVERIFY(screen.contains(session.main.frameGeometry()));
    QMenuBar *bar = session.main.menuBar();
    for (QAction *title : bar->actions()) {
        const QRect rect = bar->actionGeometry(title);
        // A menu title with an empty rect, or one reaching past the bar, fails with the title's
        // object name.
        QVERIFY2(!rect.isEmpty() && bar->rect().contains(rect), qPrintable(title->objectName()));
    }
}

void TestLargeFonts::everyTrainingControlCanBeBroughtOnScreen_data()
{
    QTest::addColumn<int>("topic");
    // Topic numbers are passed to openTrainingTopic as qint16.
    QTest::newRow("lesson") << 101;
    QTest::newRow("sign catalogue") << 107;
}

void TestLargeFonts::everyTrainingControlCanBeBroughtOnScreen()
{
    QFETCH(int, topic);
    Session session;
    session.main.openTrainingTopic(qint16(topic));
    TrainingWindow *page = session.main.trainingWindow();
    QMdiSubWindow *frame = page->subWindow();
    QVERIFY(frame->isMaximized());
    auto *scroller = qobject_cast<ui::PageScroller *>(frame->widget());
    QVERIFY(scroller);
    const QRect mainRect = session.main.rect();
    QVERIFY(mainRect.contains(QRect(frame->mapTo(&session.main, QPoint(0, 0)), frame->size())));
    // Larger than the room the frame has: the page scrolls instead of losing controls.
    QVERIFY(page->height() > scroller->viewport()->height());
    // With 1440 twips to the inch, 14355 by 10530 twips are about 1436 by 1053 pixels at 144 dpi,
    // or 957 by 702 logical pixels at 96 dpi with ratio 1.5; either way the page is larger than
    // the screen, and its minimum size must equal that converted design exactly.
    QCOMPARE(page->minimumSize(), twips::toPixels({0, 0, 14355, 10530}, page->logicalDpiX()).size());

    // The scroll range is set once layout has run, so it is polled until it becomes positive.
    QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
    int checked = 0;
    bringEveryControlOnScreen(session.main, page, scroller, &checked);
    // A failed QVERIFY only returns from the helper, so the failure is checked here to stop before
    // the count and caption checks pile on further failures.
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(checked >= 9);
    const QStringList cut = cutCaptions(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestLargeFonts::everyQuestionControlCanBeBroughtOnScreen_data()
{
    QTest::addColumn<bool>("exam");
    QTest::newRow("practice with its answer and explanation") << false;
    QTest::newRow("graded exam with its verdict panel") << true;
}

void TestLargeFonts::everyQuestionControlCanBeBroughtOnScreen()
{
    QFETCH(bool, exam);
    Session session;
    // Fills the question rows the page needs, then gives every row of tblsoalat one single-line
    // explanation whose text ends in its id.
    session.fixture.addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    session.fixture.exec({QStringLiteral("insert into tblTozihat (id, Tozih, Mabhas, Safhe) select id, "
                                         "'توضیح پاسخ این سؤال در یک سطر ' || id, 1, 1 from tblsoalat")});
    QuestionWindow *page = nullptr;
    if (exam) {
        session.main.startExam();
        page = session.main.loadedQuestionWindow();
        page->markChoice(1);
        page->gradeExam();
        QVERIFY(page->verdictPanel()->isVisible());
    } else {
        session.main.openPracticeTopic(QStringLiteral("هوشیاری"), QStringLiteral("Hooshyari"));
        page = session.main.loadedQuestionWindow();
        page->showCorrectAnswer();
        QVERIFY(page->explanationPanel()->isVisible());
    }
    QMdiSubWindow *frame = page->frame();
    QVERIFY(frame && frame->isMaximized());
    auto *scroller = qobject_cast<ui::PageScroller *>(frame->widget());
    QVERIFY(scroller);
    const QRect mainRect = session.main.rect();
    QVERIFY(mainRect.contains(QRect(frame->mapTo(&session.main, QPoint(0, 0)), frame->size())));
    // At least the design at these fonts, taller than the frame: the page scrolls to the buttons.
    QVERIFY(page->minimumWidth() >= twips::toPixels(14985, page->logicalDpiX()));
    QVERIFY(page->minimumHeight() >= twips::toPixels(10275, page->logicalDpiY()));
    QTRY_VERIFY(scroller->verticalScrollBar()->maximum() > 0);
    QString problem;
    // contentFits fills problem with its reason when it returns false, and that reason becomes the
    // failure message.
    QVERIFY2(page->contentFits(&problem), qPrintable(problem));

    int checked = 0;
    bringEveryControlOnScreen(session.main, page, scroller, &checked);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(checked >= (exam ? 19 : 20));
    const QStringList cut = cutCaptions(page);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestLargeFonts::pageOpensAtItsRightEdgeWithScrollBars_data()
{
    QTest::addColumn<bool>("practice");
    QTest::addColumn<QStringList>("lineStarts");
    QTest::newRow("practice question")
        << true
        << QStringList{QStringLiteral("lblShomareSoal"), QStringLiteral("Box(0)"), QStringLiteral("Box(3)")};
    QTest::newRow("lesson") << false << QStringList{QStringLiteral("lblOnvan")};
}

// Larger than the frame, the page shows its scroll bars inside the main window and opens at its
// right edge, where each right-to-left line starts: the question number and the mark boxes are
// in view without scrolling sideways.
void TestLargeFonts::pageOpensAtItsRightEdgeWithScrollBars()
{
    QFETCH(bool, practice);
    QFETCH(QStringList, lineStarts);
    Session session;
    QWidget *page = nullptr;
    if (practice) {
        session.fixture.addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
        session.main.openPracticeTopic(QStringLiteral("هوشیاری"), QStringLiteral("Hooshyari"));
        page = session.main.loadedQuestionWindow();
    } else {
        session.main.openTrainingTopic(101);
        page = session.main.trainingWindow();
    }
    QVERIFY(page);
    // The page must sit two parents below its scroller, inside the scroller's viewport; any other
    // nesting leaves scroller null and fails the next check.
    auto *scroller = qobject_cast<ui::PageScroller *>(page->parentWidget()->parentWidget());
    QVERIFY(scroller);
    QWidget *mdiViewport = session.main.mdiArea()->viewport();
    const auto inMain = [&](const QWidget *widget) {
        return QRect(widget->mapTo(&session.main, QPoint(0, 0)), widget->size());
    };
    // Both bars must appear because the page exceeds the frame both ways; each bar must then lie
    // inside the MDI area's viewport, measured in main-window coordinates.
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible() && scroller->verticalScrollBar()->isVisible());
    for (const QScrollBar *bar : {scroller->horizontalScrollBar(), scroller->verticalScrollBar()}) {
        QVERIFY2(inMain(mdiViewport).contains(inMain(bar)),
                 qPrintable(describe(bar, inMain(bar), inMain(mdiViewport))));
    }
    const QRect shown = inMain(scroller->viewport());
    QVERIFY2(inMain(mdiViewport).contains(shown), qPrintable(describe(scroller, shown, inMain(mdiViewport))));
    QVERIFY(page->width() > shown.width());
    for (const QString &name : lineStarts) {
        const auto *control = page->findChild<QWidget *>(name);
        QVERIFY2(control && control->isVisible(), qPrintable(name));
        const QRect onScreen = inMain(control);
        // Only the horizontal extent is checked: each named control must be fully visible at the
        // right edge with no sideways scrolling, whatever the vertical position.
        QVERIFY2(onScreen.left() >= shown.left() && onScreen.right() <= shown.right(),
                 qPrintable(describe(control, onScreen, shown)));
    }
}

void TestLargeFonts::dialogsFitTheScreen_data()
{
    QTest::addColumn<bool>("results");
    QTest::newRow("results") << true;
    QTest::newRow("usage guide") << false;
}

void TestLargeFonts::dialogsFitTheScreen()
{
    QFETCH(bool, results);
    Session session;
    // The dialog is parented to the main window but owned here; declared after session, it is
    // destroyed first, and deleting a child QWidget detaches it from its parent, so it is never
    // deleted twice.
    std::unique_ptr<QDialog> dialog;
    if (results) {
        auto *window = new ResultsWindow(&session.main);
        QString error;
        // load reports its reason in error; a false return fails the row before the dialog is ever
        // shown.
        QVERIFY(window->load(&error));
        dialog.reset(window);
    } else {
        dialog.reset(new frmRahnamayeEstefadeh(&session.main));
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Room for the window manager's title bar above it.
    const QRect screen = dialog->screen()->availableGeometry();
    const int titleBar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // For example, with an available height of 760 and a 24 px title bar, the dialog may be at
    // most 736 tall; its height is printed on failure.
    QVERIFY2(dialog->height() + titleBar <= screen.height(), qPrintable(QString::number(dialog->height())));
    QVERIFY(dialog->width() <= screen.width());
    // As on the pages, only direct children are checked, in dialog coordinates, skipping hidden
    // widgets and data controls.
    for (QWidget *control : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(dialog.get()) && !control->inherits("store::DataControl")) {
            QVERIFY2(dialog->rect().contains(control->geometry()),
                     qPrintable(describe(control, control->geometry(), dialog->rect())));
        }
    }
    const QStringList cut = cutCaptions(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLargeFonts)
#include "tst_largefonts.moc"
