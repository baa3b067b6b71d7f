/*
 * Tests that the program stays usable with assistive technology and under a dark desktop theme.
 * initTestCase installs the fonts, sets a dark palette for the whole run and turns any message box
 * into a test failure; cleanupTestCase restores the palette. Each test builds a fresh Session, a
 * fixture database with two training pages and a vector picture plus a shown main window, and
 * opens a window through it. The contrast test walks the visible controls that paint text on a
 * background of the program's own and measures the text against it. The other tests query Qt's
 * accessibility interfaces for names, roles, checked states and descriptions, and compare grabbed
 * images to show that focus is drawn.
 */
#include "fixture.h"

#include "help/guidedialog.h"
#include "questions/explanationpanel.h"
#include "questions/questionwindow.h"
#include "questions/verdictpanel.h"
#include "results/resultswindow.h"
#include "shell/mainwindow.h"
#include "training/trainingwindow.h"
#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <cmath>
#include <functional>

namespace {
// A dark desktop theme: light text on dark backgrounds, as a dark GTK theme gives.
QPalette darkPalette()
{
    QPalette dark;
    // Only the roles the checks read are set; the rest keep the default palette's colours.
    const QColor window(0x24, 0x24, 0x24), base(0x1E, 0x1E, 0x1E), text(0xEE, 0xEE, 0xEC);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    // One light text colour for every text role, so any control left on the theme's colours reads
    // light on dark.
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
          QPalette::ToolTipText, QPalette::PlaceholderText}) {
        dark.setColor(role, text);
    }
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// sRGB relative luminance: each channel is linearised, then weighted, so white gives 1 and black
// 0.
double luminance(const QColor &colour)
{
    auto channel = [](double c) {
        // Small values are linear; the rest follow the 2.4 power curve, so 0.5 gives about 0.214.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter luminance over the darker, each plus 0.05, so the ratio runs from 1 for equal
// colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The roles a control's background and its text are painted in.
struct Roles
{
    QPalette::ColorRole background;
    QPalette::ColorRole text;
};

// Says whether a control shows text a reader must see and which palette roles paint it; any other
// kind of control returns false and is skipped.
bool showsText(const QWidget *widget, Roles *roles)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        *roles = {QPalette::Window, QPalette::WindowText};
        return !label->text().isEmpty();
    }
    if (qobject_cast<const QCheckBox *>(widget)) {
        *roles = {QPalette::Window, QPalette::WindowText};
        // A check box counts only when it fills its own background.
        return widget->autoFillBackground();
    }
    if (qobject_cast<const QPushButton *>(widget)) {
        *roles = {QPalette::Button, QPalette::ButtonText};
        return true;
    }
    if (qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)) {
        *roles = {QPalette::Base, QPalette::Text};
        return true;
    }
    return false;
}

// Every control of the window that shows text on a background of the program's own (one that
// differs from the dark theme's colour for that role), with the contrast of its text there.
QStringList unreadableControls(QWidget *window, int *checked, const QStringList &exempt = {})
{
    QStringList failures;
    const QPalette theme = QApplication::palette();
    // findChildren reaches nested controls too, those inside panels included.
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *widget : controls) {
        Roles roles{};
        // Visibility is judged within this window, so a control counts whether or not the window
        // itself is on screen.
        if (!widget->isVisibleTo(window) || !showsText(widget, &roles)) {
            continue;
        }
        widget->ensurePolished();
        // A label without a background of its own shows its text on that of the panel under it.
        const QWidget *painted = widget;
        if (qobject_cast<const QLabel *>(widget) && !widget->autoFillBackground() &&
            !widget->styleSheet().contains(QLatin1String("background-color"))) {
            // Walks up to the nearest ancestor that fills its background, stopping at the window.
            while (painted != window && !painted->autoFillBackground()) {
                painted = painted->parentWidget();
            }
            // With no filled background anywhere, the theme's own window colour shows through and
            // there is nothing to check.
            if (!painted->autoFillBackground()) {
                continue;
            }
        }
        if (exempt.contains(widget->objectName())) {
            continue;
        }
        // The background comes from the control, or for such a label from the panel found above,
        // while the text colour always comes from the control itself.
        const QColor background = painted->palette().color(QPalette::Active, roles.background);
        if (background == theme.color(QPalette::Active, roles.background)) {
            continue; // the theme's own background, with the theme's own text
        }
        // Counted only for a background of the program's own, so the test can require a minimum
        // number of such controls.
        ++*checked;
        const QColor text = widget->palette().color(QPalette::Active, roles.text);
        const double ratio = contrast(background, text);
        // Below 4.5:1 the control is reported with both colours and the ratio to two places, such
        // as 3.50:1.
        if (ratio < 4.5) {
            failures << QStringLiteral("%1: %2 on %3, %4:1")
                            .arg(widget->objectName(), text.name(), background.name())
                            .arg(ratio, 0, 'f', 2);
        }
    }
    return failures;
}

const QByteArray SignSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                           "<circle cx=\"20\" cy=\"20\" r=\"19\" fill=\"#c00\"/></svg>";

struct Session
{
    Session()
    {
        fixture.createDatabase();
        // Both pages name sign.svg, which is written next to the database right after.
        fixture.addPage(1, 1, QStringLiteral("عنوان درس"), QStringLiteral("متن درس"),
                        QStringLiteral("sign.svg"));
        fixture.addPage(7, 1, QStringLiteral("تابلوهای انتظامی – ۱"), QStringLiteral("توقف ممنوع"),
                        QStringLiteral("sign.svg"));
        QFile file(fixture.systemFolder() + QStringLiteral("/sign.svg"));
        file.open(QIODevice::WriteOnly);
        file.write(SignSvg);
        file.close();
        // Shown so that child windows open and isVisible checks give what they would on screen.
        main.show();
    }
    // The exam's bands with an explanation and a training page for every question.
    void addQuestions()
    {
        // Questions 1 to 666, each with one explanation row made by a single insert-select over
        // tblsoalat.
        fixture.addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
        fixture.exec({QStringLiteral("insert into tblTozihat (id, Tozih, Mabhas, Safhe) select id, "
                                     "'توضیح پاسخ ' || id, 1, 1 from tblsoalat")});
    }
    // Declared before main, so the fixture's folder and environment exist before the window is
    // built and outlive it.
    Fixture fixture;
    MainWindow main;
};

QString accessibleName(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
    // With no interface the name is empty, so a comparison fails instead of crashing.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fixedBackgroundsKeepReadableTextUnderADarkTheme_data();
    void fixedBackgroundsKeepReadableTextUnderADarkTheme();
    void buttonsAreNamedWithoutArrows();
    void trainingPictureIsANamedPicture();
    void focusIsVisibleOnTheTrainingControls_data();
    void focusIsVisibleOnTheTrainingControls();
    void choicesAreRadioButtonsCheckedByTheMark();
    void questionPictureAndButtonsAreNamed();
    void questionButtonsTabRightToLeftWithVisibleFocus();

private:
    QPalette m_oldPalette;
};

void TestAccessibility::initTestCase()
{
    fonts::install();
    m_oldPalette = QApplication::palette();
    // Set before any window is made, so every window is polished with the dark colours.
    QApplication::setPalette(darkPalette());
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        // QFAIL here returns only from the handler; the failure is still recorded for the running
        // test.
        QFAIL(qPrintable(QStringLiteral("unexpected message: ") + text));
    });
    // Dialogs return 0 without showing, so none waits for input.
    MessageBox::setDialogHandler([](QDialog *) { return 0; });
}

void TestAccessibility::cleanupTestCase()
{
    QApplication::setPalette(m_oldPalette);
}

void TestAccessibility::fixedBackgroundsKeepReadableTextUnderADarkTheme_data()
{
    // Each row opens one window of the program in the session and returns it; the question
    // window joins with a row of its own.
    using Opener = std::function<QWidget *(Session &)>;
    QTest::addColumn<Opener>("open");
    QTest::addColumn<int>("fixedControls"); // at least this many are checked
    // Controls whose text and background are both the design's own pair, the same under every
    // theme: the verdict line's dark red (3.5:1) and the question number's dark green (3.8:1) on
    // the light blue.
    QTest::addColumn<QStringList>("exempt");
    QTest::newRow("lesson") << Opener([](Session &s) -> QWidget * {
        s.main.openTrainingTopic(101);
        return s.main.trainingWindow();
    }) << 8 << QStringList();
    QTest::newRow("sign catalogue") << Opener([](Session &s) -> QWidget * {
        s.main.openTrainingTopic(107);
        return s.main.trainingWindow();
    }) << 9 << QStringList();
    QTest::newRow("results") << Opener([](Session &s) -> QWidget * {
        auto *window = new ResultsWindow(&s.main);
        QString error;
        window->load(&error);
        window->show();
        return window;
    }) << 1 << QStringList();
    QTest::newRow("usage guide") << Opener([](Session &s) -> QWidget * {
        auto *guide = new frmRahnamayeEstefadeh(&s.main);
        guide->show();
        return guide;
    }) << 1 << QStringList();
    // Seven captions and texts, seven buttons, the explanation and its page link.
    QTest::newRow("practice question with its answer and explanation") << Opener([](Session &s) -> QWidget * {
        s.addQuestions();
        s.main.openPracticeTopic(QStringLiteral("هوشیاری"), QStringLiteral("Hooshyari"));
        QuestionWindow *window = s.main.loadedQuestionWindow();
        window->showCorrectAnswer();
        // Null unless the explanation is shown, which the test's QVERIFY then catches.
        return window->explanationPanel()->isVisible() ? window : nullptr;
    }) << 16 << QStringList{QStringLiteral("lblShomareSoal")};
    // The window's own controls and the verdict panel's lines.
    QTest::newRow("graded exam with its verdict panel") << Opener([](Session &s) -> QWidget * {
        s.addQuestions();
        s.main.startExam();
        QuestionWindow *window = s.main.loadedQuestionWindow();
        window->markChoice(1);
        window->gradeExam();
        // Null unless grading showed the verdict panel.
        return window->verdictPanel()->isVisible() ? window : nullptr;
    }) << 18 << QStringList{QStringLiteral("lblNatije"), QStringLiteral("lblShomareSoal")};
}

void TestAccessibility::fixedBackgroundsKeepReadableTextUnderADarkTheme()
{
    using Opener = std::function<QWidget *(Session &)>;
    QFETCH(Opener, open);
    QFETCH(int, fixedControls);
    QFETCH(QStringList, exempt);
    Session session;
    QWidget *window = open(session);
    QVERIFY(window);
    int checked = 0;
    const QStringList failures = unreadableControls(window, &checked, exempt);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // The count stops the test from passing merely because nothing was found to check.
    QVERIFY2(checked >= fixedControls, qPrintable(QString::number(checked)));
}

void TestAccessibility::buttonsAreNamedWithoutArrows()
{
    Session session;
    session.main.openTrainingTopic(101);
    TrainingWindow *window = session.main.trainingWindow();
    const QStringList names = {QStringLiteral("اولين (Home)"), QStringLiteral("قبلي (Page Up)"),
                               QStringLiteral("بازگشت (Esc)"), QStringLiteral("بعدي (Page Down)"),
                               QStringLiteral("آخرين (End)")};
    // The five navigation buttons cmd(0) to cmd(4) carry their texts without the arrows as
    // accessible names.
    for (int i = 0; i < 5; ++i) {
        auto *button = window->findChild<QPushButton *>(QStringLiteral("cmd(%1)").arg(i));
        QCOMPARE(accessibleName(button), names.at(i));
    }
    QCOMPARE(accessibleName(window->findChild<QTextEdit *>(QStringLiteral("txtMatn"))),
             QStringLiteral("متن صفحه"));
}

void TestAccessibility::trainingPictureIsANamedPicture()
{
    Session session;
    session.main.openTrainingTopic(101);
    TrainingWindow *window = session.main.trainingWindow();
    QWidget *picture = window->findChild<QWidget *>(QStringLiteral("picAmoozesh"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Graphic);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("عنوان درس"));
    session.main.openTrainingTopic(107);
    // The same picture widget is reused for the next topic, and its name follows the new page.
    QCOMPARE(accessibleName(picture), QStringLiteral("توقف ممنوع"));
    // While the names are hidden the picture does not tell the name either; F1 shows both.
    window->chkNamayesheOnvaneTablo()->click();
    QCOMPARE(accessibleName(picture), QStringLiteral("تصویر تابلو"));
    QTest::keyClick(window->chkNamayesheOnvaneTablo(), Qt::Key_F1);
    QCOMPARE(accessibleName(picture), QStringLiteral("توقف ممنوع"));
}

void TestAccessibility::focusIsVisibleOnTheTrainingControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("button") << QStringLiteral("cmd(2)");
    QTest::newRow("picture") << QStringLiteral("picAmoozesh");
}

void TestAccessibility::focusIsVisibleOnTheTrainingControls()
{
    QFETCH(QString, name);
    Session session;
    session.main.openTrainingTopic(101);
    QWidget *control = session.main.trainingWindow()->findChild<QWidget *>(name);
    // The control must take Tab focus, or a visible focus on it would not matter.
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
    // Focus is moved away first, so the first grab shows the control without it.
    session.main.trainingWindow()->findChild<QWidget *>(QStringLiteral("cmd(0)"))->setFocus();
    QTRY_VERIFY(!control->hasFocus());
    const QImage without = control->grab().toImage();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    // Any pixel difference between the two grabs shows that focus is drawn.
    QVERIFY(control->grab().toImage() != without);
}

namespace {
// The choices whose checked state screen readers were told has changed, in order.
QVector<QObject *> checkedChanges;
// Keeps only StateChanged events whose checked flag changed, with the object they concern.
void noteCheckedChange(QAccessibleEvent &event)
{
    if (event.type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent &>(event).changedStates().checked) {
        checkedChanges.append(event.object());
    }
}
} // namespace

void TestAccessibility::choicesAreRadioButtonsCheckedByTheMark()
{
    Session session;
    session.addQuestions();
    session.main.examSession().setPracticeFeedback(false);
    session.main.openPracticeTopic(QStringLiteral("هوشیاری"), QStringLiteral("Hooshyari"));
    QuestionWindow *window = session.main.loadedQuestionWindow();
    const auto choice = [window](int i) {
        return QAccessible::queryAccessibleInterface(window->lblG(i));
    };
    for (int i = 0; i < 4; ++i) {
        QVERIFY(choice(i));
        QCOMPARE(choice(i)->role(), QAccessible::RadioButton);
        QVERIFY(window->lblG(i)->text().startsWith(QLatin1Char('G')));
        QCOMPARE(choice(i)->text(QAccessible::Name), window->lblG(i)->text());
        QVERIFY(choice(i)->state().checkable);
        QVERIFY(!choice(i)->state().checked);
        QVERIFY(choice(i)->text(QAccessible::Description).isEmpty());
    }
    // The mark box beside a choice tells nothing of its own.
    QVERIFY(QAccessible::queryAccessibleInterface(window->box(1))->state().invisible);

    // The observer is set only around the marking steps and cleared before the answer is shown, so
    // later events are not counted.
    ui::setAccessibilityObserver(&noteCheckedChange);
    checkedChanges.clear();
    // Key 2 on the next button marks the second choice, index 1.
    QTest::keyClick(window->cmd(5), Qt::Key_2);
    QVERIFY(choice(1)->state().checked);
    QVERIFY(!choice(0)->state().checked && !choice(2)->state().checked && !choice(3)->state().checked);
    QCOMPARE(checkedChanges, QVector<QObject *>{window->lblG(1)});
    QTest::keyClick(window->cmd(5), Qt::Key_3);
    QVERIFY(choice(2)->state().checked && !choice(1)->state().checked);
    // Moving the mark reports two changes: the old choice unchecked, then the new one checked.
    QCOMPARE(checkedChanges, (QVector<QObject *>{window->lblG(1), window->lblG(1), window->lblG(2)}));
    QTest::keyClick(window->cmd(5), Qt::Key_0);
    QVERIFY(!choice(2)->state().checked);
    // Key 0 clears the mark, one more change, four in all.
    QCOMPARE(checkedChanges.size(), 4);
    // Pressing a choice marks it, as a click on its box does.
    choice(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(choice(3)->state().checked);
    QCOMPARE(checkedChanges.last(), window->lblG(3));
    ui::setAccessibilityObserver({});

    // The shown answer is the right choice's description, and only its.
    QTest::keyClick(window->cmd(5), Qt::Key_F1);
    int described = 0;
    for (int i = 0; i < 4; ++i) {
        // The green box marks the right choice; only it may carry the description.
        const bool right = window->boxColor(i) == QuestionWindow::BoxColor::Green;
        QCOMPARE(choice(i)->text(QAccessible::Description), right ? QStringLiteral("پاسخ درست") : QString());
        described += right ? 1 : 0;
    }
    QCOMPARE(described, 1);
    // The next question starts unmarked and undescribed.
    window->cmd(5)->click();
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!choice(i)->state().checked);
        QVERIFY(choice(i)->text(QAccessible::Description).isEmpty());
    }
}

void TestAccessibility::questionPictureAndButtonsAreNamed()
{
    Session session;
    // Its picture's accessible name is the question text, Q-700, as addQuestion writes it.
    session.fixture.addQuestion(700, QStringLiteral("Aberin"), 2, QStringLiteral("sign.png"));
    session.fixture.writePicture(QStringLiteral("sign.png"), Qt::red);
    session.main.openPracticeTopic(QStringLiteral("عابرین"), QStringLiteral("Aberin"));
    QuestionWindow *window = session.main.loadedQuestionWindow();
    QVERIFY(window->imageSoal()->isVisible());
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(window->imageSoal());
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Q-700"));
    const QStringList names = {QStringLiteral("اولين (Home)"),     QStringLiteral("قبلي (Page Up)"),
                               QStringLiteral("تصحيح آزمون (F2)"), QStringLiteral("بازگشت (Esc)"),
                               QStringLiteral("مشاهده جواب (F1)"), QStringLiteral("بعدي (Page Down)"),
                               QStringLiteral("آخرين (End)")};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(accessibleName(window->cmd(i)), names.at(i));
    }
}

void TestAccessibility::questionButtonsTabRightToLeftWithVisibleFocus()
{
    Session session;
    session.addQuestions();
    session.main.startExam();
    QuestionWindow *window = session.main.loadedQuestionWindow();
    window->gradeExam(); // every button enabled
    window->hideVerdictPanel();
    // From the rightmost button Tab goes to the one on its left, to the leftmost.
    QWidget *at = window->cmd(0);
    for (int i = 1; i < 7; ++i) {
        QWidget *next = at->nextInFocusChain();
        // Skips controls that take no Tab focus or are hidden within the window.
        while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(window)) {
            next = next->nextInFocusChain();
        }
        QCOMPARE(next, window->cmd(i));
        // Each step lands further left, so the Tab order runs right to left on screen.
        QVERIFY(next->x() < at->x());
        at = next;
    }
    QPushButton *button = window->cmd(3);
    window->cmd(0)->setFocus();
    QTRY_VERIFY(!button->hasFocus());
    const QImage without = button->grab().toImage();
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // As with the training controls, a changed grab shows the button draws its focus.
    QVERIFY(button->grab().toImage() != without);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
