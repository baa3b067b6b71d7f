/*
 * Checks MainWindow on its own and with a fixture database. It covers the title, object names and
 * background pictures, and the program icon at many sizes. It checks every menu item's caption,
 * shortcut and checkability, the right-to-left order of the menu bar and its overflow arrow under
 * the program style. It checks load() setting the music and timer check marks from the settings
 * row, and failing without one. It also checks how the background follows resizes, that the
 * Windows menu lists and activates child windows added with addChildWindow, and that exit closes
 * children while the main window is still visible, then deletes it. initTestCase installs the
 * fonts and the program style first, as the program does.
 */
#include "fixture.h"

#include "shell/mainwindow.h"
#include "ui/fonts.h"
#include "ui/programstyle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void captionIsTheProgramsTitle();
    void programIconIsDrawnAtEverySize_data();
    void programIconIsDrawnAtEverySize();
    void menuItemsHaveTheirCaptionsAndShortcuts_data();
    void menuItemsHaveTheirCaptionsAndShortcuts();
    void menuBarReadsRightToLeftInOrder();
    void narrowWindowShowsTheMenusOverflowArrow();
    void checkMarksComeFromTheDatabase_data();
    void checkMarksComeFromTheDatabase();
    void loadFailsWithoutASettingsRow();
    void backgroundPictureFollowsEveryResize_data();
    void backgroundPictureFollowsEveryResize();
    void backgroundPictureRules();
    void windowMenuListsAndActivatesChildWindows();
    void exitClosesChildWindowsFirst();
};

void TestMainWindow::initTestCase()
{
    fonts::install();
    // As the program starts.
    ui::installProgramStyle();
}

void TestMainWindow::captionIsTheProgramsTitle()
{
    MainWindow window;
    // The caption is compared character for character, including its runs of spaces.
    const QString caption = QStringLiteral(
        "نرم افزار آموزش آزمون زلوار راهنمايي و رانندگي   نسخه 6    ارديبهشت 1389   محصول ولمورا");
    QCOMPARE(window.windowTitle(), caption);
    // The stored captions use the Arabic yeh, never the Persian one.
    QVERIFY(caption.contains(QChar(0x064A)));
    QVERIFY(!caption.contains(QChar(0x06CC)));
    QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.picture1()->objectName(), QStringLiteral("Picture1"));
    QCOMPARE(window.image1()->objectName(), QStringLiteral("Image1"));
    // The background image must hold a loaded picture, not merely exist.
    QVERIFY(!window.image1()->pixmap().isNull());
}

void TestMainWindow::programIconIsDrawnAtEverySize_data()
{
    QTest::addColumn<int>("side");
    // Nine sides from 16 to 512, two of them larger than the largest picture, 256.
    for (int side : {16, 20, 32, 48, 64, 100, 128, 256, 512}) {
        QTest::addRow("%d", side) << side;
    }
}

void TestMainWindow::programIconIsDrawnAtEverySize()
{
    QFETCH(int, side);
    const QIcon icon = fonts::programIcon();
    QCOMPARE(icon.availableSizes().size(), 6);
    const QPixmap drawn = icon.pixmap(QSize(side, side));
    // A size between two pictures is drawn from the larger one, scaled down; beyond the largest, at
    // the largest.
    QCOMPARE(drawn.size(), side > 256 ? QSize(256, 256) : QSize(side, side));
    // allGray is false only when some pixel has color, so a blank or gray rendering fails.
    QVERIFY(!drawn.toImage().allGray());
}

void TestMainWindow::menuItemsHaveTheirCaptionsAndShortcuts_data()
{
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    // clang-format off
    QTest::newRow("mnuAmoozesh") << QString() << QStringLiteral("mnuAmoozesh") << QStringLiteral("     آموزش       ") << QString() << false;
    QTest::newRow("Madarek") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Madarek") << QStringLiteral("مدارك لازم جهت اخذ گواهينامه") << QStringLiteral("") << false;
    QTest::newRow("Khatkeshi") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Khatkeshi") << QStringLiteral("انواع خط كشي در راهها") << QStringLiteral("") << false;
    QTest::newRow("Rangha") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Rangha") << QStringLiteral("مفهوم رنگ ها در علائم عبور و مرور") << QStringLiteral("") << false;
    QTest::newRow("Sheklha") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Sheklha") << QStringLiteral("مفهوم شكل ها در علائم عبور م مرور") << QStringLiteral("") << false;
    QTest::newRow("Dast") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Dast") << QStringLiteral("مفهوم علائم دست توسط پليس") << QStringLiteral("") << false;
    QTest::newRow("Cheragh") << QStringLiteral("mnuAmoozesh") << QStringLiteral("Cheragh") << QStringLiteral("چراغ راهنمايي") << QStringLiteral("") << false;
    QTest::newRow("mnuTabloha") << QString() << QStringLiteral("mnuTabloha") << QStringLiteral("     تابلوها       ") << QString() << false;
    QTest::newRow("Entezami") << QStringLiteral("mnuTabloha") << QStringLiteral("Entezami") << QStringLiteral("تابلوهاي بازدارنده يا انتظامي") << QStringLiteral("") << false;
    QTest::newRow("Ekhtari") << QStringLiteral("mnuTabloha") << QStringLiteral("Ekhtari") << QStringLiteral("تابلوهاي هشداردهنده يا اخطاري") << QStringLiteral("") << false;
    QTest::newRow("Akhbari") << QStringLiteral("mnuTabloha") << QStringLiteral("Akhbari") << QStringLiteral("تابلوهاي آگاهي دهنده يا اخباري") << QStringLiteral("") << false;
    QTest::newRow("Mahalli") << QStringLiteral("mnuTabloha") << QStringLiteral("Mahalli") << QStringLiteral("تابلوهاي محلي") << QStringLiteral("") << false;
    QTest::newRow("RahnamayeMasir") << QStringLiteral("mnuTabloha") << QStringLiteral("RahnamayeMasir") << QStringLiteral("راهنماي مسير") << QStringLiteral("") << false;
    QTest::newRow("Mokammel") << QStringLiteral("mnuTabloha") << QStringLiteral("Mokammel") << QStringLiteral("تابلوهاي مكمل") << QStringLiteral("") << false;
    QTest::newRow("Barchasbha") << QStringLiteral("mnuTabloha") << QStringLiteral("Barchasbha") << QStringLiteral("برچسب ها") << QStringLiteral("") << false;
    QTest::newRow("mnuSoalat") << QString() << QStringLiteral("mnuSoalat") << QStringLiteral("     سؤالات       ") << QString() << false;
    QTest::newRow("Hooshyari") << QStringLiteral("mnuSoalat") << QStringLiteral("Hooshyari") << QStringLiteral("هوشياري") << QStringLiteral("Ctrl+A") << false;
    QTest::newRow("Hedayat") << QStringLiteral("mnuSoalat") << QStringLiteral("Hedayat") << QStringLiteral("هدايت و كنترل وسيله نقليه") << QStringLiteral("Ctrl+B") << false;
    QTest::newRow("Barkhord") << QStringLiteral("mnuSoalat") << QStringLiteral("Barkhord") << QStringLiteral("برخورد و واكنش") << QStringLiteral("Ctrl+C") << false;
    QTest::newRow("Khatarat") << QStringLiteral("mnuSoalat") << QStringLiteral("Khatarat") << QStringLiteral("آگاهي از خطرات") << QStringLiteral("Ctrl+D") << false;
    QTest::newRow("Aberin") << QStringLiteral("mnuSoalat") << QStringLiteral("Aberin") << QStringLiteral("عابرين پياده") << QStringLiteral("Ctrl+E") << false;
    QTest::newRow("Rah") << QStringLiteral("mnuSoalat") << QStringLiteral("Rah") << QStringLiteral("مقررات راه و آزادراه") << QStringLiteral("Ctrl+F") << false;
    QTest::newRow("Tabloha") << QStringLiteral("mnuSoalat") << QStringLiteral("Tabloha") << QStringLiteral("علائم راهنمايي و رانندگي") << QStringLiteral("Ctrl+G") << false;
    QTest::newRow("Tasadofat") << QStringLiteral("mnuSoalat") << QStringLiteral("Tasadofat") << QStringLiteral("تصادفات") << QStringLiteral("Ctrl+H") << false;
    QTest::newRow("Bar") << QStringLiteral("mnuSoalat") << QStringLiteral("Bar") << QStringLiteral("بار و نحوه بارگيري") << QStringLiteral("Ctrl+I") << false;
    QTest::newRow("mnuHagheTaghaddom") << QStringLiteral("mnuSoalat") << QStringLiteral("mnuHagheTaghaddom") << QStringLiteral("حق تقدم") << QStringLiteral("Ctrl+J") << false;
    QTest::newRow("mnuAzmoon") << QString() << QStringLiteral("mnuAzmoon") << QStringLiteral("     آزمون       ") << QString() << false;
    QTest::newRow("mnuDoAzmoon") << QStringLiteral("mnuAzmoon") << QStringLiteral("mnuDoAzmoon") << QStringLiteral("آزمون") << QStringLiteral("F3") << false;
    QTest::newRow("mnuNatayej") << QStringLiteral("mnuAzmoon") << QStringLiteral("mnuNatayej") << QStringLiteral("مشاهده نتايج آزمونها") << QStringLiteral("F4") << false;
    // Only mnuTimer and mnuMusic are expected to be checkable.
    QTest::newRow("mnuTimer") << QStringLiteral("mnuAzmoon") << QStringLiteral("mnuTimer") << QStringLiteral("نمايش تايمر آزمون") << QStringLiteral("") << true;
    QTest::newRow("Music") << QString() << QStringLiteral("Music") << QStringLiteral("      موزيك       ") << QString() << false;
    QTest::newRow("mnuMusic") << QStringLiteral("Music") << QStringLiteral("mnuMusic") << QStringLiteral("پخش موزيك") << QStringLiteral("F5") << true;
    QTest::newRow("mnuPause") << QStringLiteral("Music") << QStringLiteral("mnuPause") << QStringLiteral("توقف پخش") << QStringLiteral("F6") << false;
    QTest::newRow("mnuResume") << QStringLiteral("Music") << QStringLiteral("mnuResume") << QStringLiteral("ادامه پخش") << QStringLiteral("F7") << false;
    QTest::newRow("mnuRahnama") << QString() << QStringLiteral("mnuRahnama") << QStringLiteral("     راهنما       ") << QString() << false;
    QTest::newRow("RahnamayeEstefade") << QStringLiteral("mnuRahnama") << QStringLiteral("RahnamayeEstefade") << QStringLiteral("راهنماي استفاده از برنامه") << QStringLiteral("") << false;
    QTest::newRow("XP") << QStringLiteral("mnuRahnama") << QStringLiteral("XP") << QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز XP") << QStringLiteral("") << false;
    QTest::newRow("Seven") << QStringLiteral("mnuRahnama") << QStringLiteral("Seven") << QStringLiteral("راهنماي تنظيمات زبان فارسي در ويندوز Seven") << QStringLiteral("") << false;
    QTest::newRow("mnuWindows") << QString() << QStringLiteral("mnuWindows") << QStringLiteral("     پنجره ها       ") << QString() << false;
    QTest::newRow("mnuExit") << QString() << QStringLiteral("mnuExit") << QStringLiteral("     خروج       ") << QString() << false;
    // clang-format on
}

void TestMainWindow::menuItemsHaveTheirCaptionsAndShortcuts()
{
    QFETCH(QString, parentName);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    MainWindow window;
    QAction *action = window.menuAction(name);
    // For rows with no parent, if menuAction finds nothing, the QMenu's own action is used
    // instead.
    if (parentName.isEmpty() && !action) {
        action = window.menu(name)->menuAction();
    }
    QVERIFY(action);
    QCOMPARE(action->objectName(), name);
    QCOMPARE(action->text(), caption);
    // An empty string and a null one both give an empty QKeySequence, so rows with either expect
    // no shortcut.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isCheckable(), checkable);
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());
    // Items must also sit in the named parent menu, not merely exist.
    if (!parentName.isEmpty()) {
        QVERIFY(window.menu(parentName)->actions().contains(action));
    }
}

void TestMainWindow::menuBarReadsRightToLeftInOrder()
{
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    const QStringList expected = {"mnuAmoozesh", "mnuTabloha", "mnuSoalat",  "mnuAzmoon",
                                  "Music",       "mnuRahnama", "mnuWindows", "mnuExit"};
    QStringList names;
    // Starts one past the bar's width, so the first title only has to end inside the bar, and each
    // later title must end left of where the previous one began. With titles at 1100..1199 and
    // then 1000..1090, the check 1090 < 1100 passes, while any overlap fails.
    int previousRight = window.menuBar()->width() + 1;
    for (QAction *action : window.menuBar()->actions()) {
        names << action->objectName();
        const QRect rect = window.menuBar()->actionGeometry(action);
        QVERIFY2(rect.right() < previousRight, qPrintable(action->objectName()));
        previousRight = rect.left();
    }
    QCOMPARE(names, expected);
    // mnuExit is a bare action on the bar, with no drop-down menu.
    QCOMPARE(window.menuAction(QStringLiteral("mnuExit"))->menu(), nullptr);
}

void TestMainWindow::narrowWindowShowsTheMenusOverflowArrow()
{
    MainWindow window;
    // At 220 pixels the eight titles cannot all fit, so the bar hides some behind Qt's extension
    // button, found here by its internal object name.
    window.resize(220, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *overflow = window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(overflow);
    QTRY_VERIFY(overflow->isVisible());
    // The arrow is the platform style's own, drawn in the direction the menu bar reads.
    const auto *style = qobject_cast<const QProxyStyle *>(QApplication::style());
    QVERIFY(style);
    const QIcon expected =
        style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, overflow);
    const QSize side = overflow->iconSize();
    const QImage drawn = overflow->icon().pixmap(side).toImage();
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, expected.pixmap(side).toImage());
    // Not a blank square: some of it is drawn.
    const QImage alpha = drawn.convertToFormat(QImage::Format_Alpha8);
    QImage blank(alpha.size(), QImage::Format_Alpha8);
    blank.fill(0);
    QVERIFY(alpha != blank);
}

void TestMainWindow::checkMarksComeFromTheDatabase_data()
{
    QTest::addColumn<QVariant>("music");
    QTest::addColumn<QVariant>("timer");
    // Both -1 and 1 must count as checked, and 0 as unchecked.
    QTest::newRow("jet true, false") << QVariant(-1) << QVariant(0);
    QTest::newRow("false, jet true") << QVariant(0) << QVariant(-1);
    QTest::newRow("both one") << QVariant(1) << QVariant(1);
    // A null Int variant puts NULL in the music column, which must read as unchecked.
    QTest::newRow("null reads false") << QVariant(QMetaType(QMetaType::Int)) << QVariant(1);
}

void TestMainWindow::checkMarksComeFromTheDatabase()
{
    QFETCH(QVariant, music);
    QFETCH(QVariant, timer);
    Fixture fixture;
    fixture.createDatabase(music, timer);
    MainWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    QCOMPARE(window.menuAction(QStringLiteral("mnuMusic"))->isChecked(),
             music.isNull() ? false : music.toInt() != 0);
    QCOMPARE(window.menuAction(QStringLiteral("mnuTimer"))->isChecked(), timer.toInt() != 0);
}

void TestMainWindow::loadFailsWithoutASettingsRow()
{
    Fixture fixture;
    fixture.createDatabase();
    // With every row of tblTanzimat deleted, load() must fail and give a reason.
    fixture.exec({QStringLiteral("delete from tblTanzimat")});
    MainWindow window;
    QString error;
    QVERIFY(!window.load(&error));
    QVERIFY(!error.isEmpty());
}

void TestMainWindow::backgroundPictureFollowsEveryResize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("design") << QSize(1016, 610);
    QTest::newRow("large") << QSize(1280, 1000);
    QTest::newRow("small") << QSize(500, 300);
}

void TestMainWindow::backgroundPictureFollowsEveryResize()
{
    QFETCH(QSize, size);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    // Polls until the window manager applies the size; the twips are then checked against the
    // frame size, not the client area.
    QTRY_COMPARE(window.frameGeometry().size(), size);
    // At 15 twips per pixel, which is 1440 twips to the inch at 96 dpi, a 1016 by 610 frame gives
    // 15240 by 9150.
    const float w = float(window.frameGeometry().width()) * 15.0f;
    const float h = float(window.frameGeometry().height()) * 15.0f;
    QCOMPARE(window.image1Twips().width, w);
    QCOMPARE(window.image1Twips().height, h);
    QCOMPARE(window.picture1Twips().height, h);
    // Image1 sits 4 pixels in from the top left and takes the requested frame size, while Picture1
    // spans the MDI area's width.
    QCOMPARE(window.image1()->geometry(), QRect(4, 4, size.width(), size.height()));
    QCOMPARE(window.picture1()->width(), window.mdiArea()->width());
}

void TestMainWindow::backgroundPictureRules()
{
    MainWindow window;
    window.show();
    QVERIFY(window.picture1()->isVisible());
    window.hideBackgroundPicture();
    QVERIFY(!window.picture1()->isVisible());
    // Once hidden, showBackgroundPictureUnless(true) must leave the picture hidden, and only the
    // false case shows it again.
    window.showBackgroundPictureUnless(true);
    QVERIFY(!window.picture1()->isVisible());
    window.showBackgroundPictureUnless(false);
    QVERIFY(window.picture1()->isVisible());
}

void TestMainWindow::windowMenuListsAndActivatesChildWindows()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *first = new QWidget;
    first->setWindowTitle(QStringLiteral("first"));
    auto *second = new QWidget;
    second->setWindowTitle(QStringLiteral("second"));
    window.addChildWindow(first)->show();
    window.addChildWindow(second)->show();
    QMenu *menu = window.menu(QStringLiteral("mnuWindows"));
    // Emitting aboutToShow does what opening the menu would, so its items can be read without a
    // popup.
    Q_EMIT menu->aboutToShow();
    QStringList titles;
    for (QAction *action : menu->actions()) {
        titles << action->text();
    }
    // One item per child in the order they were added, each captioned with its window title.
    QCOMPARE(titles, QStringList({"first", "second"}));
    menu->actions().first()->trigger();
    // Triggering the first item must activate the first child's sub-window, even though the second
    // was shown last.
    QCOMPARE(window.mdiArea()->activeSubWindow()->widget(), first);
}

namespace {
// A child window that notes whether the main window was still up when its unload step ran.
class ChildProbe : public QWidget
{
public:
    // Neither pointer is owned, and both must outlive the probe.
    explicit ChildProbe(QWidget *main, bool *closedWhileMainVisible)
        : m_main(main), m_flag(closedWhileMainVisible)
    {}

protected:
    // Records whether the main window was still visible at the moment this child was closed,
    // before the base handler accepts the close.
    void closeEvent(QCloseEvent *event) override
    {
        *m_flag = m_main->isVisible();
        QWidget::closeEvent(event);
    }

private:
    QWidget *m_main;
    bool *m_flag;
};
} // namespace

void TestMainWindow::exitClosesChildWindowsFirst()
{
    auto *window = new MainWindow;
    // Deleted on close, so the QPointer turns null once exit has finished.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    bool childClosedWhileMainOpen = false;
    QPointer<MainWindow> guard(window);
    // The flag starts false, so the test passes only if the probe's closeEvent ran while the main
    // window was still visible.
    window->addChildWindow(new ChildProbe(window, &childClosedWhileMainOpen))->show();
    window->menuAction(QStringLiteral("mnuExit"))->trigger();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(childClosedWhileMainOpen);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
