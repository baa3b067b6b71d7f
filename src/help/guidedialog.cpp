#include "guidedialog.h"

#include "ui/fonts.h"
#include "ui/palette.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// The guide's lines, exactly as the program has always shown them.
const char16_t *const GuideLines[] = {
    u"استفاده از گزينه هاي مختلف برنامه به 2 صورت امكان پذير ميباشد",
    u"",
    u"الف) با استفاده از ماوس و كليك بر روي گزينه ها و دكمه هاي مورد نظر",
    u"",
    u"ب) با استفاده از صفحه كليد و فشردن كليدهاي ميانبر جهت اجراي سريعتر دستورات",
    u"",
    u"ليست كليدهاي ميانبر قابل استفاده در برنامه به شرح زير ميباشد",
    u"",
    u"كليد Alt  : جهت فعال نمودن منوي برنامه",
    u"كليدهاي جهتي 4 گانه : جهت انتقال بين گزينه هاي مختلف منوي برنامه",
    u"كليد Enter : جهت اجراي گزينه منوي انتخاب شده",
    u"كليد Home : جهت پيمايش به اولين صفحه يا اولين سؤال",
    u"كليد End : جهت پيمايش به آخرين سؤال يا اخرين صفحه",
    u"كليد Page Up : جهت پيمايش به سؤال يا صفحه قبلي",
    u"كليد Page Down : جهت پيمايش به سؤال يا صفحه بعدي",
    u"كليد F1 : جهت مشاهده جواب سؤال يا عنوان تابلو",
    u"كليد F2 : جهت تصحيح آزمون",
    u"كليد F3 :  جهت مشاهده فرم آزمون",
    u"كليد F4 :مشاهده نتايج آزمون ها",
    u"كليدهاي اعداد 1و2و3و4 : جهت انتخاب گزينه مورد نظر در آزمون و سؤالات ",
    u"كليد Esc : جهت بستن پنجره در حال مشاهده",
    u"",
    u"با اميد به موفقيت هاي روزافزون شما در كليه مراحل زندگي",
    u"",
};

// A label that keeps the guide text as it is, carriage returns included, and shows it one line to
// each line break. The lines share the label's height evenly when the font's own line spacing
// would not fit them all, as the window's fixed size requires.
class GuideTextLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QStringList lines = text().split(QStringLiteral("\r\n"));
        const QFontMetricsF metrics(font());
        const qreal pitch = qMin(metrics.lineSpacing(), qreal(height()) / qreal(lines.size()));
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF box(0, i * pitch - (metrics.height() - pitch) / 2, width(), metrics.height());
            painter.drawText(box, int(alignment()) | Qt::TextSingleLine, lines.at(i));
        }
    }
};
} // namespace

frmRahnamayeEstefadeh::frmRahnamayeEstefadeh(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_background(QStringLiteral(":/guide-background.jpg"))
{
    setObjectName(QStringLiteral("frmRahnamayeEstefadeh"));
    setWindowTitle(caption());
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    createControls();
    applyLayout();
}

QString frmRahnamayeEstefadeh::caption()
{
    return QStringLiteral("راهنماي استفاده از برنامه");
}

QStringList frmRahnamayeEstefadeh::guideLines()
{
    QStringList lines;
    for (const char16_t *line : GuideLines) {
        lines.append(QString::fromUtf16(line));
    }
    return lines;
}

QString frmRahnamayeEstefadeh::guideText()
{
    return guideLines().join(QStringLiteral("\r\n"));
}

void frmRahnamayeEstefadeh::createControls()
{
    m_label1 = new QLabel(caption(), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAutoFillBackground(true);
    QPalette colours = m_label1->palette();
    palette::fixColours(colours, QPalette::Window, palette::GuideTitle, palette::SystemText);
    m_label1->setPalette(colours);
    m_label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label1->setLineWidth(1);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setFont(fonts::make("B Nazanin", 15.75, true));

    m_label2 = new GuideTextLabel(guideText(), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setAutoFillBackground(false);
    m_label2->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    m_label2->setFont(fonts::make("Tahoma", 9.75));
    // The text lies on the window's own picture, so its colour is fixed with it.
    colours = m_label2->palette();
    colours.setColor(QPalette::Active, QPalette::WindowText, palette::SystemText);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, palette::SystemText);
    m_label2->setPalette(colours);

    m_command1 = new QPushButton(QStringLiteral("OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setFont(fonts::make("Tahoma", 8.25));
    // The default button takes Enter; Esc rejects the dialog, which closes it the same way.
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &QDialog::accept);
    m_command1->setFocus();
}

void frmRahnamayeEstefadeh::applyLayout()
{
    setFixedSize(twips::toPixels(ClientWidth, logicalDpiX()), twips::toPixels(ClientHeight, logicalDpiY()));
    twips::place(m_label1, Label1Rect);
    twips::place(m_label2, Label2Rect);
    twips::place(m_command1, Command1Rect);
}

void frmRahnamayeEstefadeh::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The picture is larger than the window and drawn from its top-left corner, unscaled; with
    // larger fonts the window may outgrow it, and the picture is then enlarged to cover it.
    QPainter painter(this);
    const QSize picture = m_background.deviceIndependentSize().toSize();
    if (picture.width() >= width() && picture.height() >= height()) {
        painter.drawPixmap(0, 0, m_background);
    } else {
        painter.drawPixmap(QRect(QPoint(0, 0), picture.scaled(size(), Qt::KeepAspectRatioByExpanding)),
                           m_background);
    }
}
