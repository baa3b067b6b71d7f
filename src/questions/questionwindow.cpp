#include "questionwindow.h"

#include "azmoon.h"
#include "examstate.h"
#include "questionsets.h"
#include "shell/fonts.h"
#include "shell/keypreview.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "shell/picture.h"
#include "store/datacontrol.h"
#include "store/paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    // A click: the left button pressed and released over the box.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            Q_EMIT clicked();
        }
    }
};

namespace {
// The frame with rounded corners about the button row, drawn in the inactive title-bar colour.
class RoundedFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xBF, 0xCD, 0xDB), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

const QString BackColour = QStringLiteral("#A3C1E0");

QLabel *makeLabel(QWidget *parent, const QString &name, const QFont &font, const QString &style,
                  Qt::Alignment alignment, bool bordered = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setStyleSheet(style + (bordered ? QStringLiteral("border: 1px solid black;") : QString()));
    // Bordered captions are centred in their box; text labels start at their top, beside the mark boxes.
    label->setAlignment(alignment | (bordered ? Qt::AlignVCenter : Qt::AlignTop));
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

const char *const ButtonCaptions[7] = {
    "|<-- اولين (Home)", "<-- قبلي (Page Up)",   "تصحيح آزمون (F2)", "بازگشت (Esc)",
    "مشاهده جواب (F1)",  "بعدي --> (Page Down)", "آخرين -->| (End)",
};
} // namespace

void applyQuestionLayout(QuestionGeometry &g, float W)
{
    g.lblOnvan.left = (W - g.lblOnvan.width) / 2;
    g.lblNatije.left = (W - g.lblNatije.width) / 2;
    for (int i = 0; i <= 6; ++i) {
        g.cmd[i].left = (g.cmd[i].width + 40) * float(3 - i) + (W - g.cmd[0].width) / 2;
    }
    g.lblRecordCount.left = (W - g.lblRecordCount.width) / 2;
    g.lblSoorateSoal.left = (W - g.lblSoorateSoal.width) / 2;
    g.lblShomareSoal.left = g.lblSoorateSoal.left + g.lblSoorateSoal.width + 10;
    for (int j = 0; j <= 3; ++j) {
        g.lblG[j].left = (W - g.lblG[j].width) / 2 - 300;
        g.box[j].left = g.lblG[j].left + g.lblG[j].width + 100;
    }
    g.shape.left = (W - g.shape.width) / 2;
    g.lblTimer.left = g.cmd[6].left - 1200;
}

QuestionWindow::QuestionWindow(MainWindow &main, ExamState &state) : m_main(main), m_state(state)
{
    setObjectName(QStringLiteral("frmSoalat"));
    setWindowTitle(QStringLiteral("پنجره سؤالات"));
    setWindowIcon(fonts::programIcon());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(BackColour));
    setPalette(palette);
    createControls();
    createButtons();
    connectControls();
    new KeyPreview(this, [this](QKeyEvent *event) { return handleKey(KeyPreview::virtualKey(event)); });
    resize(twips::toPixels(14985, logicalDpiX()), twips::toPixels(10275, logicalDpiY()));
    placeControls();
    load();
}

QuestionWindow::~QuestionWindow()
{
    unload();
}

void QuestionWindow::createControls()
{
    m_lblOnvan =
        makeLabel(this, QStringLiteral("lblOnvan"), fonts::make("B Nazanin", 24, true),
                  QStringLiteral("background-color: #008000; color: #FFFFFF;"), Qt::AlignHCenter, true);
    m_lblSoorateSoal = makeLabel(this, QStringLiteral("lblSoorateSoal"), fonts::make("B Nazanin", 24, true),
                                 QStringLiteral("background-color: #A3C1E0; color: palette(button-text);"),
                                 Qt::AlignRight | Qt::AlignAbsolute);
    m_lblSoorateSoal->setWordWrap(true);
    m_lblSoorateSoal->setText(QStringLiteral("Label1"));
    m_lblShomareSoal = makeLabel(
        this, QStringLiteral("lblShomareSoal"), fonts::make("B Nazanin", 20.25, true),
        QStringLiteral("background-color: #A3C1E0; color: #356246;"), Qt::AlignLeft | Qt::AlignAbsolute);
    for (int i = 0; i < 4; ++i) {
        m_lblG[i] = makeLabel(this, QStringLiteral("lblG(%1)").arg(i), fonts::make("B Nazanin", 21.75, true),
                              QStringLiteral("background-color: #A3C1E0; color: #000080;"),
                              Qt::AlignRight | Qt::AlignAbsolute);
        m_lblG[i]->setWordWrap(true);
        m_lblG[i]->setText(QStringLiteral("Label1"));
        m_box[i] = new ClickableLabel(this);
        m_box[i]->setObjectName(QStringLiteral("Box(%1)").arg(i));
        m_box[i]->setFocusPolicy(Qt::NoFocus);
        m_box[i]->setCursor(Qt::PointingHandCursor);
        setBoxColor(i, BoxColor::White);
    }
    m_imageSoal = new QLabel(this);
    m_imageSoal->setObjectName(QStringLiteral("ImageSoal"));
    m_imageSoal->setAlignment(Qt::AlignCenter);
    m_imageSoal->setStyleSheet(QStringLiteral("background-color: palette(base);"));
    m_imageSoal->hide();
    m_lblRecordCount =
        makeLabel(this, QStringLiteral("lblRecordCount"), fonts::make("B Nazanin", 18, true),
                  QStringLiteral("background-color: #008000; color: #FFFFFF;"), Qt::AlignHCenter, true);
    m_lblNatije = makeLabel(this, QStringLiteral("lblNatije"), fonts::make("Tahoma", 8.25),
                            QStringLiteral("background: transparent; color: #C00000;"), Qt::AlignHCenter);
    m_lblNatije->hide();
    m_shape = new RoundedFrame(this);
    m_shape->setObjectName(QStringLiteral("Shape"));
    m_lblTimer =
        makeLabel(this, QStringLiteral("lblTimer"), fonts::make("Tahoma", 14.25, true),
                  QStringLiteral("background: transparent; color: palette(button-text);"), Qt::AlignHCenter);
    m_lblTimer->setLayoutDirection(Qt::LeftToRight);
    m_lblTimer->setText(QStringLiteral("15 : 00"));

    m_timerAzmoon = new QTimer(this);
    m_timerAzmoon->setObjectName(QStringLiteral("TimerAzmoon"));
    m_timerAzmoon->setInterval(1000);
    m_adodcSoalat = new store::DataControl(this);
    m_adodcSoalat->setObjectName(QStringLiteral("AdodcSoalat"));
    m_adodcSoalat->setCommandType(store::DataControl::CommandType::Text);
    m_adodcSoalat->bind(m_lblSoorateSoal, "text", QStringLiteral("SoorateSoal"));
    for (int k = 0; k < 4; ++k) {
        m_adodcSoalat->bind(m_lblG[k], "text", QStringLiteral("expG%1").arg(k + 1));
    }
}

void QuestionWindow::createButtons()
{
    for (int i = 0; i < 7; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(ButtonCaptions[i]), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        m_cmd[i]->setFont(fonts::make("Tahoma", 8.25));
        m_cmd[i]->setFlat(true);
        m_cmd[i]->setAutoDefault(true); // Enter presses a focused button
        m_cmd[i]->setAutoFillBackground(true);
        m_cmd[i]->setStyleSheet(QStringLiteral("QPushButton { background-color: #FFE0C0; color: "
                                               "palette(button-text); border: 1px solid #B09070; }"
                                               "QPushButton:focus { border: 1px dotted #000000; }"
                                               "QPushButton:disabled { color: #A0A0A0; }"));
    }
    m_cmd[2]->setEnabled(false);
    // Tab order: first, previous, answer, back, grade, next, last.
    setTabOrder(m_cmd[0], m_cmd[1]);
    setTabOrder(m_cmd[1], m_cmd[4]);
    setTabOrder(m_cmd[4], m_cmd[3]);
    setTabOrder(m_cmd[3], m_cmd[2]);
    setTabOrder(m_cmd[2], m_cmd[5]);
    setTabOrder(m_cmd[5], m_cmd[6]);
}

void QuestionWindow::connectControls()
{
    connect(m_adodcSoalat, &store::DataControl::moveComplete, this, &QuestionWindow::showQuestion);
    connect(m_timerAzmoon, &QTimer::timeout, this, &QuestionWindow::tick);
    for (int i = 0; i < 4; ++i) {
        connect(m_box[i], &ClickableLabel::clicked, this, [this, i] { markChoice(i); });
    }
    connect(m_cmd[0], &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveFirst);
    connect(m_cmd[1], &QPushButton::clicked, m_adodcSoalat, &store::DataControl::movePreviousWithinRows);
    connect(m_cmd[2], &QPushButton::clicked, this, &QuestionWindow::gradeExam);
    connect(m_cmd[3], &QPushButton::clicked, this, &QuestionWindow::closeWindow);
    connect(m_cmd[4], &QPushButton::clicked, this, &QuestionWindow::showCorrectAnswer);
    connect(m_cmd[5], &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveNextWithinRows);
    connect(m_cmd[6], &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveLast);
}

QLabel *QuestionWindow::box(int i) const
{
    return m_box.at(i);
}

void QuestionWindow::load()
{
    m_state.zamanAzmoon = 0;
    m_main.windowFlags().soalatOpen = true;
    m_main.hideBackgroundPicture();
    m_currentBox = 0;
    for (int i : {0, 1, 5, 6}) {
        m_cmd[i]->setEnabled(true);
    }
    if (m_state.azmoonMode) {
        m_lblTimer->setVisible(m_main.menuAction(QStringLiteral("mnuTimer"))->isChecked());
    }
}

void QuestionWindow::unload()
{
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // The clock goes with the window: an exam closed here is abandoned, with no result.
    m_timerAzmoon->stop();
    m_main.windowFlags().soalatOpen = false;
    m_main.showBackgroundPictureUnless(m_main.windowFlags().amoozeshOpen);
}

void QuestionWindow::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

void QuestionWindow::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

void QuestionWindow::showInFrame()
{
    QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!frame) {
        frame = m_main.addChildWindow(this);
    }
    // It opens maximised; a window the learner has restored keeps its size for the next set.
    if (!frame->isVisible()) {
        frame->showMaximized();
    }
    m_main.mdiArea()->setActiveSubWindow(frame);
    applyLayout();
    setFocus();
}

bool QuestionWindow::bindSet(const QString &recordSource)
{
    m_adodcSoalat->setConnectionString(store::connectionString());
    m_adodcSoalat->setRecordSource(recordSource);
    return m_adodcSoalat->refresh();
}

void QuestionWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void QuestionWindow::applyLayout()
{
    applyQuestionLayout(m_geometry, twips::outerWidth(this));
    placeControls();
}

void QuestionWindow::placeControls()
{
    twips::place(m_lblOnvan, m_geometry.lblOnvan);
    twips::place(m_lblSoorateSoal, m_geometry.lblSoorateSoal);
    twips::place(m_lblShomareSoal, m_geometry.lblShomareSoal);
    for (int i = 0; i < 4; ++i) {
        twips::place(m_lblG[i], m_geometry.lblG[i]);
        twips::place(m_box[i], m_geometry.box[i]);
    }
    twips::place(m_imageSoal, m_geometry.imageSoal);
    twips::place(m_lblRecordCount, m_geometry.lblRecordCount);
    twips::place(m_lblNatije, m_geometry.lblNatije);
    twips::place(m_shape, m_geometry.shape);
    for (int i = 0; i < 7; ++i) {
        twips::place(m_cmd[i], m_geometry.cmd[i]);
    }
    twips::place(m_lblTimer, m_geometry.lblTimer);
    // The picture box lies over the choice labels it overlaps; the buttons over their frame.
    m_imageSoal->raise();
    for (QPushButton *button : m_cmd) {
        button->raise();
    }
}

void QuestionWindow::setBoxColor(int i, BoxColor color)
{
    m_boxColors[i] = color;
    const char *css = color == BoxColor::White ? "#FFFFFF" : color == BoxColor::Black ? "#000000" : "#008000";
    m_box[i]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #404040;").arg(QLatin1String(css)));
}

void QuestionWindow::whitenBoxes()
{
    for (int i = 0; i < 4; ++i) {
        setBoxColor(i, BoxColor::White);
    }
}

int QuestionWindow::questionNumber() const
{
    return azmoon::filterAlnum(m_lblShomareSoal->text()).toShort();
}

void QuestionWindow::showQuestion()
{
    whitenBoxes();
    const int count = m_adodcSoalat->recordCount();
    if (count == 0) {
        m_lblRecordCount->setText(QStringLiteral("سؤال 0 از 0"));
        m_lblShomareSoal->clear();
        m_imageSoal->hide();
        m_lblSoorateSoal->setText(
            m_adodcSoalat->errorText().isEmpty()
                ? QStringLiteral("برای این موضوع سؤالی وجود ندارد.")
                : QStringLiteral("سؤال‌ها از پایگاه داده خوانده نشد."));
        return;
    }
    const int n = m_adodcSoalat->absolutePosition();
    m_lblRecordCount->setText(QStringLiteral("سؤال ") + QString::number(n) + QStringLiteral(" از ") +
                              QString::number(count));
    m_lblShomareSoal->setText(QString::number(n) + QStringLiteral(")"));
    const QVariant shekl = m_adodcSoalat->value(QStringLiteral("Shekl"));
    if (shekl.isNull()) {
        m_imageSoal->hide();
    } else {
        const QString path = store::resolvePicturePath(store::getSystemFolder(), shekl.toString());
        // Scaled to the picture box's own rectangle, which never changes, whether or not the
        // window has been laid out yet.
        const QSize box = twips::toPixels(m_geometry.imageSoal, logicalDpiX()).size();
        const QPixmap picture = loadPicture(path, box.shrunkBy(QMargins(2, 2, 2, 2)));
        m_imageSoal->setPixmap(picture);
        m_imageSoal->setVisible(!picture.isNull());
    }
    const int stored = m_state.pasokhha.value(questionNumber());
    if (stored != 0) {
        whitenBoxes();
        setBoxColor(stored - 1, BoxColor::Black);
    }
}

void QuestionWindow::markChoice(int index)
{
    whitenBoxes();
    setBoxColor(index, BoxColor::Black);
    const int n = questionNumber();
    if (n >= 1 && n < m_state.pasokhha.size()) {
        m_state.pasokhha[n] = quint8(index + 1);
    }
}

void QuestionWindow::showCorrectAnswer()
{
    bool ok = false;
    const int stored = m_adodcSoalat->value(QStringLiteral("G_Sahih")).toInt(&ok);
    if (ok && stored >= 1 && stored <= 4) {
        setBoxColor(m_state.choiceOrder[stored] - 1, BoxColor::Green);
    }
}

void QuestionWindow::gradeExam()
{
    m_timerAzmoon->stop();
    questionsets::tashihAzmoon(*this, m_state);
}

void QuestionWindow::tick()
{
    const azmoon::Tick tick = azmoon::tick(++m_state.zamanAzmoon);
    m_lblTimer->setText(tick.timerCaption);
    m_state.zamanText = tick.zamanText;
    if (tick.timeIsUp && m_state.azmoonMode) {
        // No further ticks while the learner reads the message: the time is over.
        m_timerAzmoon->stop();
        MessageBox::show(this, MessageBox::Icon::Information, QStringLiteral("نرم افزار آموزش آزمون زلوار"),
                         QStringLiteral("زمان 15 دقيقه اي آزمون به پايان رسد"));
        questionsets::tashihAzmoon(*this, m_state);
    }
}

bool QuestionWindow::handleKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Right:
        m_adodcSoalat->movePreviousWithinRows();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Left:
        m_adodcSoalat->moveNextWithinRows();
        break;
    case Qt::Key_End:
        m_adodcSoalat->moveLast();
        break;
    case Qt::Key_Home:
        m_adodcSoalat->moveFirst();
        break;
    case Qt::Key_Up:
        m_currentBox = m_currentBox > 0 ? m_currentBox - 1 : 3;
        whitenBoxes();
        setBoxColor(m_currentBox, BoxColor::Black);
        break;
    case Qt::Key_Down:
        m_currentBox = m_currentBox < 3 ? m_currentBox + 1 : 0;
        whitenBoxes();
        setBoxColor(m_currentBox, BoxColor::Black);
        break;
    case Qt::Key_0: {
        whitenBoxes();
        const int n = questionNumber();
        if (n >= 1 && n < m_state.pasokhha.size()) {
            m_state.pasokhha[n] = 0;
        }
        break;
    }
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
        markChoice(key - Qt::Key_1);
        break;
    case Qt::Key_F1:
        if (!m_state.azmoonMode) {
            showCorrectAnswer();
        }
        break;
    case Qt::Key_F2:
        if (m_state.azmoonMode) {
            gradeExam();
        }
        break;
    case Qt::Key_Escape:
        // The cancel button takes Esc.
        m_cmd[3]->click();
        break;
    default:
        break;
    }
    return false;
}

#include "questionwindow.moc"
