#include "questionwindow.h"

#include "questiontexts.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "ui/childwindowhost.h"
#include "ui/fonts.h"
#include "ui/keypreview.h"
#include "ui/messagebox.h"
#include "ui/palette.h"
#include "ui/picture.h"
#include "ui/roundedframe.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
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

QString buttonCaption(QuestionWindow::Button role)
{
    switch (role) {
    case QuestionWindow::Button::First:
        return texts::firstButton();
    case QuestionWindow::Button::Previous:
        return texts::previousButton();
    case QuestionWindow::Button::Grade:
        return questiontexts::gradeButton();
    case QuestionWindow::Button::Back:
        return texts::backButton();
    case QuestionWindow::Button::Answer:
        return questiontexts::answerButton();
    case QuestionWindow::Button::Next:
        return texts::nextButton();
    case QuestionWindow::Button::Last:
        return texts::lastButton();
    }
    return {};
}

// "background-color: <back>; color: <text>;" for a label's style sheet.
QString colours(const QString &back, const QString &text)
{
    return QStringLiteral("background-color: %1; color: %2;").arg(back, text);
}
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

QuestionWindow::QuestionWindow(ChildWindowHost &host, exam::ExamSession &session)
    : m_host(host), m_session(session)
{
    setObjectName(QStringLiteral("frmSoalat"));
    setWindowTitle(questiontexts::windowCaption());
    setWindowIcon(fonts::programIcon());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette::WindowBackground);
    setPalette(colours);
    createControls();
    createButtons();
    connectControls();
    new KeyPreview(this, [this](QKeyEvent *event) { return handleKey(KeyPreview::virtualKey(event)); });
    resize(twips::toPixels(14985, logicalDpiX()), twips::toPixels(10275, logicalDpiY()));
    placeControls();
    load();
    m_host.addChildWindow(this);
}

QuestionWindow::~QuestionWindow()
{
    unload();
}

void QuestionWindow::createControls()
{
    const QString caption =
        colours(palette::css(palette::CaptionBackground), palette::css(palette::CaptionText));
    const QString window = palette::css(palette::WindowBackground);
    m_lblOnvan = makeLabel(this, QStringLiteral("lblOnvan"), fonts::make("B Nazanin", 24, true), caption,
                           Qt::AlignHCenter, true);
    m_lblSoorateSoal = makeLabel(this, QStringLiteral("lblSoorateSoal"), fonts::make("B Nazanin", 24, true),
                                 colours(window, QStringLiteral("palette(button-text)")),
                                 Qt::AlignRight | Qt::AlignAbsolute);
    m_lblSoorateSoal->setWordWrap(true);
    m_lblSoorateSoal->setText(QStringLiteral("Label1"));
    m_lblShomareSoal =
        makeLabel(this, QStringLiteral("lblShomareSoal"), fonts::make("B Nazanin", 20.25, true),
                  colours(window, palette::css(palette::QuestionNumber)), Qt::AlignLeft | Qt::AlignAbsolute);
    for (int i = 0; i < 4; ++i) {
        m_lblG[i] =
            makeLabel(this, QStringLiteral("lblG(%1)").arg(i), fonts::make("B Nazanin", 21.75, true),
                      colours(window, palette::css(palette::ChoiceText)), Qt::AlignRight | Qt::AlignAbsolute);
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
    m_lblRecordCount = makeLabel(this, QStringLiteral("lblRecordCount"), fonts::make("B Nazanin", 18, true),
                                 caption, Qt::AlignHCenter, true);
    m_lblNatije = makeLabel(
        this, QStringLiteral("lblNatije"), fonts::make("Tahoma", 8.25),
        QStringLiteral("background: transparent; color: %1;").arg(palette::css(palette::VerdictText)),
        Qt::AlignHCenter);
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
    m_timerAzmoon->setInterval(exam::ExamSession::ClockIntervalMs);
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
        m_cmd[i] = new QPushButton(buttonCaption(Button(i)), this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        m_cmd[i]->setFont(fonts::make("Tahoma", 8.25));
        m_cmd[i]->setFlat(true);
        m_cmd[i]->setAutoDefault(true); // Enter presses a focused button
        m_cmd[i]->setAutoFillBackground(true);
        m_cmd[i]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: "
                                               "palette(button-text); border: 1px solid %2; }"
                                               "QPushButton:focus { border: 1px dotted #000000; }"
                                               "QPushButton:disabled { color: #A0A0A0; }")
                                    .arg(palette::css(palette::Button), palette::css(palette::ButtonBorder)));
    }
    button(Button::Grade)->setEnabled(false);
    const Button tabOrder[] = {Button::First, Button::Previous, Button::Answer, Button::Back,
                               Button::Grade, Button::Next,     Button::Last};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(button(tabOrder[i - 1]), button(tabOrder[i]));
    }
}

void QuestionWindow::connectControls()
{
    connect(m_adodcSoalat, &store::DataControl::moveComplete, this, &QuestionWindow::showQuestion);
    connect(m_timerAzmoon, &QTimer::timeout, this, &QuestionWindow::tick);
    for (int i = 0; i < 4; ++i) {
        connect(m_box[i], &ClickableLabel::clicked, this, [this, i] { markChoice(i); });
    }
    connect(button(Button::First), &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveFirst);
    connect(button(Button::Previous), &QPushButton::clicked, m_adodcSoalat,
            &store::DataControl::movePreviousWithinRows);
    connect(button(Button::Grade), &QPushButton::clicked, this, &QuestionWindow::gradeExam);
    connect(button(Button::Back), &QPushButton::clicked, this, &QuestionWindow::closeWindow);
    connect(button(Button::Answer), &QPushButton::clicked, this, &QuestionWindow::showCorrectAnswer);
    connect(button(Button::Next), &QPushButton::clicked, m_adodcSoalat,
            &store::DataControl::moveNextWithinRows);
    connect(button(Button::Last), &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveLast);
}

QLabel *QuestionWindow::box(int i) const
{
    return m_box.at(i);
}

void QuestionWindow::load()
{
    m_host.reportChildOpen(ChildWindowHost::Child::Questions, true);
    m_host.hideBackgroundPicture();
    m_currentBox = 0;
    for (Button role : {Button::First, Button::Previous, Button::Next, Button::Last}) {
        button(role)->setEnabled(true);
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
    m_session.windowClosed();
    m_host.reportChildOpen(ChildWindowHost::Child::Questions, false);
    m_host.showBackgroundPictureUnless(m_host.isChildOpen(ChildWindowHost::Child::Training));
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
        frame = m_host.addChildWindow(this);
    }
    // It opens maximised; a window the learner has restored keeps its size for the next set.
    if (!frame->isVisible()) {
        frame->showMaximized();
    }
    m_host.activateChildWindow(frame);
    applyLayout();
    setFocus();
}

void QuestionWindow::startPractice(const QString &topicTitle, const QString &topic)
{
    showInFrame();
    const bool bound = m_session.startPractice(topicTitle, topic, *this);
    whitenBoxes();
    render();
    if (!bound) {
        tell(questiontexts::practiceSetNotRead());
    }
}

void QuestionWindow::startPracticeOf(const QString &topicTitle, const QVector<int> &ids)
{
    showInFrame();
    const bool bound = m_session.startPracticeOf(topicTitle, ids, *this);
    whitenBoxes();
    render();
    if (!bound) {
        tell(questiontexts::practiceSetNotRead());
    }
}

bool QuestionWindow::reviewExam(const store::ExamRecord &record)
{
    const exam::ReviewStart start = m_session.reviewExam(record, *this);
    render();
    switch (start.failure) {
    case exam::ReviewStart::Failure::None:
        break;
    case exam::ReviewStart::Failure::NotRead:
        tell(questiontexts::storedExamNotRead());
        return false;
    case exam::ReviewStart::Failure::QuestionsRemoved:
        tell(questiontexts::storedExamQuestionsRemoved());
        return false;
    }
    showInFrame();
    m_adodcSoalat->moveFirst();
    button(Button::Back)->setFocus();
    return true;
}

bool QuestionWindow::startExam()
{
    const exam::ExamStart start = m_session.startExam(*this);
    render();
    switch (start.failure) {
    case exam::ExamStart::Failure::None:
        break;
    case exam::ExamStart::Failure::NotRead:
        tell(questiontexts::examNotRead());
        return false;
    case exam::ExamStart::Failure::EmptyBand:
        tell(questiontexts::emptyBand(start.emptyBand, azmoon::AzmoonBounds[start.emptyBand],
                                      azmoon::AzmoonBounds[start.emptyBand + 1] - 1));
        return false;
    }
    showInFrame();
    button(Button::Back)->setFocus();
    return true;
}

void QuestionWindow::render()
{
    const exam::ViewState view = m_session.view();
    const QString caption = view.showsExam ? questiontexts::examCaption() : questiontexts::practiceCaption();
    setWindowTitle(caption);
    m_lblOnvan->setText(view.showsExam ? caption : questiontexts::practiceHeading(view.topicTitle));
    button(Button::Grade)->setEnabled(view.gradeEnabled);
    button(Button::Answer)->setEnabled(view.answerEnabled);
    m_lblNatije->setText(view.verdict);
    m_lblNatije->setVisible(view.verdictShown);
    m_lblTimer->setVisible(view.clockShown);
    if (!view.clockRunning) {
        m_timerAzmoon->stop();
    } else if (!m_timerAzmoon->isActive()) {
        m_timerAzmoon->start();
    }
}

void QuestionWindow::tell(const QString &text)
{
    MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(), text);
}

bool QuestionWindow::bindSet(const QString &recordSource)
{
    m_adodcSoalat->setConnectionString(store::connectionString());
    m_adodcSoalat->setRecordSource(recordSource);
    return m_adodcSoalat->refresh();
}

int QuestionWindow::questionCount() const
{
    return m_adodcSoalat->recordCount();
}

store::Cursor QuestionWindow::questionRows() const
{
    return m_adodcSoalat->clone();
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
    m_box[i]->clear();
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
        m_lblRecordCount->setText(questiontexts::questionCounter(0, 0));
        m_lblShomareSoal->clear();
        m_imageSoal->hide();
        m_lblSoorateSoal->setText(m_adodcSoalat->errorText().isEmpty() ? questiontexts::noQuestionsInTopic()
                                                                       : questiontexts::questionsNotRead());
        return;
    }
    const int n = m_adodcSoalat->absolutePosition();
    m_lblRecordCount->setText(questiontexts::questionCounter(n, count));
    m_lblShomareSoal->setText(QString::number(n) + QStringLiteral(")"));
    const QVariant shekl = m_adodcSoalat->value(QStringLiteral("Shekl"));
    if (shekl.isNull()) {
        m_imageSoal->hide();
    } else {
        const QString path = store::picturePath(store::getSystemFolder(), shekl.toString());
        // Scaled to the picture box's own rectangle, which never changes, whether or not the
        // window has been laid out yet.
        const QSize box = twips::toPixels(m_geometry.imageSoal, logicalDpiX()).size();
        const QPixmap picture = loadPicture(path, box.shrunkBy(QMargins(2, 2, 2, 2)));
        m_imageSoal->setPixmap(picture);
        m_imageSoal->setVisible(!picture.isNull());
    }
    const int stored = m_session.markOf(questionNumber());
    if (stored != 0) {
        whitenBoxes();
        setBoxColor(stored - 1, BoxColor::Black);
    }
}

void QuestionWindow::markChoice(int index)
{
    whitenBoxes();
    setBoxColor(index, BoxColor::Black);
    m_session.mark(questionNumber(), index + 1);
    showPracticeFeedback(index);
}

void QuestionWindow::showPracticeFeedback(int index)
{
    if (!m_session.view().practiceFeedback) {
        return;
    }
    const int right = m_session.displayedRightChoice(m_adodcSoalat->value(QStringLiteral("G_Sahih")));
    if (right == 0) {
        return;
    }
    if (right - 1 == index) {
        m_box[index]->setAlignment(Qt::AlignCenter);
        m_box[index]->setStyleSheet(m_box[index]->styleSheet() +
                                    QStringLiteral("color: #FFFFFF; font-weight: bold; font-size: 18pt;"));
        m_box[index]->setText(questiontexts::rightMarkTick());
    } else {
        setBoxColor(right - 1, BoxColor::Green);
    }
}

void QuestionWindow::showCorrectAnswer()
{
    const int position = m_session.displayedRightChoice(m_adodcSoalat->value(QStringLiteral("G_Sahih")));
    if (position != 0) {
        setBoxColor(position - 1, BoxColor::Green);
    }
    m_session.answerShown(questionNumber());
}

void QuestionWindow::gradeExam()
{
    const exam::GradeResult result = m_session.grade();
    render();
    if (result.graded && !result.stored) {
        tell(questiontexts::resultNotStored());
    }
}

void QuestionWindow::setClockShown(bool shown)
{
    m_session.setClockShown(shown);
    render();
}

void QuestionWindow::tick()
{
    const exam::ClockTick tick = m_session.tick();
    m_lblTimer->setText(tick.caption);
    // At the end of the time the clock stops before the learner reads that it has.
    render();
    if (tick.timeIsUp) {
        MessageBox::show(this, MessageBox::Icon::Information, MessageBox::programTitle(),
                         questiontexts::timeIsUp());
        gradeExam();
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
    case Qt::Key_0:
        whitenBoxes();
        m_session.mark(questionNumber(), 0);
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
        markChoice(key - Qt::Key_1);
        break;
    case Qt::Key_F1:
        if (m_session.view().answerEnabled) {
            showCorrectAnswer();
        }
        break;
    case Qt::Key_F2:
        if (m_session.view().gradeEnabled) {
            gradeExam();
        }
        break;
    case Qt::Key_Escape:
        // The cancel button takes Esc.
        button(Button::Back)->click();
        break;
    default:
        break;
    }
    return false;
}

#include "questionwindow.moc"
