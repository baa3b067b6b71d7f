/*
 * Tests the training window shown in the main window's MDI area. They cover its twips layout and
 * resize rule, design fonts and colours, focus order, and the menu items that open lesson and sign
 * topics. They also cover page moves by buttons and keys, pictures, the sign-name checkbox with
 * F1, the closing rules and how unreadable databases are reported. Each test builds a Session,
 * which seeds a fixture database and shows a MainWindow, then opens a topic code and inspects the
 * window's children by object name. Message boxes are routed into m_messages, and cleanup() fails
 * any test that leaves a message uncleared.
 */
#include "fixture.h"

#include "shell/mainwindow.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {
const QString LessonCaption = QStringLiteral("پنجره آموزش");
const QString SignsCaption = QStringLiteral("پنجره تابلوها");

// Builds the page counter's text from position and count, as lblRecordCount shows it;
// counterText(0, 0) is what an empty or unreadable topic shows.
QString counterText(int position, int count)
{
    return QStringLiteral("صفحه ") + QString::number(position) + QStringLiteral(" از ") +
           QString::number(count);
}

// A 400 by 400 sign drawing, as the sign catalogues use.
const QByteArray SignSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\" "
                           "viewBox=\"0 0 400 400\"><circle cx=\"200\" cy=\"200\" r=\"190\" fill=\"#c00\"/>"
                           "<circle cx=\"200\" cy=\"200\" r=\"140\" fill=\"#fff\"/></svg>";

// Writes the bytes to the path and fails the current test if the file cannot be opened; QFile
// closes the file when it leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A fixture database with a lesson (topic 1, three pages), a sign catalogue (topic 7, three
// pages), a one-page lesson (topic 2) and a shown main window.
struct Session
{
    // Titles and texts carry a topic letter and the page number (L-/M- for the lesson, T-/S- for
    // the signs), so tests can tell which page is shown.
    Session()
    {
        fixture.createDatabase();
        for (int page = 1; page <= 3; ++page) {
            fixture.addPage(1, page, QStringLiteral("L-%1").arg(page), QStringLiteral("M-%1").arg(page));
            fixture.addPage(7, page, QStringLiteral("T-%1").arg(page), QStringLiteral("S-%1").arg(page),
                            QStringLiteral("sign.svg"));
        }
        fixture.addPage(2, 1, QStringLiteral("only"), QStringLiteral("alone"));
        // The sign pages name sign.svg, so the drawing is written into the system folder that
        // pictures are read from.
        writeFile(fixture.systemFolder() + QStringLiteral("/sign.svg"), SignSvg);
        main.show();
    }

    // Opens a topic by code through the main window and returns the single training window it
    // keeps; here 101 opens topic 1, 102 topic 2, 107 topic 7 and 113 a topic with no pages.
    TrainingWindow *open(qint16 code)
    {
        main.openTrainingTopic(code);
        return main.trainingWindow();
    }

    Fixture fixture;
    MainWindow main;
};

// Finds a child by object name, as a QWidget unless another type is given; returns null when none
// matches.
template <typename T = QWidget> T *control(const TrainingWindow *window, const QString &name)
{
    return window->findChild<T *>(name);
}

QTextEdit *txtMatn(const TrainingWindow *window)
{
    return control<QTextEdit>(window, QStringLiteral("txtMatn"));
}

QString counter(const TrainingWindow *window)
{
    return control<QLabel>(window, QStringLiteral("lblRecordCount"))->text();
}

// The alignment the text box's document lays its text out with, which differs between lesson and
// sign mode.
Qt::Alignment textAlignment(const TrainingWindow *window)
{
    return txtMatn(window)->document()->defaultTextOption().alignment();
}
} // namespace

class TestTraining : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void resizeRuleRecentresControls_data();
    void resizeRuleRecentresControls();
    void runningWindowHoldsTheWorkedValues();
    void restoredWindowHasItsDesignSize();
    void modeLayoutReturnsWhenTheWindowBecomesActive();
    void controlsHaveTheirDesignSettings_data();
    void controlsHaveTheirDesignSettings();
    void focusOrderRunsFromCheckBoxToPicture();
    void menuItemsOpenTheirTopics_data();
    void menuItemsOpenTheirTopics();
    void lessonAndSignLayoutsSwitchWhileOpen();
    void navigationKeepsWithinThePages_data();
    void navigationKeepsWithinThePages();
    void handledKeysStillReachTheFocusedControl();
    void picturesShowOrStayHidden_data();
    void picturesShowOrStayHidden();
    void signNamesHideUntilF1();
    void checkBoxKeepsItsStateWhileLoaded();
    void closingFollowsTheBackgroundPictureRule_data();
    void closingFollowsTheBackgroundPictureRule();
    void ctrlAReachesTheMainWindowFromTheTextBox();
    void emptyTopicShowsNoPages();
    void unreadableDatabaseIsReported_data();
    void unreadableDatabaseIsReported();

private:
    // Texts of the message boxes raised during a test, collected by the handler set in
    // initTestCase.
    QStringList m_messages;
};

void TestTraining::initTestCase()
{
    fonts::install();
    // Message boxes are not shown; only their texts are collected, so no test blocks on a dialog.
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
}

void TestTraining::init()
{
    m_messages.clear();
}

void TestTraining::cleanup()
{
    // A test that raised a message and did not clear it fails here, with the messages joined.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
}

void TestTraining::resizeRuleRecentresControls_data()
{
    // Columns: the window's outer width in twips, and the left edges in twips that the resize rule
    // must give the five buttons and the other controls.
    QTest::addColumn<float>("w");
    QTest::addColumn<QList<float>>("cmdLefts");
    QTest::addColumn<float>("lblOnvan");
    QTest::addColumn<float>("chk");
    QTest::addColumn<float>("lblRecordCount");
    QTest::addColumn<float>("txtMatn");
    QTest::addColumn<float>("shape");
    // 14475 twips is the 965-pixel frame of the next test at 15 twips per pixel.
    QTest::newRow("14475") << 14475.0f << QList<float>{9950, 8155, 6360, 4565, 2770} << 2917.5f << 4402.5f
                           << 5700.0f << 525.0f << 2617.5f;
    // At 12000 the window is 2475 twips narrower and every left edge moves by half of that,
    // 1237.5, so the controls stay centred: cmd(0) goes from 9950 to 8712.5 and txtMatn from 525
    // to -712.5.
    QTest::newRow("narrower than the text box")
        << 12000.0f << QList<float>{8712.5f, 6917.5f, 5122.5f, 3327.5f, 1532.5f} << 1680.0f << 3165.0f
        << 4462.5f << -712.5f << 1380.0f;
}

void TestTraining::resizeRuleRecentresControls()
{
    QFETCH(float, w);
    QFETCH(QList<float>, cmdLefts);
    TrainingLayout layout;
    const TrainingLayout design;
    // The rule is applied to a default layout, so design holds the values it must leave alone.
    training::applyResizeRule(layout, w);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(layout.cmd[i].left, cmdLefts[i]);
        QCOMPARE(layout.cmd[i].top, design.cmd[i].top);
    }
    QTEST(layout.lblOnvan.left, "lblOnvan");
    QTEST(layout.chkNamayesheOnvaneTablo.left, "chk");
    QTEST(layout.lblRecordCount.left, "lblRecordCount");
    QTEST(layout.txtMatn.left, "txtMatn");
    // The picture stays 150 twips to the right of the text box's left edge.
    QCOMPARE(layout.picAmoozesh.left, layout.txtMatn.left + 150);
    QTEST(layout.shape.left, "shape");
    // Nothing moves up or down or changes its size.
    QCOMPARE(layout.txtMatn.top, design.txtMatn.top);
    QCOMPARE(layout.txtMatn.height, design.txtMatn.height);
    QCOMPARE(layout.picAmoozesh.top, design.picAmoozesh.top);
    QCOMPARE(layout.lblOnvan.width, design.lblOnvan.width);
    QCOMPARE(layout.shape.top, design.shape.top);
}

void TestTraining::runningWindowHoldsTheWorkedValues()
{
    Session session;
    // Opens sign topic 7, whose window first appears maximized.
    TrainingWindow *window = session.open(107);
    QMdiSubWindow *frame = window->subWindow();
    QVERIFY(frame->isMaximized());
    frame->showNormal();
    frame->resize(965, 700);
    // The resize reaches the window through events, so the frame width and the layout are both
    // waited for.
    QTRY_COMPARE(frame->frameGeometry().width(), 965);
    const TrainingLayout &layout = window->twipsLayout();
    QTRY_COMPARE(layout.cmd[0].left, 9950.0f);
    const float cmdLefts[] = {9950, 8155, 6360, 4565, 2770};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(layout.cmd[i].left, cmdLefts[i]);
    }
    QCOMPARE(layout.lblOnvan.left, 2917.5f);
    QCOMPARE(layout.chkNamayesheOnvaneTablo.left, 4402.5f);
    QCOMPARE(layout.lblRecordCount.left, 5700.0f);
    QCOMPARE(layout.txtMatn.left, 525.0f);
    QCOMPARE(layout.shape.left, 2617.5f);
    // A resize applies the rule alone: the picture stands by the text box even in a sign catalogue,
    // and the text box keeps its sign-mode top and height.
    QCOMPARE(layout.picAmoozesh.left, 675.0f);
    QCOMPARE(layout.txtMatn.top, 7150.0f);
    QCOMPARE(layout.txtMatn.height, 1000.0f);

    // Twips become pixels at 15 per pixel: left 9950 gives 663, 525 gives 35, 675 gives 45, and
    // top 7150 gives 477.
    const QList<std::pair<QString, QRect>> pixels = {
        {QStringLiteral("cmd(0)"), QRect(663, 655, 117, 26)},
        {QStringLiteral("cmd(1)"), QRect(544, 655, 117, 26)},
        {QStringLiteral("cmd(2)"), QRect(424, 655, 117, 26)},
        {QStringLiteral("cmd(3)"), QRect(304, 655, 117, 26)},
        {QStringLiteral("cmd(4)"), QRect(185, 655, 117, 26)},
        {QStringLiteral("lblOnvan"), QRect(195, 10, 576, 54)},
        {QStringLiteral("chkNamayesheOnvaneTablo"), QRect(294, 633, 378, 17)},
        {QStringLiteral("lblRecordCount"), QRect(380, 589, 205, 40)},
        {QStringLiteral("txtMatn"), QRect(35, 477, 895, 66)},
        {QStringLiteral("Shape"), QRect(175, 650, 616, 36)},
        {QStringLiteral("picAmoozesh"), QRect(45, 108, 273, 469)},
    };
    for (const auto &[name, rect] : pixels) {
        QWidget *widget = control(window, name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->geometry(), rect);
    }

    // The next move applies the sign layout again: the picture is centred.
    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    // The sign layout centres the 4095-twip picture: (14475 - 4095) / 2 = 5190, which is pixel
    // 346.
    QCOMPARE(layout.picAmoozesh.left, 5190.0f);
    QCOMPARE(control(window, QStringLiteral("picAmoozesh"))->geometry(), QRect(346, 108, 273, 469));
}

void TestTraining::restoredWindowHasItsDesignSize()
{
    Session session;
    TrainingWindow *window = session.open(101);
    window->subWindow()->showNormal();
    // 14355 x 10530 twips of client area at 96 dpi.
    QTRY_COMPARE(window->size(), QSize(957, 702));
}

void TestTraining::modeLayoutReturnsWhenTheWindowBecomesActive()
{
    Session session;
    TrainingWindow *window = session.open(107);
    window->subWindow()->showNormal();
    window->subWindow()->resize(965, 700);
    // The resize rule puts the picture beside the text box, at 675.
    QTRY_COMPARE(window->twipsLayout().picAmoozesh.left, 675.0f);
    QMdiSubWindow *otherFrame = session.main.addChildWindow(new QWidget);
    otherFrame->showNormal();
    session.main.mdiArea()->setActiveSubWindow(otherFrame);
    // Activating another subwindow leaves the layout as the resize rule set it.
    QCOMPARE(window->twipsLayout().picAmoozesh.left, 675.0f);
    session.main.mdiArea()->setActiveSubWindow(window->subWindow());
    QCOMPARE(window->subWindow()->width(), 965);
    // Becoming active again reapplies the sign layout, centring the picture at 5190 without
    // changing the window's width.
    QCOMPARE(window->twipsLayout().picAmoozesh.left, 5190.0f);
}

void TestTraining::controlsHaveTheirDesignSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("background");
    // clang-format off
    const QColor orange(0xFF, 0xE0, 0xC0);
    const QColor green(0x00, 0x80, 0x00);
    const QColor blue(0xA3, 0xC1, 0xE0);
    QTest::newRow("cmd(0)") << "cmd(0)" << QStringLiteral("|<-- اولين (Home)") << "Tahoma" << 8.25 << false << orange;
    QTest::newRow("cmd(1)") << "cmd(1)" << QStringLiteral("<-- قبلي (Page Up)") << "Tahoma" << 8.25 << false << orange;
    QTest::newRow("cmd(2)") << "cmd(2)" << QStringLiteral("بازگشت (Esc)") << "Tahoma" << 8.25 << false << orange;
    QTest::newRow("cmd(3)") << "cmd(3)" << QStringLiteral("بعدي --> (Page Down)") << "Tahoma" << 8.25 << false << orange;
    QTest::newRow("cmd(4)") << "cmd(4)" << QStringLiteral("آخرين -->| (End)") << "Tahoma" << 8.25 << false << orange;
    QTest::newRow("chk") << "chkNamayesheOnvaneTablo" << QStringLiteral("عدم نمايش عنوان تابلوها - جهت مشاهده عنوان تابلوها كليد اف1 را فشار دهيد") << "Tahoma" << 8.25 << false << blue;
    // Topic 1 opens on the first of its three pages, so the counter reads page 1 of 3 and the
    // title and text are L-1 and M-1.
    QTest::newRow("lblRecordCount") << "lblRecordCount" << counterText(1, 3) << "B Nazanin" << 18.0 << true << green;
    QTest::newRow("lblOnvan") << "lblOnvan" << "L-1" << "B Nazanin" << 21.75 << true << green;
    QTest::newRow("txtMatn") << "txtMatn" << "M-1" << "B Nazanin" << 16.0 << true << blue;
    // clang-format on
}

void TestTraining::controlsHaveTheirDesignSettings()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    QFETCH(QColor, background);
    Session session;
    TrainingWindow *window = session.open(101);
    QCOMPARE(window->objectName(), QStringLiteral("frmAmoozesh"));
    // The window's own background is the same blue as the checkbox and text box.
    QCOMPARE(window->palette().color(QPalette::Window), QColor(0xA3, 0xC1, 0xE0));
    QWidget *widget = control(window, name);
    QVERIFY(widget);
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pointSizeF(), pointSize);
    QCOMPARE(widget->font().bold(), bold);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->palette().color(button->backgroundRole()), background);
        QVERIFY(button->autoFillBackground());
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(QPalette::Window), background);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->frameShape(), QFrame::Box);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else {
        auto *edit = qobject_cast<QTextEdit *>(widget);
        QVERIFY(edit);
        QCOMPARE(edit->toPlainText(), text);
        QCOMPARE(edit->palette().color(QPalette::Base), background);
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Typing into the read-only text box must leave its text as it was.
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QCOMPARE(edit->toPlainText(), text);
    }
}

void TestTraining::focusOrderRunsFromCheckBoxToPicture()
{
    Session session;
    TrainingWindow *window = session.open(107);
    const QStringList expected = {"chkNamayesheOnvaneTablo",
                                  "cmd(0)",
                                  "cmd(1)",
                                  "cmd(2)",
                                  "cmd(3)",
                                  "cmd(4)",
                                  "txtMatn",
                                  "picAmoozesh"};
    QStringList order;
    // Walks the focus chain from the checkbox, noting each expected name the first time it is met
    // and skipping other widgets; the walk ends once all names are found or the chain returns to
    // the start, so a missing widget cannot loop forever.
    QWidget *widget = control(window, expected.first());
    do {
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (order.size() < expected.size() && widget != control(window, expected.first()));
    QCOMPARE(order, expected);
}

void TestTraining::menuItemsOpenTheirTopics_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("id");
    // Menu action names in order; the row for names[i] expects topic id i + 1.
    const char *names[] = {"Madarek",        "Khatkeshi", "Rangha",    "Sheklha", "Dast",
                           "Cheragh",        "Entezami",  "Ekhtari",   "Akhbari", "Mahalli",
                           "RahnamayeMasir", "Mokammel",  "Barchasbha"};
    for (int i = 0; i < 13; ++i) {
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i + 1;
    }
}

void TestTraining::menuItemsOpenTheirTopics()
{
    QFETCH(QString, action);
    QFETCH(int, id);
    Session session;
    session.main.menuAction(action)->trigger();
    TrainingWindow *window = session.main.trainingWindow();
    // Each action loads its topic's pages into the window's data control, ordered by page.
    QCOMPARE(window->dataControl()->recordSource(),
             QStringLiteral("select * from tblAmoozesh where [id]=%1 order by [page]").arg(id));
    QCOMPARE(window->dataControl()->connectionString(), store::connectionString());
    // Ids above 6 are sign catalogues with sign mode, the signs caption and a visible checkbox;
    // ids up to 6 are lessons.
    QCOMPARE(window->tablohaMode(), id > 6);
    QCOMPARE(window->windowTitle(), id > 6 ? SignsCaption : LessonCaption);
    QCOMPARE(window->subWindow()->windowTitle(), window->windowTitle());
    QCOMPARE(window->chkNamayesheOnvaneTablo()->isVisible(), id > 6);
}

void TestTraining::lessonAndSignLayoutsSwitchWhileOpen()
{
    Session session;
    TrainingWindow *window = session.open(106);
    // Opening gives the focus to the first button.
    QCOMPARE(window->focusWidget(), control(window, QStringLiteral("cmd(0)")));
    QCOMPARE(window->windowTitle(), LessonCaption);
    QTextEdit *text = txtMatn(window);
    QCheckBox *chk = window->chkNamayesheOnvaneTablo();
    // Lesson mode: text box at top 1020 and 7500 tall, right aligned, 16 pt bold and framed, with
    // the picture 150 twips right of its left edge.
    const auto checkLesson = [&] {
        QVERIFY(!window->tablohaMode());
        QVERIFY(!chk->isVisible());
        QCOMPARE(window->twipsLayout().txtMatn.top, 1020.0f);
        QCOMPARE(window->twipsLayout().txtMatn.height, 7500.0f);
        QCOMPARE(textAlignment(window), Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(text->font().pointSizeF(), 16.0);
        QCOMPARE(text->font().family(), QStringLiteral("B Nazanin"));
        QVERIFY(text->font().bold());
        QCOMPARE(text->frameShape(), QFrame::Box);
        QVERIFY(text->isVisible());
        QCOMPARE(window->twipsLayout().picAmoozesh.left, window->twipsLayout().txtMatn.left + 150);
    };
    checkLesson();

    // Opening a sign topic while a lesson is shown reuses the same maximized window instead of
    // adding a second one.
    TrainingWindow *same = session.open(107);
    QCOMPARE(same, window);
    QCOMPARE(session.main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(window->subWindow()->isMaximized());
    QCOMPARE(window->windowTitle(), SignsCaption);
    QVERIFY(window->tablohaMode());
    QVERIFY(chk->isVisible());
    QCOMPARE(window->twipsLayout().txtMatn.top, 150.0f + 7000.0f);
    QCOMPARE(window->twipsLayout().txtMatn.height, 1000.0f);
    QCOMPARE(textAlignment(window), Qt::AlignHCenter);
    QCOMPARE(text->font().pointSizeF(), 28.0);
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    QVERIFY(text->isVisible());
    QCOMPARE(text->toPlainText(), QStringLiteral("S-1"));
    // outerWidth is the window's width in twips, and the 4095-twip sign picture is centred in it.
    const float w = twips::outerWidth(window);
    QCOMPARE(window->twipsLayout().picAmoozesh.left, (w - 4095.0f) / 2);

    // A ticked box hides the sign names; a lesson opened next shows its text all the same.
    chk->click();
    QVERIFY(!text->isVisible());
    QCOMPARE(session.open(106), window);
    QCOMPARE(window->windowTitle(), LessonCaption);
    // The tick survives the switch to a lesson, though the box is hidden there.
    QVERIFY(chk->isChecked());
    checkLesson();
}

void TestTraining::navigationKeepsWithinThePages_data()
{
    // Columns: the topic code, whether to start on the last page, the widget to focus, a button or
    // key name to apply, and the position expected afterwards.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("startAtLast");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("position");
    // One-page topic: everything leaves it on its page.
    for (const char *input :
         {"cmd(0)", "cmd(1)", "cmd(3)", "cmd(4)", "Home", "End", "PageUp", "PageDown", "Right", "Left"}) {
        // Topic 2 has one page, so every button and key leaves it on page 1.
        QTest::addRow("one page, %s", input) << 102 << false << "cmd(0)" << input << 1;
    }
    // First page of three.
    QTest::newRow("first, previous") << 101 << false << "cmd(0)"
                                     << "cmd(1)" << 1;
    QTest::newRow("first, Page Up") << 101 << false << "cmd(0)"
                                    << "PageUp" << 1;
    // Right moves back a page and Left moves forward, whichever control has the focus, while Up
    // and Down do nothing.
    QTest::newRow("first, Right") << 101 << false << "txtMatn"
                                  << "Right" << 1;
    QTest::newRow("first, next") << 101 << false << "cmd(0)"
                                 << "cmd(3)" << 2;
    QTest::newRow("first, Page Down") << 101 << false << "txtMatn"
                                      << "PageDown" << 2;
    QTest::newRow("first, Left on a button") << 101 << false << "cmd(2)"
                                             << "Left" << 2;
    QTest::newRow("first, End") << 101 << false << "cmd(4)"
                                << "End" << 3;
    QTest::newRow("first, last") << 101 << false << "cmd(0)"
                                 << "cmd(4)" << 3;
    QTest::newRow("first, Up does nothing") << 101 << false << "cmd(0)"
                                            << "Up" << 1;
    // Last page of three.
    QTest::newRow("last, next") << 107 << true << "cmd(0)"
                                << "cmd(3)" << 3;
    QTest::newRow("last, Page Down") << 107 << true << "cmd(3)"
                                     << "PageDown" << 3;
    // On the last page, a forward key from the checkbox also leaves the position where it is.
    QTest::newRow("last, Left") << 107 << true << "chkNamayesheOnvaneTablo"
                                << "Left" << 3;
    QTest::newRow("last, previous") << 107 << true << "cmd(0)"
                                    << "cmd(1)" << 2;
    QTest::newRow("last, Right on a button") << 107 << true << "cmd(0)"
                                             << "Right" << 2;
    QTest::newRow("last, Page Up") << 107 << true << "txtMatn"
                                   << "PageUp" << 2;
    QTest::newRow("last, Home") << 107 << true << "cmd(1)"
                                << "Home" << 1;
    QTest::newRow("last, first") << 107 << true << "cmd(0)"
                                 << "cmd(0)" << 1;
    QTest::newRow("last, Down does nothing") << 107 << true << "cmd(0)"
                                             << "Down" << 3;
}

void TestTraining::navigationKeepsWithinThePages()
{
    QFETCH(int, code);
    QFETCH(bool, startAtLast);
    QFETCH(QString, focus);
    QFETCH(QString, input);
    QFETCH(int, position);
    Session session;
    TrainingWindow *window = session.open(qint16(code));
    const int count = window->dataControl()->recordCount();
    // cmd(4) moves to the last page before the input is applied.
    if (startAtLast) {
        control<QPushButton>(window, QStringLiteral("cmd(4)"))->click();
    }
    QCOMPARE(counter(window), counterText(startAtLast ? count : 1, count));
    QWidget *focused = control(window, focus);
    focused->setFocus();
    QCOMPARE(window->focusWidget(), focused);
    const QHash<QString, Qt::Key> keys = {{"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                                          {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                                          {"Right", Qt::Key_Right},   {"Left", Qt::Key_Left},
                                          {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down}};
    if (keys.contains(input)) {
        // A key goes to the focused widget; any other input is the name of a button to click.
        QTest::keyClick(focused, keys.value(input));
    } else {
        control<QPushButton>(window, input)->click();
    }
    QCOMPARE(counter(window), counterText(position, count));
    QCOMPARE(window->dataControl()->absolutePosition(), position);
    // Topic 7's titles are T-n and topic 1's are L-n; the one-page topic's title carries no number
    // and is not checked.
    const QString prefix = code == 107 ? QStringLiteral("T-") : count == 1 ? QString() : QStringLiteral("L-");
    if (!prefix.isEmpty()) {
        QCOMPARE(control<QLabel>(window, QStringLiteral("lblOnvan"))->text(),
                 prefix + QString::number(position));
    }
}

void TestTraining::handledKeysStillReachTheFocusedControl()
{
    Session session;
    TrainingWindow *window = session.open(101);
    QTextEdit *text = txtMatn(window);
    text->setFocus();
    // The cursor starts at the beginning of M-1.
    QCOMPARE(text->textCursor().position(), 0);
    // The window moves to the last page, then the text box takes the key and goes to the end of
    // the new page's line.
    QTest::keyClick(text, Qt::Key_End);
    QCOMPARE(counter(window), counterText(3, 3));
    QCOMPARE(text->toPlainText(), QStringLiteral("M-3"));
    // Position 3 is the end of M-3, so the text box handled End after the page changed.
    QCOMPARE(text->textCursor().position(), 3);
}

void TestTraining::picturesShowOrStayHidden_data()
{
    // Columns: page 2's Shekl value, a file to write under that name with its bytes, and the
    // rectangle the picture must be drawn in.
    QTest::addColumn<QVariant>("image");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("expected"); // where the picture is drawn; empty: no picture
    // The 400 by 400 drawing scaled into the 273 by 469 box is 273 square and centred: (469 - 273)
    // / 2 = 98.
    QTest::newRow("sign svg") << QVariant("s.svg") << "s.svg" << SignSvg << QRect(0, 98, 273, 273);
    // f.png is written at the box's own 273 by 469 size, so it fills the box.
    QTest::newRow("lesson figure png") << QVariant("f.png") << "" << QByteArray() << QRect(0, 0, 273, 469);
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << "" << QByteArray() << QRect();
    QTest::newRow("missing file") << QVariant("gone.png") << "" << QByteArray() << QRect();
    // Empty, non-picture and broken files hide the box just as a missing file does.
    QTest::newRow("empty file") << QVariant("e.png") << "e.png" << QByteArray() << QRect();
    QTest::newRow("not a picture") << QVariant("t.png") << "t.png" << QByteArray("plain words\n") << QRect();
    QTest::newRow("broken svg") << QVariant("b.svg") << "b.svg" << QByteArray("<svg") << QRect();
    QTest::newRow("empty text") << QVariant("") << "" << QByteArray() << QRect();
    // Names that reach outside the system folder are refused, although s.svg exists in its parent.
    QTest::newRow("parent folder") << QVariant("../s.svg") << "" << QByteArray() << QRect();
    QTest::newRow("absolute path") << QVariant("/etc/passwd") << "" << QByteArray() << QRect();
}

void TestTraining::picturesShowOrStayHidden()
{
    QFETCH(QVariant, image);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, expected);
    Fixture fixture;
    fixture.createDatabase();
    // wide.png, 400 by 200, becomes 273 by 136 in the box, with top (469 - 136) / 2 = 166.
    fixture.writePicture(QStringLiteral("f.png"), Qt::darkGreen, QSize(273, 469));
    fixture.writePicture(QStringLiteral("wide.png"), Qt::blue, QSize(400, 200));
    if (!file.isEmpty()) {
        writeFile(fixture.systemFolder() + QLatin1Char('/') + file, bytes);
    }
    // The picture of the fixture folder's parent must never be reached.
    writeFile(fixture.root() + QStringLiteral("/s.svg"), SignSvg);
    // Pages 1 and 3 show wide.png around the page under test, so the box is seen to show, hide and
    // show again.
    fixture.addPage(5, 1, QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("wide.png"));
    fixture.addPage(5, 2, QStringLiteral("b"), QStringLiteral("b"), image);
    fixture.addPage(5, 3, QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("wide.png"));
    MainWindow main;
    main.show();
    // Code 105 opens topic 5.
    main.openTrainingTopic(105);
    TrainingWindow *window = main.trainingWindow();
    auto *picture = control<training::PictureBox>(window, QStringLiteral("picAmoozesh"));
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->pictureRect(), QRect(0, 166, 273, 136));

    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    QCOMPARE(counter(window), counterText(2, 3));
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblOnvan"))->text(), QStringLiteral("b"));
    QCOMPARE(txtMatn(window)->toPlainText(), QStringLiteral("b"));
    QCOMPARE(picture->isVisible(), !expected.isEmpty());
    QCOMPARE(picture->pictureRect(), expected);
    // The box keeps its size whether it is hidden or shows a smaller picture.
    QCOMPARE(picture->size(), QSize(273, 469));

    // The next page with a picture shows the box again.
    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->pictureRect(), QRect(0, 166, 273, 136));
}

void TestTraining::signNamesHideUntilF1()
{
    Session session;
    TrainingWindow *window = session.open(107);
    QTextEdit *text = txtMatn(window);
    QCheckBox *chk = window->chkNamayesheOnvaneTablo();
    QWidget *button = control(window, QStringLiteral("cmd(0)"));
    button->setFocus();
    // A new catalogue starts with the names shown.
    QVERIFY(!chk->isChecked());
    QVERIFY(text->isVisible());

    chk->click();
    QVERIFY(!text->isVisible());
    // F1 shows the names of the current page while the box is ticked.
    QTest::keyClick(button, Qt::Key_F1);
    QVERIFY(text->isVisible());
    // Moving to another page hides the names again.
    QTest::keyClick(button, Qt::Key_PageDown);
    QCOMPARE(counter(window), counterText(2, 3));
    QVERIFY(!text->isVisible());
    QTest::keyClick(button, Qt::Key_F1);
    QVERIFY(text->isVisible());
    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    QVERIFY(!text->isVisible());
    // A move that does not happen (past the last page) hides nothing and shows nothing.
    QTest::keyClick(button, Qt::Key_F1);
    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    QVERIFY(text->isVisible());
    // Opening another catalogue counts as a move.
    session.open(108);
    QVERIFY(!text->isVisible());
    session.open(107);
    // Reopening topic 7 is a move too and keeps the names hidden.
    QVERIFY(!text->isVisible());

    // Unticking shows the names at once and on every later page.
    chk->click();
    QVERIFY(text->isVisible());
    control<QPushButton>(window, QStringLiteral("cmd(4)"))->click();
    QVERIFY(text->isVisible());
}

void TestTraining::checkBoxKeepsItsStateWhileLoaded()
{
    Session session;
    TrainingWindow *window = session.open(107);
    // Ticked here, the box keeps its state while the window switches between topics.
    window->chkNamayesheOnvaneTablo()->click();
    session.open(101);
    session.open(108);
    QVERIFY(window->chkNamayesheOnvaneTablo()->isChecked());
    QPointer<TrainingWindow> guard(window);
    // cmd(2) closes the window, which is destroyed later, so the guard is polled.
    control<QPushButton>(window, QStringLiteral("cmd(2)"))->click();
    QTRY_VERIFY(guard.isNull());
    TrainingWindow *reopened = session.open(107);
    // A freshly loaded window starts unticked, with the names shown.
    QVERIFY(!reopened->chkNamayesheOnvaneTablo()->isChecked());
    QVERIFY(txtMatn(reopened)->isVisible());
}

void TestTraining::closingFollowsTheBackgroundPictureRule_data()
{
    // Each way of closing (the button, Esc in the text box, the frame) is tried with the question
    // window closed and with it open.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("soalatOpen");
    for (const char *how : {"cmd(2)", "Esc", "frame"}) {
        QTest::addRow("%s, question window closed", how) << how << false;
        QTest::addRow("%s, question window open", how) << how << true;
    }
}

void TestTraining::closingFollowsTheBackgroundPictureRule()
{
    QFETCH(QString, how);
    QFETCH(bool, soalatOpen);
    Session session;
    // picture1 is the main window's background picture, shown while no training window is open.
    QVERIFY(session.main.picture1()->isVisible());
    TrainingWindow *window = session.open(101);
    QVERIFY(session.main.isChildOpen(ChildWindowHost::Child::Training));
    QVERIFY(!session.main.picture1()->isVisible());
    // Tells the main window whether the question window is open, which decides the background
    // after closing.
    session.main.reportChildOpen(ChildWindowHost::Child::Questions, soalatOpen);

    QPointer<TrainingWindow> guard(window);
    if (how == QLatin1String("cmd(2)")) {
        control<QPushButton>(window, how)->click();
    } else if (how == QLatin1String("Esc")) {
        QWidget *focused = txtMatn(window);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
    } else {
        window->subWindow()->close();
    }
    QVERIFY(!session.main.isChildOpen(ChildWindowHost::Child::Training));
    // The background returns on closing only when no question window is open.
    QCOMPARE(session.main.picture1()->isVisible(), !soalatOpen);
    // The window is deleted later, so deletion is polled; afterwards no subwindow is left.
    QTRY_VERIFY(guard.isNull());
    QVERIFY(session.main.mdiArea()->subWindowList().isEmpty());

    // The next use loads a fresh window.
    TrainingWindow *reopened = session.open(101);
    QVERIFY(reopened);
    QVERIFY(session.main.isChildOpen(ChildWindowHost::Child::Training));
    QVERIFY(!session.main.picture1()->isVisible());
}

void TestTraining::ctrlAReachesTheMainWindowFromTheTextBox()
{
    Session session;
    // The main window must be active for the focus checks below.
    session.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&session.main));
    TrainingWindow *window = session.open(107);
    // Opening gives the window the focus: the first control of the focus order that is shown.
    QWidget *first = control(window, QStringLiteral("cmd(0)"));
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_End);
    QCOMPARE(counter(window), counterText(3, 3));
    // Reopening leaves the focus where it was.
    session.open(101);
    QVERIFY(first->hasFocus());
    QTextEdit *text = txtMatn(window);
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    // Ctrl+A must trigger the main window's Hooshyari action once, even when typed in the text
    // box.
    QSignalSpy triggered(session.main.menuAction(QStringLiteral("Hooshyari")), &QAction::triggered);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    // The text box must not also take Ctrl+A as select-all.
    QVERIFY(!text->textCursor().hasSelection());
    // Whatever the question window says about the empty fixture is not this test's concern.
    m_messages.clear();
    session.main.close();
}

void TestTraining::emptyTopicShowsNoPages()
{
    Session session;
    // Topic 13 has no pages in the fixture.
    TrainingWindow *window = session.open(113);
    QCOMPARE(window->dataControl()->recordCount(), 0);
    QCOMPARE(counter(window), counterText(0, 0));
    const QString title = control<QLabel>(window, QStringLiteral("lblOnvan"))->text();
    // With no page to show, the title holds a notice instead of a page title.
    QVERIFY2(title.contains(QStringLiteral("صفحه‌ای")), qPrintable(title));
    QVERIFY(!control(window, QStringLiteral("picAmoozesh"))->isVisible());
    QSignalSpy moves(window->dataControl(), &store::DataControl::moveComplete);
    QWidget *button = control(window, QStringLiteral("cmd(0)"));
    button->setFocus();
    for (Qt::Key key :
         {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(button, key);
    }
    for (int i : {0, 1, 3, 4}) {
        control<QPushButton>(window, QStringLiteral("cmd(%1)").arg(i))->click();
    }
    // No key or button raises a move on an empty topic, and the counter stays at 0 of 0.
    QCOMPARE(moves.count(), 0);
    QCOMPARE(counter(window), counterText(0, 0));
    // A topic with pages opened next shows them.
    session.open(101);
    // Opening another topic in the same window loads its pages again.
    QCOMPARE(counter(window), counterText(1, 3));
}

void TestTraining::unreadableDatabaseIsReported_data()
{
    // remove deletes the database file, garble replaces it with plain text, and drop removes only
    // tblAmoozesh.
    QTest::addColumn<QString>("damage");
    QTest::newRow("no database") << "remove";
    QTest::newRow("not a database") << "garble";
    QTest::newRow("no pages table") << "drop";
}

void TestTraining::unreadableDatabaseIsReported()
{
    QFETCH(QString, damage);
    Session session;
    const QString path = session.fixture.databasePath();
    if (damage == QLatin1String("drop")) {
        session.fixture.exec({QStringLiteral("drop table tblAmoozesh")});
    } else {
        QVERIFY(QFile::remove(path));
        if (damage == QLatin1String("garble")) {
            writeFile(path, QByteArray("not a database at all\n").repeated(100));
        }
    }
    // The window still opens, and exactly one message names the database problem.
    TrainingWindow *window = session.open(101);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("پایگاه داده")), qPrintable(m_messages.first()));
    m_messages.clear();
    QVERIFY(window->subWindow()->isVisible());
    QCOMPARE(counter(window), counterText(0, 0));
    // Moves on the unread topic change nothing.
    control<QPushButton>(window, QStringLiteral("cmd(3)"))->click();
    QTest::keyClick(control(window, QStringLiteral("cmd(0)")), Qt::Key_End);
    QCOMPARE(counter(window), counterText(0, 0));
    QPointer<TrainingWindow> guard(window);
    control<QPushButton>(window, QStringLiteral("cmd(2)"))->click();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!session.main.isChildOpen(ChildWindowHost::Child::Training));
    // Closing the window brings back the background picture.
    QVERIFY(session.main.picture1()->isVisible());
}

QTEST_MAIN(TestTraining)
#include "tst_training.moc"
