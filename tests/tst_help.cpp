/*
 * Tests the usage guide dialog frmRahnamayeEstefadeh, openDocument and the help menu items of
 * MainWindow. initTestCase installs the fonts, routes every file URL to a UrlRecorder so that
 * nothing really opens, and copies both help pages into a temporary folder that stands as the
 * program folder. Before each test, init clears the recorder and points the program directory
 * override at that folder. It also sends every MessageBox text into m_messages. cleanup removes
 * those handlers again. The guide tests check its exact text, its layout in twips, its drawn
 * pixels, the closing keys and that each menu choice builds a new modal dialog. The other tests
 * check which URL is opened or which message is shown, and what the delivered pages contain.
 */
#include "fixture.h"

#include "help/guidedialog.h"
#include "help/opendocument.h"
#include "platform/systemdirectory.h"
#include "shell/mainwindow.h"
#include "store/faults.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QUrl>

// Stands in for the desktop's handler of local files, so that no browser opens during the tests.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Each URL the desktop was asked to open, in order; init clears it before every test.
    QList<QUrl> urls;

public Q_SLOTS:
    // Its name matches the "openUrl" string given to setUrlHandler, which calls the slot by that
    // name.
    void openUrl(const QUrl &url) { urls.append(url); }
};

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void guideTextIsExact();
    void guideWindowLayout();
    void guideShowsEveryLineInsideLabel2();
    void keysCloseTheGuide_data();
    void keysCloseTheGuide();
    void guideIsShownModallyAndAfresh();
    void openDocumentFindsThePageInItsFolder();
    void missingPageStaysSilent();
    void pageWithoutABrowserSaysWhereItIs_data();
    void pageWithoutABrowserSaysWhereItIs();
    void helpItemsOpenTheDeliveredPages_data();
    void helpItemsOpenTheDeliveredPages();
    void pagesAreRightToLeftPersian_data();
    void pagesAreRightToLeftPersian();

private:
    // Registered once in initTestCase as the handler for the file scheme, so it must live for the
    // whole test case.
    UrlRecorder m_recorder;
    // Text of each message box shown during the current test; the icon and title are dropped.
    QStringList m_messages;
    // Holds copies of both help pages for the whole test case and serves as the program folder for
    // every test.
    QTemporaryDir m_programFolder;
};

void TestHelp::initTestCase()
{
    fonts::install();
    // Every file: URL passed to QDesktopServices goes to m_recorder instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "openUrl");
    // A failed copy fails initTestCase, so no test runs without both pages.
    for (const char *page : {"XP Farsi.htm", "Seven Farsi Or Persian.htm"}) {
        const QString name = QString::fromLatin1(page);
        QVERIFY(QFile::copy(QStringLiteral(ZELVAR_HELP_PAGES) + QLatin1Char('/') + name,
                            m_programFolder.path() + QLatin1Char('/') + name));
    }
}

void TestHelp::init()
{
    m_recorder.urls.clear();
    m_messages.clear();
    // Message boxes record their text instead of showing, so a test can check that nothing or
    // exactly one message appeared.
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
    // Menu items and guide code that ask for the program folder get the temporary folder.
    platform::setProgramDirectoryOverride(m_programFolder.path());
}

void TestHelp::cleanup()
{
    // Empty handlers undo init and also remove the dialog handler that
    // guideIsShownModallyAndAfresh installs.
    MessageBox::setMessageHandler({});
    MessageBox::setDialogHandler({});
    platform::setProgramDirectoryOverride({});
}

void TestHelp::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestHelp::guideTextIsExact()
{
    // 24 lines; several are empty, and so is the last one.
    const QStringList lines = {
        QStringLiteral("استفاده از گزينه هاي مختلف برنامه به 2 صورت امكان پذير ميباشد"),
        QStringLiteral(""),
        QStringLiteral("الف) با استفاده از ماوس و كليك بر روي گزينه ها و دكمه هاي مورد نظر"),
        QStringLiteral(""),
        QStringLiteral("ب) با استفاده از صفحه كليد و فشردن كليدهاي ميانبر جهت اجراي سريعتر دستورات"),
        QStringLiteral(""),
        QStringLiteral("ليست كليدهاي ميانبر قابل استفاده در برنامه به شرح زير ميباشد"),
        QStringLiteral(""),
        QStringLiteral("كليد Alt  : جهت فعال نمودن منوي برنامه"),
        QStringLiteral("كليدهاي جهتي 4 گانه : جهت انتقال بين گزينه هاي مختلف منوي برنامه"),
        QStringLiteral("كليد Enter : جهت اجراي گزينه منوي انتخاب شده"),
        QStringLiteral("كليد Home : جهت پيمايش به اولين صفحه يا اولين سؤال"),
        QStringLiteral("كليد End : جهت پيمايش به آخرين سؤال يا اخرين صفحه"),
        QStringLiteral("كليد Page Up : جهت پيمايش به سؤال يا صفحه قبلي"),
        QStringLiteral("كليد Page Down : جهت پيمايش به سؤال يا صفحه بعدي"),
        QStringLiteral("كليد F1 : جهت مشاهده جواب سؤال يا عنوان تابلو"),
        QStringLiteral("كليد F2 : جهت تصحيح آزمون"),
        QStringLiteral("كليد F3 :  جهت مشاهده فرم آزمون"),
        QStringLiteral("كليد F4 :مشاهده نتايج آزمون ها"),
        QStringLiteral("كليدهاي اعداد 1و2و3و4 : جهت انتخاب گزينه مورد نظر در آزمون و سؤالات "),
        QStringLiteral("كليد Esc : جهت بستن پنجره در حال مشاهده"),
        QStringLiteral(""),
        QStringLiteral("با اميد به موفقيت هاي روزافزون شما در كليه مراحل زندگي"),
        QStringLiteral(""),
    };
    QCOMPARE(lines.size(), 24);
    // Joining the 24 lines with CRLF puts 23 separators between them, and because the last line is
    // empty, the text ends with CRLF.
    const QString expected = lines.join(QStringLiteral("\r\n"));
    QCOMPARE(frmRahnamayeEstefadeh::guideText(), expected);
    QCOMPARE(frmRahnamayeEstefadeh::guideLines(), lines);
    // The text ends with a line break; two blanks after "Alt", none after the colon of F4, and a
    // blank at the end of the line of the number keys.
    QVERIFY(expected.endsWith(QStringLiteral("\r\n")));
    // Counting bare '\n' also gives 23, so no line break other than CRLF occurs.
    QCOMPARE(expected.count(QStringLiteral("\r\n")), 23);
    QCOMPARE(expected.count(QLatin1Char('\n')), 23);
    // Index 8 is the Alt line, 17 the F3 line, 18 the F4 line and 19 the line of the number keys.
    QVERIFY(lines.at(8).contains(QStringLiteral("Alt  :")));
    QVERIFY(lines.at(17).contains(QStringLiteral(":  ")));
    QVERIFY(lines.at(18).contains(QStringLiteral("F4 :")) && !lines.at(18).contains(QStringLiteral(": ")));
    QVERIFY(lines.at(19).endsWith(QLatin1Char(' ')));
    // Stored in the Arabic yeh and kaf, never in their Persian forms.
    QVERIFY(expected.contains(QChar(0x064A)) && expected.contains(QChar(0x0643)));
    QVERIFY(!expected.contains(QChar(0x06CC)) && !expected.contains(QChar(0x06A9)));

    // The dialog's Label2 must show exactly the joined text, with its line breaks.
    frmRahnamayeEstefadeh guide;
    QCOMPARE(guide.label2()->text(), expected);
    QCOMPARE(guide.label1()->text(), QStringLiteral("راهنماي استفاده از برنامه"));
    QCOMPARE(guide.windowTitle(), QStringLiteral("راهنماي استفاده از برنامه"));
}

void TestHelp::guideWindowLayout()
{
    frmRahnamayeEstefadeh guide;
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    // The horizontal DPI is used for both axes when converting twips.
    const qreal dpi = guide.logicalDpiX();
    // Twips convert to pixels through the DPI; with 1440 twips to the inch, 7260 twips at 96 dpi
    // is 484 pixels.
    QCOMPARE(guide.size(), QSize(twips::toPixels(7260, dpi), twips::toPixels(7380, dpi)));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(guide.minimumSize(), guide.maximumSize());
    QVERIFY(!(guide.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(guide.objectName(), QStringLiteral("frmRahnamayeEstefadeh"));
    QCOMPARE(guide.layoutDirection(), Qt::RightToLeft);

    QCOMPARE(guide.label1()->objectName(), QStringLiteral("Label1"));
    QCOMPARE(guide.label2()->objectName(), QStringLiteral("Label2"));
    QCOMPARE(guide.command1()->objectName(), QStringLiteral("Command1"));
    // Each control's geometry is given in twips and compared after the same conversion.
    QCOMPARE(guide.label1()->geometry(), twips::toPixels(TwipsRect{1043, 150, 5175, 555}, dpi));
    QCOMPARE(guide.label2()->geometry(), twips::toPixels(TwipsRect{165, 1005, 6765, 5910}, dpi));
    QCOMPARE(guide.command1()->geometry(), twips::toPixels(TwipsRect{2738, 6840, 1785, 465}, dpi));
    QCOMPARE(guide.command1()->text(), QStringLiteral("OK"));
    QVERIFY(guide.command1()->isDefault());
    QCOMPARE(guide.label1()->palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
    QVERIFY(guide.label1()->alignment() & Qt::AlignHCenter);
    QVERIFY((guide.label2()->alignment() & Qt::AlignRight) &&
            (guide.label2()->alignment() & Qt::AlignAbsolute));
    QCOMPARE(guide.label1()->font().family(), QStringLiteral("B Nazanin"));
    QCOMPARE(guide.label1()->font().weight(), QFont::Bold);
    QCOMPARE(guide.label2()->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(guide.label2()->font().pointSizeF(), 9.75);

    // The picture is drawn unscaled from the top-left corner: the window's corner shows the
    // picture's corner.
    const QImage picture(QStringLiteral(":/guide-background.jpg"));
    // The picture must be larger than the window so that both sample points fall inside it.
    QVERIFY(picture.width() > guide.width() && picture.height() > guide.height());
    const QImage shot = guide.grab().toImage();
    // Samples 3 pixels in from the top-left corner and from the bottom-right corner.
    for (const QPoint at : {QPoint(3, 3), QPoint(guide.width() - 4, guide.height() - 4)}) {
        const QColor want = picture.pixelColor(at);
        const QColor got = shot.pixelColor(at);
        // A difference of under 8 in each channel is accepted between the source pixel and the
        // rendered pixel.
        QVERIFY2(qAbs(want.red() - got.red()) < 8 && qAbs(want.green() - got.green()) < 8 &&
                     qAbs(want.blue() - got.blue()) < 8,
                 qPrintable(QStringLiteral("%1 vs %2").arg(want.name(), got.name())));
    }
}

void TestHelp::guideShowsEveryLineInsideLabel2()
{
    frmRahnamayeEstefadeh guide;
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    // Only Label2's rectangle is grabbed, so the bands below cover the label alone.
    const QImage shot = guide.grab(guide.label2()->geometry()).toImage();
    const QStringList lines = frmRahnamayeEstefadeh::guideLines();
    // The label's height is split evenly among the lines; a label 480 pixels tall gives 24 bands
    // of 20 pixels.
    const qreal band = qreal(shot.height()) / qreal(lines.size());
    // Dark text pixels in each line's band: text where the line has text, none where it is empty,
    // so the 24 lines are shown one under the other and the last text line is not cut off.
    for (int i = 0; i < lines.size(); ++i) {
        int dark = 0;
        // Skips 3 pixels at each edge of a band, so that strokes reaching in from neighbouring
        // lines are not counted.
        for (int y = int(i * band) + 3; y < int((i + 1) * band) - 3; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                // A pixel with a gray value below 80 counts as text.
                dark += qGray(shot.pixel(x, y)) < 80 ? 1 : 0;
            }
        }
        // An empty line must have no dark pixels and a text line more than 20.
        QVERIFY2(lines.at(i).isEmpty() ? dark == 0 : dark > 20,
                 qPrintable(QStringLiteral("line %1: %2 dark pixels").arg(i + 1).arg(dark)));
    }
}

void TestHelp::keysCloseTheGuide_data()
{
    QTest::addColumn<int>("key");
    // Enter is the keypad key and Return the main one; both must close the guide.
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestHelp::keysCloseTheGuide()
{
    QFETCH(int, key);
    frmRahnamayeEstefadeh guide;
    // open() shows the dialog without blocking, so the test can go on to send the key.
    guide.open();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    QVERIFY(guide.isVisible());
    QTest::keyClick(&guide, Qt::Key(key));
    // Polls because the dialog may close only after further events are processed.
    QTRY_VERIFY(!guide.isVisible());
}

void TestHelp::guideIsShownModallyAndAfresh()
{
    MainWindow window;
    QStringList shown;
    QList<QPointer<QDialog>> dialogs;
    // Takes the dialogs that MainWindow shows through MessageBox; it records the title only for a
    // modal guide and keeps a QPointer to see later whether the dialog was deleted.
    MessageBox::setDialogHandler([&shown, &dialogs](QDialog *dialog) {
        auto *guide = qobject_cast<frmRahnamayeEstefadeh *>(dialog);
        shown.append(guide && guide->isModal() ? guide->windowTitle() : QString());
        dialogs.append(dialog);
        // The learner reads and presses OK.
        guide->command1()->click();
        // After OK is clicked, the dialog's result is returned as the value of its exec.
        return dialog->result();
    });
    window.menuAction(QStringLiteral("RahnamayeEstefade"))->trigger();
    QCOMPARE(shown, QStringList({QStringLiteral("راهنماي استفاده از برنامه")}));
    // Unloaded when it closed; the next choice loads a new one.
    QVERIFY(dialogs.first().isNull());
    // The first guide's QPointer is already null here, so a second choice must build a new dialog.
    window.menuAction(QStringLiteral("RahnamayeEstefade"))->trigger();
    QCOMPARE(shown.size(), 2);
    QVERIFY(dialogs.last().isNull());
    // Showing the guide raises no message box.
    QVERIFY(m_messages.isEmpty());
}

void TestHelp::openDocumentFindsThePageInItsFolder()
{
    // The page is found in the folder given, whatever the current folder is.
    QTemporaryDir elsewhere;
    // The current folder is restored before any check, so a failure does not leave later tests in
    // a temporary folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const int result = openDocument(QStringLiteral("XP Farsi.htm"), m_programFolder.path());
    QDir::setCurrent(previous);
    // The test takes any result above 32 as success.
    QVERIFY(result > 32);
    QCOMPARE(m_recorder.urls.size(), 1);
    QCOMPARE(m_recorder.urls.first(),
             QUrl::fromLocalFile(m_programFolder.path() + QStringLiteral("/XP Farsi.htm")));
    QCOMPARE(m_recorder.urls.first().toLocalFile(), m_programFolder.path() + QStringLiteral("/XP Farsi.htm"));
}

void TestHelp::missingPageStaysSilent()
{
    QTemporaryDir empty;
    // An empty folder, an empty folder string and an empty page name each give DocumentNotFound.
    QCOMPARE(openDocument(QStringLiteral("XP Farsi.htm"), empty.path()), DocumentNotFound);
    QCOMPARE(openDocument(QStringLiteral("XP Farsi.htm"), QString()), DocumentNotFound);
    QCOMPARE(openDocument(QString(), m_programFolder.path()), DocumentNotFound);
    // A file of that name in the current folder is not the page of the folder given.
    const QString previous = QDir::currentPath();
    // The current folder has the page but the given folder does not; the test only checks that the
    // result is not 0.
    QVERIFY(QDir::setCurrent(m_programFolder.path()));
    const int result = openDocument(QStringLiteral("XP Farsi.htm"), empty.path());
    QDir::setCurrent(previous);
    QVERIFY(result != 0);

    // From the menu: nothing opens and nothing is shown, and the program goes on.
    platform::setProgramDirectoryOverride(empty.path());
    // Overrides init's folder with the empty one for this window; cleanup clears it.
    MainWindow window;
    window.menuAction(QStringLiteral("XP"))->trigger();
    window.menuAction(QStringLiteral("Seven"))->trigger();
    QVERIFY(m_recorder.urls.isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void TestHelp::pageWithoutABrowserSaysWhereItIs_data()
{
    // Uses the same item and page rows as helpItemsOpenTheDeliveredPages.
    helpItemsOpenTheDeliveredPages_data();
}

void TestHelp::pageWithoutABrowserSaysWhereItIs()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    // No handler for local files: the offscreen desktop opens nothing, as a desktop without a browser.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    MainWindow window;
    window.menuAction(item)->trigger();
    // The recorder is put back before any check, so a failing comparison does not leave later
    // tests without it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "openUrl");
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith(
        QStringLiteral("برنامه‌ای برای باز کردن این صفحه پیدا نشد.")));
    QVERIFY2(
        m_messages.first().endsWith(store::isolatedPath(QDir(m_programFolder.path()).absoluteFilePath(page))),
        qPrintable(m_messages.first()));
}

void TestHelp::helpItemsOpenTheDeliveredPages_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");
    QTest::newRow("XP") << "XP"
                        << "XP Farsi.htm";
    QTest::newRow("Seven") << "Seven"
                           << "Seven Farsi Or Persian.htm";
}

void TestHelp::helpItemsOpenTheDeliveredPages()
{
    QFETCH(QString, item);
    QFETCH(QString, page);
    MainWindow window;
    window.menuAction(item)->trigger();
    // Exactly one URL, that of the page in the program folder, is opened, and no message is shown.
    QCOMPARE(m_recorder.urls,
             QList<QUrl>({QUrl::fromLocalFile(m_programFolder.path() + QLatin1Char('/') + page)}));
    QVERIFY(m_messages.isEmpty());
}

void TestHelp::pagesAreRightToLeftPersian_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("windowsVersion");
    QTest::newRow("XP") << "XP Farsi.htm"
                        << "XP";
    QTest::newRow("Seven") << "Seven Farsi Or Persian.htm"
                           << "7";
}

void TestHelp::pagesAreRightToLeftPersian()
{
    QFETCH(QString, page);
    QFETCH(QString, windowsVersion);
    QFile file(m_programFolder.path() + QLatin1Char('/') + page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Decoding strictly: hasError afterwards shows whether the bytes included anything that is not
    // valid UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    QVERIFY2(!decoder.hasError(), "not UTF-8");
    QVERIFY(text.contains(QStringLiteral("<html dir=\"rtl\" lang=\"fa\">")));
    QVERIFY(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(text.contains(QStringLiteral("Vazirmatn, Tahoma")));
    // The version is wrapped in a left-to-right bdi after the Persian word; arg inserts "XP" or
    // "7".
    QVERIFY(text.contains(QStringLiteral("ویندوز <bdi dir=\"ltr\">%1</bdi>").arg(windowsVersion)));
    // Persian yeh and kaf, words joined by the zero-width non-joiner.
    QVERIFY(text.contains(QChar(0x06CC)) && text.contains(QChar(0x06A9)) && text.contains(QChar(0x200C)));
    // Neither page may contain the Arabic forms of yeh and kaf.
    QVERIFY(!text.contains(QChar(0x064A)) && !text.contains(QChar(0x0643)));
    // Keyboard layout, regional format and non-Unicode programs, then the Linux desktops.
    for (const QString &words :
         {QStringLiteral("صفحه‌کلید فارسی"), QStringLiteral("قالب تاریخ"),
          QStringLiteral("برنامه‌های غیریونیکد"), QStringLiteral("لینوکس"),
          QStringLiteral("fonts-vazirmatn")}) {
        // The failure message names the phrase that was not found.
        QVERIFY2(text.contains(words), qPrintable(words));
    }
    // The part on non-Unicode programs must come before the part about Linux.
    QVERIFY(text.indexOf(QStringLiteral("غیریونیکد")) < text.indexOf(QStringLiteral("لینوکس")));
}

// QTEST_MAIN creates a full application, which the guide, the MainWindow and the widget grabs
// need.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
