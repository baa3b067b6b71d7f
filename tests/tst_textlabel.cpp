// The question's and the choices' label keeps the lines it broke its text into: it must measure
// and look exactly as a plain word-wrapped label with the same text, font and box would.
#include "ui/fonts.h"
#include "ui/textlineslabel.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>

#include <memory>

namespace {
const QString LongQuestion = QStringLiteral(
    "در هنگام رانندگی در شب و در جاده‌ای که روشنایی کافی ندارد، اگر خودرویی از روبرو نزدیک شود "
    "و نور بالای آن چشم شما را بزند، بهترین کار چیست؟");

void setUp(QLabel *label, const QFont &font, Qt::Alignment alignment, const QSize &size)
{
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background-color: #A6CAF0; color: #000080;"));
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(6, 0, 6, 0);
    label->resize(size);
}
} // namespace

class TestTextLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fonts::install(); }
    void looksAsAPlainLabel_data();
    void looksAsAPlainLabel();
    void followsChanges();
    void newTextRepaintsTheMargins_data();
    void newTextRepaintsTheMargins();
};

void TestTextLabel::looksAsAPlainLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");

    const int right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop;
    QTest::newRow("question over several lines") << LongQuestion << right << QSize(520, 200) << true;
    // Right to left, the space that ends a line sits at its left: the line must still end at the
    // right edge.
    QTest::newRow("spaces at the end")
        << (LongQuestion + QStringLiteral("   ")) << right << QSize(520, 200) << true;
    QTest::newRow("one short line") << QStringLiteral("چراغ قرمز") << right << QSize(400, 60) << true;
    QTest::newRow("box too short, lines cut") << LongQuestion << right << QSize(520, 70) << true;
    QTest::newRow("word wider than the box")
        << QStringLiteral("ترافیکسنگینپیشرو") << right << QSize(90, 60) << true;
    QTest::newRow("left to right, centred")
        << QStringLiteral("Keep a safe distance from the vehicle ahead of you at all times")
        << int(Qt::AlignHCenter | Qt::AlignVCenter) << QSize(260, 160) << true;
    QTest::newRow("line break in the text")
        << (QStringLiteral("سطر اول\nسطر دوم")) << right << QSize(400, 120) << true;
    QTest::newRow("disabled") << LongQuestion << right << QSize(520, 200) << false;
}

void TestTextLabel::looksAsAPlainLabel()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);

    const QFont font = fonts::make("B Nazanin", 24, true);
    QLabel plain;
    ui::TextLinesLabel laidOut;
    for (QLabel *label : {&plain, static_cast<QLabel *>(&laidOut)}) {
        setUp(label, font, Qt::Alignment(alignment), size);
        label->setText(text);
        label->setEnabled(enabled);
    }
    for (const int width : {size.width(), size.width() / 2, 40}) {
        QCOMPARE(laidOut.heightForWidth(width), plain.heightForWidth(width));
    }
    QCOMPARE(laidOut.grab().toImage(), plain.grab().toImage());
}

// The kept lines are made again when the text, the font or the width changes.
void TestTextLabel::followsChanges()
{
    QLabel plain;
    ui::TextLinesLabel laidOut;
    const int right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop;
    for (QLabel *label : {&plain, static_cast<QLabel *>(&laidOut)}) {
        setUp(label, fonts::make("B Nazanin", 24, true), Qt::Alignment(right), QSize(520, 200));
        label->setText(LongQuestion);
    }
    QCOMPARE(laidOut.grab().toImage(), plain.grab().toImage());

    const std::vector<std::function<void(QLabel *)>> changes{
        [](QLabel *label) { label->setText(QStringLiteral("با بوق به عابر بفهمانید صبر کند")); },
        [](QLabel *label) { label->setFont(fonts::make("B Nazanin", 14)); },
        [](QLabel *label) { label->resize(300, 200); },
        [](QLabel *label) { label->setText(LongQuestion); },
    };
    for (const auto &change : changes) {
        change(&plain);
        change(&laidOut);
        QCOMPARE(laidOut.heightForWidth(laidOut.width()), plain.heightForWidth(plain.width()));
        QCOMPARE(laidOut.grab().toImage(), plain.grab().toImage());
    }
}

// What the label repaints after its text changes.
class PaintedRegion : public QObject
{
public:
    QRegion region;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

void TestTextLabel::newTextRepaintsTheMargins_data()
{
    QTest::addColumn<bool>("boundByName");
    QTest::newRow("set by the window") << false;
    QTest::newRow("bound to a field by name") << true;
}

// The last letters of a line reach into the side margins: a new text that left them unpainted
// would keep the letters of the text before on the screen beside it.
void TestTextLabel::newTextRepaintsTheMargins()
{
    QFETCH(bool, boundByName);
    // As in the question window: a label among others in a window.
    QWidget window;
    window.resize(600, 300);
    ui::TextLinesLabel label(&window);
    setUp(&label, fonts::make("B Nazanin", 24, true), Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop,
          QSize(520, 200));
    label.move(40, 50);
    label.setText(LongQuestion);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first frame drawn now, so that only what the new text asks for is painted after it.
    window.repaint();
    PaintedRegion painted;
    label.installEventFilter(&painted);
    const QString shorter = QStringLiteral("با بوق به عابر بفهمانید صبر کند");
    if (boundByName) {
        label.setProperty("text", shorter);
    } else {
        label.setText(shorter);
    }
    QCOMPARE(label.text(), shorter);
    QTRY_VERIFY(!painted.region.isEmpty());
    // (QRegion::contains() of a rectangle only asks for an overlap.)
    const QRegion leftUnpainted = QRegion(label.rect()) - painted.region;
    QVERIFY2(leftUnpainted.isEmpty(), qPrintable(QDebug::toString(leftUnpainted)));
}

QTEST_MAIN(TestTextLabel)
#include "tst_textlabel.moc"
