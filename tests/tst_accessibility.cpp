#include "fixture.h"

#include "help/guidedialog.h"
#include "results/resultswindow.h"
#include "shell/mainwindow.h"
#include "training/trainingwindow.h"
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
    const QColor window(0x24, 0x24, 0x24), base(0x1E, 0x1E, 0x1E), text(0xEE, 0xEE, 0xEC);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
          QPalette::ToolTipText, QPalette::PlaceholderText}) {
        dark.setColor(role, text);
    }
    dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xE4));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

double luminance(const QColor &colour)
{
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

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

bool showsText(const QWidget *widget, Roles *roles)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        *roles = {QPalette::Window, QPalette::WindowText};
        return !label->text().isEmpty() && label->autoFillBackground();
    }
    if (qobject_cast<const QCheckBox *>(widget)) {
        *roles = {QPalette::Window, QPalette::WindowText};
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
QStringList unreadableControls(QWidget *window, int *checked)
{
    QStringList failures;
    const QPalette theme = QApplication::palette();
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *widget : controls) {
        Roles roles{};
        if (!widget->isVisibleTo(window) || !showsText(widget, &roles)) {
            continue;
        }
        widget->ensurePolished();
        const QColor background = widget->palette().color(QPalette::Active, roles.background);
        if (background == theme.color(QPalette::Active, roles.background)) {
            continue; // the theme's own background, with the theme's own text
        }
        ++*checked;
        const QColor text = widget->palette().color(QPalette::Active, roles.text);
        const double ratio = contrast(background, text);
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
        fixture.addPage(1, 1, QStringLiteral("عنوان درس"), QStringLiteral("متن درس"),
                        QStringLiteral("sign.svg"));
        fixture.addPage(7, 1, QStringLiteral("تابلوهای انتظامی – ۱"), QStringLiteral("توقف ممنوع"),
                        QStringLiteral("sign.svg"));
        QFile file(fixture.systemFolder() + QStringLiteral("/sign.svg"));
        file.open(QIODevice::WriteOnly);
        file.write(SignSvg);
        file.close();
        main.show();
    }
    Fixture fixture;
    MainWindow main;
};

QString accessibleName(QObject *object)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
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

private:
    QPalette m_oldPalette;
};

void TestAccessibility::initTestCase()
{
    fonts::install();
    m_oldPalette = QApplication::palette();
    QApplication::setPalette(darkPalette());
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        QFAIL(qPrintable(QStringLiteral("unexpected message: ") + text));
    });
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
    QTest::newRow("lesson") << Opener([](Session &s) -> QWidget * {
        s.main.openTrainingTopic(101);
        return s.main.trainingWindow();
    }) << 8;
    QTest::newRow("sign catalogue") << Opener([](Session &s) -> QWidget * {
        s.main.openTrainingTopic(107);
        return s.main.trainingWindow();
    }) << 9;
    QTest::newRow("results") << Opener([](Session &s) -> QWidget * {
        auto *window = new ResultsWindow(&s.main);
        QString error;
        window->load(&error);
        window->show();
        return window;
    }) << 1;
    QTest::newRow("usage guide") << Opener([](Session &s) -> QWidget * {
        auto *guide = new frmRahnamayeEstefadeh(&s.main);
        guide->show();
        return guide;
    }) << 1;
}

void TestAccessibility::fixedBackgroundsKeepReadableTextUnderADarkTheme()
{
    using Opener = std::function<QWidget *(Session &)>;
    QFETCH(Opener, open);
    QFETCH(int, fixedControls);
    Session session;
    QWidget *window = open(session);
    int checked = 0;
    const QStringList failures = unreadableControls(window, &checked);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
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
    QVERIFY(control->focusPolicy() & Qt::TabFocus);
    session.main.trainingWindow()->findChild<QWidget *>(QStringLiteral("cmd(0)"))->setFocus();
    QTRY_VERIFY(!control->hasFocus());
    const QImage without = control->grab().toImage();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QVERIFY(control->grab().toImage() != without);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
