/*
 * Runs the question window: it shows one question row at a time from a data control, with four
 * choices the learner marks, an optional picture, an explanation panel, a verdict panel, a clock
 * and a row of seven buttons. A session object owns the marks, the mode and the clock. The window
 * reads the session's view state in render and writes marks back to it, while each record move of
 * the data control emits moveComplete and so drives showQuestion to redraw texts and boxes. Layout
 * works in twips: applyQuestionLayout centres the design geometry for the window's width,
 * fitQuestionContent moves texts, picture and explanation to fit their measured heights, and
 * placeControls turns the result into pixel geometry. An accessibility factory presents the choice
 * texts as radio buttons and hides the mark boxes from screen readers.
 */
#include "questionwindow.h"

#include "explanationpanel.h"
#include "questiontexts.h"
#include "store/datacontrol.h"
#include "store/explanations.h"
#include "store/paths.h"
#include "ui/accessibility.h"
#include "ui/childwindowhost.h"
#include "ui/fonts.h"
#include "ui/keypreview.h"
#include "ui/messagebox.h"
#include "ui/pagescroller.h"
#include "ui/palette.h"
#include "ui/picture.h"
#include "ui/roundedframe.h"
#include "ui/textlineslabel.h"
#include "verdictpanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <limits>

// The mark box beside each choice, turned into a clickable target by a release-based click signal.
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
        // Only the release position is tested, so a press outside that is released inside still
        // counts, and a release dragged outside emits nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            Q_EMIT clicked();
        }
    }
};

// A choice's text. Screen readers meet the four as radio buttons, checked by the learner's mark;
// the boxes beside them draw the same state and stay out of their way.
class ChoiceLabel : public ui::TextLinesLabel
{
    Q_OBJECT

public:
    // The index is the choice's place, 0 to 3, matching the mark box and the session's mark minus
    // one.
    ChoiceLabel(QuestionWindow *window, int index)
        : ui::TextLinesLabel(window), m_window(window), m_index(index)
    {}

    QuestionWindow *questionWindow() const { return m_window; }
    int index() const { return m_index; }

private:
    // Kept so the accessibility interface can ask the window for the current mark and the right
    // answer without any state of its own.
    QuestionWindow *m_window;
    int m_index;
};

namespace {
class ChoiceAccessible : public QAccessibleWidget
{
public:
    explicit ChoiceAccessible(ChoiceLabel *label) : QAccessibleWidget(label, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return label()->text();
        case QAccessible::Description:
            // The description is filled only while the choice's box is green or holds the
            // right-mark tick, so a screen reader hears it exactly when the eye sees it.
            return label()->questionWindow()->showsAsRightAnswer(label()->index())
                       ? questiontexts::rightAnswerDescription()
                       : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // markedChoice returns -1 when there is no mark or no rows, so no choice reads as checked
        // then.
        state.checked = label()->questionWindow()->markedChoice() == label()->index();
        return state;
    }

    // A single press action, so assistive tools can mark a choice the same way a click on its box
    // does.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        // Pressed, a choice is marked as by a click on its box.
        if (name == pressAction()) {
            label()->questionWindow()->markChoice(label()->index());
        }
    }

private:
    // The static cast holds because questionAccessible creates this interface only for objects
    // whose class name is ChoiceLabel.
    ChoiceLabel *label() const { return static_cast<ChoiceLabel *>(object()); }
};

// The mark box is drawn for the eye only: the choice beside it tells its state.
class MarkBoxAccessible : public QAccessibleWidget
{
public:
    explicit MarkBoxAccessible(QWidget *box) : QAccessibleWidget(box, QAccessible::Indicator) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// Installed as a QAccessible factory: it matches on the Qt class name and returns nullptr for
// every other class, leaving those to the default interfaces.
QAccessibleInterface *questionAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ChoiceLabel")) {
        return new ChoiceAccessible(static_cast<ChoiceLabel *>(object));
    }
    if (className == QLatin1String("ClickableLabel")) {
        return new MarkBoxAccessible(static_cast<QWidget *>(object));
    }
    return nullptr;
}

// Pixels of contents margin on both sides of the question and choice texts.
constexpr int InkMargin = 6;
constexpr int DesignDpi = 96; // the dpi the twips of the design were laid out at

// Every label made here shows plain text and never takes focus, so keyboard focus stays on the
// buttons and the key preview.
void setUpLabel(QLabel *label, const QString &name, const QFont &font, const QString &style,
                Qt::Alignment alignment, bool bordered = false)
{
    label->setObjectName(name);
    label->setFont(font);
    label->setStyleSheet(style + (bordered ? QStringLiteral("border: 1px solid black;") : QString()));
    // Bordered captions are centred in their box; text labels start at their top, beside the mark boxes.
    label->setAlignment(alignment | (bordered ? Qt::AlignVCenter : Qt::AlignTop));
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QFont &font, const QString &style,
                  Qt::Alignment alignment, bool bordered = false)
{
    auto *label = new QLabel(parent);
    setUpLabel(label, name, font, style, alignment, bordered);
    return label;
}

// Maps each of the seven button roles to its caption; the buttons are created in role order, so
// cmd(i) gets the caption of Button(i).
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
    // Reached only for a value outside the enum, which then yields an empty caption.
    return {};
}

// "background-color: <back>; color: <text>;" for a label's style sheet.
QString colours(const QString &back, const QString &text)
{
    return QStringLiteral("background-color: %1; color: %2;").arg(back, text);
}
} // namespace

// Centres the design geometry for an outer width W in twips; only left positions change here, and
// vertical positions are left to fitQuestionContent.
void applyQuestionLayout(QuestionGeometry &g, float W)
{
    g.lblOnvan.left = (W - g.lblOnvan.width) / 2;
    g.lblNatije.left = (W - g.lblNatije.width) / 2;
    for (int i = 0; i <= 6; ++i) {
        // Every button is spaced by cmd[0]'s width plus 40, with cmd(3) centred and cmd(0)
        // rightmost. For W 15000 and widths of 1000: cmd(3) left is 7000, cmd(0) is 3 × 1040 +
        // 7000 = 10120, and cmd(6) is 7000 - 3120 = 3880.
        g.cmd[i].left = (g.cmd[i].width + 40) * float(3 - i) + (W - g.cmd[0].width) / 2;
    }
    g.lblRecordCount.left = (W - g.lblRecordCount.width) / 2;
    g.lblSoorateSoal.left = (W - g.lblSoorateSoal.width) / 2;
    // The question number sits 10 twips to the right of the question text.
    g.lblShomareSoal.left = g.lblSoorateSoal.left + g.lblSoorateSoal.width + 10;
    for (int j = 0; j <= 3; ++j) {
        // Choices are centred and then shifted 300 twips left, and each mark box sits 100 twips
        // right of its choice, so the boxes stay on the right of the reading order.
        g.lblG[j].left = (W - g.lblG[j].width) / 2 - 300;
        g.box[j].left = g.lblG[j].left + g.lblG[j].width + 100;
    }
    g.shape.left = (W - g.shape.width) / 2;
    // The clock keeps a fixed 1200 twips to the left of the last button.
    g.lblTimer.left = g.cmd[6].left - 1200;
}

namespace {
constexpr float TextGap = 60;     // between texts that follow one another closely (4 px at 96 dpi)
constexpr float PictureGap = 150; // between the picture and the choices beside it
constexpr float BottomGap = 90;   // between the content and the position counter

// Places the content for one question in either of two modes: normal keeps the rule's heights as
// minimums and its spacing, while close shrinks every text to its measured need and stacks them
// TextGap apart. The explanation and picture rects go out through the pointers.
QuestionGeometry placeContent(const QuestionGeometry &rule, const QuestionContent &content, bool close,
                              TwipsRect *explanation, TwipsRect *picture)
{
    // A copy of the rule: only the texts' tops, heights and, beside the picture, their left edge
    // and width change, plus the tops of everything below the content.
    QuestionGeometry g = rule;
    const float ruleQuestionBottom = rule.lblSoorateSoal.top + rule.lblSoorateSoal.height;
    const float questionNeed = content.heightOf(0, g.lblSoorateSoal);
    // heightOf(0, ...) measures the question text at the width of the rule's question box.
    g.lblSoorateSoal.height = close ? questionNeed : std::max(rule.lblSoorateSoal.height, questionNeed);
    const float questionBottom = g.lblSoorateSoal.top + g.lblSoorateSoal.height;
    // The choices move by as much as the question's bottom moved. For a rule bottom of 3000 and a
    // measured bottom of 3400, the first choice lies 400 twips below its rule place.
    const float firstChoiceTop = rule.lblG[0].top + (questionBottom - ruleQuestionBottom);

    // The picture keeps its place beside the choices, at its own size inside the rule's box.
    TwipsRect pic = rule.imageSoal;
    if (content.pictureShown) {
        // Centred across the rule's picture box; vertically it keeps the rule's offset from the
        // first choice, and in normal mode it is also centred in the rule's height.
        pic.left = rule.imageSoal.left + (rule.imageSoal.width - content.pictureWidth) / 2;
        pic.top = firstChoiceTop + (rule.imageSoal.top - rule.lblG[0].top) +
                  (close ? 0 : (rule.imageSoal.height - content.pictureHeight) / 2);
        pic.width = content.pictureWidth;
        pic.height = content.pictureHeight;
    }

    float previousBottom = questionBottom;
    for (int i = 0; i < 4; ++i) {
        TwipsRect &label = g.lblG[i];
        const float boxOffset = rule.box[i].top - rule.lblG[i].top;
        // Normal mode keeps the rule's spacing, shifted with the first choice; close mode stacks
        // each choice TextGap under the previous one.
        float top = close ? (i == 0 ? firstChoiceTop : previousBottom + TextGap)
                          : rule.lblG[i].top + (firstChoiceTop - rule.lblG[0].top);
        // In either mode a choice never starts closer than TextGap to where the text above it
        // actually ends, so a long question or choice pushes the rest down.
        top = std::max(top, previousBottom + TextGap);
        label.top = top;
        // A choice that starts above the picture's bottom and would reach under it loses its left
        // part and keeps its right edge. For a label left of 2000 and width 8000, with the
        // picture's right edge at 3000: left becomes 3150 and width 6850.
        if (content.pictureShown && top < pic.top + pic.height &&
            pic.left + pic.width + PictureGap > label.left) {
            const float right = label.left + label.width;
            label.left = pic.left + pic.width + PictureGap;
            label.width = right - label.left;
        }
        const float need = content.heightOf(i + 1, label);
        // The height is measured after any narrowing, because a narrower label may wrap onto more
        // lines.
        label.height = close ? need : std::max(rule.lblG[i].height, need);
        g.box[i].top = top + boxOffset;
        // The next choice is placed under the measured need, not the rule's larger height, so the
        // extra rule height in normal mode leaves no gap of its own.
        previousBottom = top + need;
    }

    // The explanation follows the choices, beside the picture like them while it lies beside it.
    float contentBottom = previousBottom;
    TwipsRect box;
    if (content.explanationShown) {
        // The explanation spans from the first choice's left to the right edge of the first mark
        // box.
        box.left = rule.lblG[0].left;
        box.width = rule.box[0].left + rule.box[0].width - box.left;
        box.top = previousBottom + TextGap;
        if (content.pictureShown && box.top < pic.top + pic.height &&
            pic.left + pic.width + PictureGap > box.left) {
            const float right = box.left + box.width;
            box.left = pic.left + pic.width + PictureGap;
            box.width = right - box.left;
        }
        box.height = content.heightOf(5, box);
        contentBottom = box.top + box.height;
    }
    if (content.pictureShown) {
        // The picture can reach lower than the texts beside it, so the content's bottom is
        // whichever ends lower.
        contentBottom = std::max(contentBottom, pic.top + pic.height);
    }
    // Everything below moves down only when the content plus BottomGap passes the counter's top,
    // and never up. For a content bottom of 8000 and a counter top of 7900: down is 8090 - 7900 =
    // 190.
    const float down = std::max(0.0f, contentBottom + BottomGap - rule.lblRecordCount.top);
    for (TwipsRect *rect : {&g.lblRecordCount, &g.lblNatije, &g.shape, &g.lblTimer}) {
        rect->top += down;
    }
    for (TwipsRect &button : g.cmd) {
        button.top += down;
    }
    *explanation = box;
    *picture = pic;
    return g;
}
} // namespace

// Tries the normal placement first and falls back to the close one only when the frame's bottom
// would pass clientHeight; both calls write the explanation and picture rects, so the last call's
// values are the ones that remain.
QuestionGeometry fitQuestionContent(const QuestionGeometry &rule, const QuestionContent &content,
                                    float clientHeight, TwipsRect *explanation, TwipsRect *picture)
{
    QuestionGeometry placed = placeContent(rule, content, false, explanation, picture);
    if (placed.shape.top + placed.shape.height > clientHeight) {
        placed = placeContent(rule, content, true, explanation, picture);
    }
    return placed;
}

QuestionWindow::QuestionWindow(ChildWindowHost &host, exam::ExamSession &session)
    : m_host(host), m_session(session)
{
    // The static runs the lambda once per process, so only one accessibility factory is installed
    // however many windows are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&questionAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setObjectName(QStringLiteral("frmSoalat"));
    setWindowTitle(questiontexts::windowCaption());
    setWindowIcon(fonts::programIcon());
    setAutoFillBackground(true);
    // The text drawn on the fixed light blue is fixed too: a dark theme's light text would vanish.
    // Only the window's own text: the buttons that keep the theme's colours keep its caption colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette::WindowBackground);
    colours.setColor(QPalette::WindowText, palette::SystemText);
    setPalette(colours);
    // Controls must exist before their signals are connected and before the geometry is placed.
    createControls();
    createButtons();
    connectControls();
    // Every key reaching the window passes through handleKey first, as a virtual key code.
    new KeyPreview(this, [this](QKeyEvent *event) { return handleKey(KeyPreview::virtualKey(event)); });
    // The starting size is the design's size in twips, converted at the window's own dpi.
    resize(twips::toPixels(14985, logicalDpiX()), twips::toPixels(10275, logicalDpiY()));
    // Seeds the placed geometry with the unfitted design geometry, so placeControls has a full set
    // of rects before any content has been measured.
    m_placed = m_geometry;
    placeControls();
    load();
    // The window is wrapped in a page scroller inside a new sub-window; minimumPageSize is read
    // after the resize, so it is the design size or nothing.
    QMdiSubWindow *frame = m_host.addChildWindow(new ui::PageScroller(this, minimumPageSize()));
    connect(frame, &QMdiSubWindow::windowStateChanged, this, &QuestionWindow::keepFocusOffClosingButtons);
}

QuestionWindow::~QuestionWindow()
{
    // unload is guarded, so a window that already ran it from closeEvent does nothing more here.
    unload();
}

void QuestionWindow::createControls()
{
    const QString caption =
        colours(palette::css(palette::CaptionBackground), palette::css(palette::CaptionText));
    const QString window = palette::css(palette::WindowBackground);
    m_lblOnvan = makeLabel(this, QStringLiteral("lblOnvan"), fonts::make("B Nazanin", 24, true), caption,
                           Qt::AlignHCenter, true);
    m_lblSoorateSoal = new ui::TextLinesLabel(this);
    setUpLabel(m_lblSoorateSoal, QStringLiteral("lblSoorateSoal"), fonts::make("B Nazanin", 24, true),
               colours(window, palette::css(palette::SystemText)), Qt::AlignRight | Qt::AlignAbsolute);
    m_lblSoorateSoal->setWordWrap(true);
    // Naskh letters reach past their advance at the line's ends: a margin keeps them whole.
    m_lblSoorateSoal->setContentsMargins(InkMargin, 0, InkMargin, 0);
    m_lblSoorateSoal->setText(QStringLiteral("Label1"));
    m_lblShomareSoal =
        makeLabel(this, QStringLiteral("lblShomareSoal"), fonts::make("B Nazanin", 20.25, true),
                  colours(window, palette::css(palette::QuestionNumber)), Qt::AlignLeft | Qt::AlignAbsolute);
    for (int i = 0; i < 4; ++i) {
        m_lblG[i] = new ChoiceLabel(this, i);
        setUpLabel(m_lblG[i], QStringLiteral("lblG(%1)").arg(i), fonts::make("B Nazanin", 21.75, true),
                   colours(window, palette::css(palette::ChoiceText)), Qt::AlignRight | Qt::AlignAbsolute);
        m_lblG[i]->setWordWrap(true);
        m_lblG[i]->setContentsMargins(InkMargin, 0, InkMargin, 0);
        m_lblG[i]->setText(QStringLiteral("Label1"));
        m_box[i] = new ClickableLabel(this);
        m_box[i]->setObjectName(QStringLiteral("Box(%1)").arg(i));
        m_box[i]->setFocusPolicy(Qt::NoFocus);
        m_box[i]->setCursor(Qt::PointingHandCursor);
        m_box[i]->setFrameShape(QFrame::Box);
        m_box[i]->setFrameShadow(QFrame::Plain);
        m_box[i]->setLineWidth(1);
        m_box[i]->setAutoFillBackground(true);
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
    m_lblTimer = makeLabel(
        this, QStringLiteral("lblTimer"), fonts::make("Tahoma", 14.25, true),
        QStringLiteral("background: transparent; color: %1;").arg(palette::css(palette::SystemText)),
        Qt::AlignHCenter);
    m_lblTimer->setLayoutDirection(Qt::LeftToRight);
    m_lblTimer->setText(QStringLiteral("15 : 00"));

    m_explanationPanel = new ExplanationPanel(this);
    m_verdictPanel = new VerdictPanel(this);
    m_showVerdict = new QPushButton(questiontexts::showVerdictButton(), this);
    m_showVerdict->setObjectName(QStringLiteral("cmdShowVerdict"));
    m_showVerdict->setFont(fonts::make("Tahoma", 8.25, true));
    m_showVerdict->setFocusPolicy(Qt::NoFocus);
    m_showVerdict->hide();

    m_timerAzmoon = new QTimer(this);
    m_timerAzmoon->setObjectName(QStringLiteral("TimerAzmoon"));
    m_timerAzmoon->setInterval(exam::ExamSession::ClockIntervalMs);
    m_adodcSoalat = new store::DataControl(this);
    m_adodcSoalat->setObjectName(QStringLiteral("AdodcSoalat"));
    m_adodcSoalat->setCommandType(store::DataControl::CommandType::Text);
    // The data control sets the text property of the bound labels from its columns, so moving to
    // another record refreshes the question and the four choices.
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
        m_cmd[i]->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %3; "
                                               "border: 1px solid %2; }"
                                               "QPushButton:focus { border: 1px dotted %3; }"
                                               "QPushButton:disabled { color: #A0A0A0; }")
                                    .arg(palette::css(palette::Button), palette::css(palette::ButtonBorder),
                                         palette::css(palette::SystemText)));
        // Screen readers say the caption's words, not its arrows.
        m_cmd[i]->setAccessibleName(ui::spokenCaption(m_cmd[i]->text()));
    }
    // Grading starts disabled; render enables it whenever the session's view allows.
    button(Button::Grade)->setEnabled(false);
    // Tab goes along the row as it is read, right to left: the layout rule puts cmd(0) rightmost.
    for (int i = 1; i < 7; ++i) {
        setTabOrder(m_cmd[i - 1], m_cmd[i]);
    }
}

void QuestionWindow::connectControls()
{
    // Every record move, whether by button, key or review, ends in showQuestion.
    connect(m_adodcSoalat, &store::DataControl::moveComplete, this, &QuestionWindow::showQuestion);
    connect(m_timerAzmoon, &QTimer::timeout, this, &QuestionWindow::tick);
    for (int i = 0; i < 4; ++i) {
        connect(m_box[i], &ClickableLabel::clicked, this, [this, i] { markChoice(i); });
    }
    connect(button(Button::First), &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveFirst);
    // Previous and Next use the within-rows moves, while First and Last jump to the ends.
    connect(button(Button::Previous), &QPushButton::clicked, m_adodcSoalat,
            &store::DataControl::movePreviousWithinRows);
    connect(button(Button::Grade), &QPushButton::clicked, this, &QuestionWindow::gradeExam);
    connect(button(Button::Back), &QPushButton::clicked, this, &QuestionWindow::closeWindow);
    connect(button(Button::Answer), &QPushButton::clicked, this, &QuestionWindow::showCorrectAnswer);
    connect(button(Button::Next), &QPushButton::clicked, m_adodcSoalat,
            &store::DataControl::moveNextWithinRows);
    connect(button(Button::Last), &QPushButton::clicked, m_adodcSoalat, &store::DataControl::moveLast);
    connect(m_verdictPanel, &VerdictPanel::questionRequested, this, &QuestionWindow::reviewQuestion);
    connect(m_verdictPanel, &VerdictPanel::closeRequested, this, &QuestionWindow::hideVerdictPanel);
    connect(m_showVerdict, &QPushButton::clicked, this, &QuestionWindow::showVerdictPanel);
    connect(m_explanationPanel, &ExplanationPanel::pageRequested, this,
            [this](int topic, int page) { m_host.openTrainingPage(topic, page); });
}

QLabel *QuestionWindow::box(int i) const
{
    return m_box.at(i);
}

// Tells the host the window is open and resets the keyboard's current box to the first choice.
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
    // unload can come from both closeEvent and the destructor; the flag makes the second call do
    // nothing, so the session and host hear of the close only once.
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
    // Every way of closing comes here: Esc, the close button, the close box and the program's end.
    if (!mayAbandonExam()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

// Asks only while an exam is running and has marks; with no marks there is nothing to lose, so it
// returns true without a prompt.
bool QuestionWindow::mayAbandonExam()
{
    if (!m_session.runningExamHasMarks()) {
        return true;
    }
    return MessageBox::confirm(this, MessageBox::programTitle(), questiontexts::abandonExamQuestion(),
                               questiontexts::abandonExam(), questiontexts::keepExam());
}

// Connected to the sub-window's state changes, so restoring or activating the frame moves focus
// from Back or Grade to Next.
void QuestionWindow::keepFocusOffClosingButtons()
{
    // Coming back to a running exam, Enter must neither close nor grade it.
    if (m_session.mode() != exam::Mode::ExamRunning) {
        return;
    }
    QWidget *focused = focusWidget();
    if (focused == button(Button::Back) || focused == button(Button::Grade)) {
        button(Button::Next)->setFocus();
    }
}

// An empty size lets the page shrink freely; otherwise the current size, which at construction is
// the design size, becomes the least size the scroller keeps.
QSize QuestionWindow::minimumPageSize() const
{
    // At the design's own dpi the layout rule places the controls for any frame, as it always
    // has. Larger fonts make the design larger than many screens: the page then keeps the design
    // size at those fonts and scrolls, rather than losing its buttons below the screen.
    if (!fontsLargerThanDesign()) {
        return {0, 0};
    }
    return size();
}

bool QuestionWindow::fontsLargerThanDesign() const
{
    // A desktop's larger fonts reach the page in two ways: as a higher dpi, or (Qt's scaling, as
    // a font dpi of 144 gives on X11) as the design's dpi on a screen with fewer, larger pixels.
    // Either way the design takes more of the screen than it was laid out for.
    return logicalDpiY() * devicePixelRatioF() > DesignDpi + 0.5;
}

// Walks up the parents, since the page scroller sits between this window and its sub-window.
QMdiSubWindow *QuestionWindow::frame() const
{
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parent)) {
            return frame;
        }
    }
    return nullptr;
}

void QuestionWindow::closeWindow()
{
    if (QMdiSubWindow *frame = this->frame()) {
        frame->close();
    } else {
        close();
    }
}

// When no sub-window holds the window, a new page scroller and sub-window are made for it.
void QuestionWindow::showInFrame()
{
    QMdiSubWindow *frame = this->frame();
    if (!frame) {
        frame = m_host.addChildWindow(new ui::PageScroller(this, minimumPageSize()));
    }
    // It opens maximised; a window the learner has restored keeps its size for the next set.
    if (!frame->isVisible()) {
        frame->showMaximized();
    }
    m_host.activateChildWindow(frame);
    applyLayout();
    setFocus();
}

// When the learner keeps a running exam, the window is only brought forward and no practice
// starts.
void QuestionWindow::startPractice(const QString &topicTitle, const QString &topic)
{
    if (!mayAbandonExam()) {
        showInFrame();
        return;
    }
    showInFrame();
    // The session binds the question set through this window, and its result says whether the set
    // could be read.
    const bool bound = m_session.startPractice(topicTitle, topic, *this);
    // Boxes are whitened and the view rendered even when the set could not be read, so no mark
    // from the last set remains.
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

// Returns false without showing the window when the stored exam cannot be reviewed; render still
// runs first, so the window's state follows the session either way.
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
    // A review starts from the first question, with focus on Back.
    m_adodcSoalat->moveFirst();
    button(Button::Back)->setFocus();
    return true;
}

bool QuestionWindow::startExam()
{
    if (!mayAbandonExam()) {
        showInFrame();
        return false;
    }
    const exam::ExamStart start = m_session.startExam(*this);
    render();
    switch (start.failure) {
    case exam::ExamStart::Failure::None:
        break;
    case exam::ExamStart::Failure::NotRead:
        tell(questiontexts::examNotRead());
        return false;
    case exam::ExamStart::Failure::EmptyBand:
        // The band's range ends one below the next band's bound. For bounds of 1 and 11 the
        // message names 1 to 10.
        tell(questiontexts::emptyBand(start.emptyBand, azmoon::AzmoonBounds[start.emptyBand],
                                      azmoon::AzmoonBounds[start.emptyBand + 1] - 1));
        return false;
    }
    showInFrame();
    // Enter must not end a new exam: the focus goes to the next question, not to closing or grading.
    button(Button::Next)->setFocus();
    return true;
}

// Applies the session's view state to captions, button states, verdict, explanation and clock; it
// is called after every session change that alters them.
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
    if (!view.verdictShown) {
        m_verdictPanel->hide();
    }
    // The show-verdict button appears only while a verdict exists and its panel is not already
    // open.
    m_showVerdict->setVisible(view.verdictShown && !m_verdictPanel->isVisibleTo(this));
    if (!view.answerEnabled) {
        hideExplanation();
    }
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

// Points the data control at the program's database with the given record source; the result is
// whether the refresh read the rows.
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

// A clone of the data control's cursor, so reading through it does not move the question on show.
store::Cursor QuestionWindow::questionRows() const
{
    return m_adodcSoalat->clone();
}

void QuestionWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// The order matters: the design geometry must be centred for the new width before content is
// fitted into it, and controls are placed from the fitted result before the page's least size is
// worked out.
void QuestionWindow::applyLayout()
{
    applyQuestionLayout(m_geometry, twips::outerWidth(this));
    fitContent();
    placeControls();
    keepRoomForContent();
}

// Only with fonts larger than the design and only inside a page scroller does the window set its
// least size, so the scroller can scroll to content that needs more room.
void QuestionWindow::keepRoomForContent()
{
    // At the design's dpi the layout rule places the controls for any frame, as it always has.
    if (!fontsLargerThanDesign() || !qobject_cast<ui::PageScroller *>(parentWidget()->parentWidget())) {
        return;
    }
    // Larger fonts make the design larger than many screens: the page keeps the size its content
    // needs and scrolls. Wide enough for the mark boxes and the question number, which the rule
    // keeps right of the middle by a fixed reach, and tall enough for the content above the buttons.
    const float outer = twips::outerWidth(this);
    // frameExtra is how much wider the outer width is than the window's client width, in twips.
    const float frameExtra = outer - twips::fromPixels(width(), logicalDpiX());
    const float boxesReach = std::max(m_geometry.box[0].left + m_geometry.box[0].width,
                                      m_geometry.lblShomareSoal.left + m_geometry.lblShomareSoal.width) -
                             outer / 2;
    TwipsRect explanation, picture;
    // Fitted with no height limit, so the normal placement is always kept and the height it needs
    // is the full, unsqueezed one.
    const QuestionGeometry roomy = fitQuestionContent(
        m_geometry, contentOnShow(), std::numeric_limits<float>::max(), &explanation, &picture);
    // The page is at least the design size; the width is doubled from the centre so the boxes and
    // number fit on the right half, plus one pixel against rounding.
    const QSize need(
        twips::toPixels(std::max(14985.0f, frameExtra + 2 * boxesReach), logicalDpiX()) + 1,
        twips::toPixels(std::max(10275.0f, roomy.shape.top + roomy.shape.height), logicalDpiY()));
    if (minimumSize() != need) {
        setMinimumSize(need);
    }
}

// The window's own height in twips is the limit that decides between normal and close placement.
void QuestionWindow::fitContent()
{
    m_placed = fitQuestionContent(m_geometry, contentOnShow(), twips::fromPixels(height(), logicalDpiY()),
                                  &m_explanationRect, &m_pictureRect);
}

// Describes what is on show now, for the fitting: a measuring function, the picture's size if one
// is visible and loaded, and whether the explanation is open.
QuestionContent QuestionWindow::contentOnShow() const
{
    const qreal dpi = logicalDpiX();
    QuestionContent content;
    content.heightOf = [this, dpi](int text, const TwipsRect &box) {
        // Text 0 is the question, 1 to 4 are the choices, and any higher number is the explanation
        // panel.
        const QWidget *widget = text == 0   ? static_cast<QWidget *>(m_lblSoorateSoal)
                                : text <= 4 ? static_cast<QWidget *>(m_lblG[text - 1])
                                            : static_cast<QWidget *>(m_explanationPanel);
        // Measured at the width in pixels the box will have once placed.
        const int pixels = std::max(1, twips::toPixels(box, dpi).width());
        // One extra pixel is added to each measured height before it turns back into twips, so
        // rounding never clips the last line.
        return twips::fromPixels(widget->heightForWidth(pixels) + 1, dpi);
    };
    content.pictureShown = m_imageSoal->isVisibleTo(this) && !m_imageSoal->pixmap().isNull();
    if (content.pictureShown) {
        const QSizeF size = m_imageSoal->pixmap().deviceIndependentSize();
        // Two pixels more than the pixmap in each direction are reserved for the picture box.
        content.pictureWidth = twips::fromPixels(qCeil(size.width()) + 2, dpi);
        content.pictureHeight = twips::fromPixels(qCeil(size.height()) + 2, dpi);
    }
    content.explanationShown = m_explanationPanel->isVisibleTo(this);
    return content;
}

// Moves every control to its fitted twips rect and keeps the buttons and verdict panel on top of
// the others.
void QuestionWindow::placeControls()
{
    const QuestionGeometry &g = m_placed;
    twips::place(m_lblOnvan, g.lblOnvan);
    twips::place(m_lblSoorateSoal, g.lblSoorateSoal);
    twips::place(m_lblShomareSoal, g.lblShomareSoal);
    for (int i = 0; i < 4; ++i) {
        twips::place(m_lblG[i], g.lblG[i]);
        twips::place(m_box[i], g.box[i]);
    }
    // The fitted picture rect is used only when it has a positive width; otherwise the rule's own
    // picture box is kept.
    twips::place(m_imageSoal, m_pictureRect.width > 0 ? m_pictureRect : g.imageSoal);
    twips::place(m_lblRecordCount, g.lblRecordCount);
    twips::place(m_lblNatije, g.lblNatije);
    twips::place(m_shape, g.shape);
    for (int i = 0; i < 7; ++i) {
        twips::place(m_cmd[i], g.cmd[i]);
    }
    twips::place(m_lblTimer, g.lblTimer);
    // The explanation panel is moved only for a rect with positive width, so otherwise it keeps
    // its last geometry.
    if (m_explanationRect.width > 0) {
        twips::place(m_explanationPanel, m_explanationRect);
    }
    // The verdict panel covers the question and its choices, from the question's top to just
    // above the position counter; its button sits beside the counter.
    const TwipsRect verdict{g.lblG[0].left, g.lblSoorateSoal.top,
                            g.box[0].left + g.box[0].width - g.lblG[0].left,
                            g.lblRecordCount.top - TextGap - g.lblSoorateSoal.top};
    twips::place(m_verdictPanel, verdict);
    const TwipsRect showVerdict{g.lblRecordCount.left - 120 - g.cmd[0].width,
                                g.lblRecordCount.top + (g.lblRecordCount.height - g.cmd[0].height) / 2,
                                g.cmd[0].width, g.cmd[0].height};
    twips::place(m_showVerdict, showVerdict);
    // The buttons lie over their frame; the verdict panel over everything it covers. Raising
    // repaints a widget even when it is on top already, so only an order that is wrong is mended.
    QList<QWidget *> onTop(m_cmd.cbegin(), m_cmd.cend());
    onTop.append(m_verdictPanel);
    const QObjectList &stack = children();
    // Qt keeps a widget's children in stacking order, with the topmost last, so the order is right
    // when the last eight children are the seven buttons and then the verdict panel.
    const bool inOrder =
        stack.size() >= onTop.size() && std::equal(onTop.cbegin(), onTop.cend(), stack.cend() - onTop.size());
    if (!inOrder) {
        for (QWidget *control : std::as_const(onTop)) {
            control->raise();
        }
    }
}

// The colour is recorded as well as drawn, so showsAsRightAnswer can read it back.
void QuestionWindow::setBoxColor(int i, BoxColor color)
{
    m_boxColors[i] = color;
    // Palette colours: a style sheet would be parsed again at every mark.
    m_box[i]->clear();
    QPalette colours = m_box[i]->palette();
    colours.setColor(QPalette::Window, color == BoxColor::White   ? QColor(Qt::white)
                                       : color == BoxColor::Black ? QColor(Qt::black)
                                                                  : palette::RightAnswer);
    colours.setColor(QPalette::WindowText, palette::MarkBorder);
    m_box[i]->setPalette(colours);
}

void QuestionWindow::whitenBoxes()
{
    for (int i = 0; i < 4; ++i) {
        setBoxColor(i, BoxColor::White);
    }
}

// Reads the position back from the number label's text, which showQuestionContent writes as the
// position followed by ")"; marks and answers are stored under this number.
int QuestionWindow::questionNumber() const
{
    return azmoon::filterAlnum(m_lblShomareSoal->text()).toShort();
}

// Whitening, hiding the explanation and hiding the verdict panel come before the new content, so
// nothing from the last question stays on show.
void QuestionWindow::showQuestion()
{
    whitenBoxes();
    hideExplanation();
    hideVerdictPanel();
    showQuestionContent();
    // The layout follows the question: a longer text or a picture moves what lies below it.
    applyLayout();
}

void QuestionWindow::showQuestionContent()
{
    const int count = m_adodcSoalat->recordCount();
    // With no rows the question label tells why: nothing in the topic when the data control has no
    // error text, a read failure when it does.
    if (count == 0) {
        m_lblRecordCount->setText(questiontexts::questionCounter(0, 0));
        m_lblShomareSoal->clear();
        m_imageSoal->hide();
        m_lblSoorateSoal->setText(m_adodcSoalat->errorText().isEmpty() ? questiontexts::noQuestionsInTopic()
                                                                       : questiontexts::questionsNotRead());
        return;
    }
    // The position is the row's place in the set, which is also the number shown and the key for
    // the session's marks.
    const int n = m_adodcSoalat->absolutePosition();
    m_lblRecordCount->setText(questiontexts::questionCounter(n, count));
    m_lblShomareSoal->setText(QString::number(n) + QStringLiteral(")"));
    const QVariant shekl = m_adodcSoalat->value(QStringLiteral("Shekl"));
    if (shekl.isNull()) {
        m_imageSoal->hide();
    } else {
        const QString path = store::resolvePicturePath(store::getSystemFolder(), shekl.toString());
        // Drawn to fit the picture box's own rectangle, which never changes, whether or not the
        // window has been laid out yet, at the resolution of the screen.
        const QSize box = twips::toPixels(m_geometry.imageSoal, logicalDpiX()).size();
        const QPixmap picture = loadPicture(path, box.shrunkBy(QMargins(2, 2, 2, 2)), devicePixelRatioF());
        m_imageSoal->setPixmap(picture);
        // A picture that fails to load hides the box instead of showing it empty.
        m_imageSoal->setVisible(!picture.isNull());
    }
    // The picture is named by the question's text for screen readers, and left unnamed while
    // hidden.
    m_imageSoal->setAccessibleName(m_imageSoal->isVisibleTo(this) ? m_lblSoorateSoal->text() : QString());
    const int stored = m_session.markOf(questionNumber());
    // A stored mark runs 1 to 4, so its box is mark minus one; 0 means no mark, and the boxes then
    // stay white.
    if (stored != 0) {
        whitenBoxes();
        setBoxColor(stored - 1, BoxColor::Black);
    }
    announceMark();
}

// The marked box index 0 to 3, or -1 when nothing is marked or there are no rows.
int QuestionWindow::markedChoice() const
{
    return m_adodcSoalat->recordCount() > 0 ? m_session.markOf(questionNumber()) - 1 : -1;
}

// A box counts as the right answer while it is green or holds the tick text that
// showPracticeFeedback writes into a right, marked box.
bool QuestionWindow::showsAsRightAnswer(int i) const
{
    return m_boxColors.at(i) == BoxColor::Green || !m_box.at(i)->text().isEmpty();
}

// Sends a checked-state change for both the choice that lost the mark and the one that gained it,
// skipping -1, and nothing at all when the mark has not changed.
void QuestionWindow::announceMark()
{
    const int marked = markedChoice();
    if (marked == m_announcedMark) {
        return;
    }
    for (const int choice : {m_announcedMark, marked}) {
        if (choice >= 0) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(m_lblG[choice], changed);
            ui::notifyAccessibility(event);
        }
    }
    m_announcedMark = marked;
}

// The description of the choice changes when it becomes the right answer, so a screen reader is
// told to read it again.
void QuestionWindow::announceRightAnswer(int i)
{
    QAccessibleEvent event(m_lblG[i], QAccessible::DescriptionChanged);
    ui::notifyAccessibility(event);
}

// The session stores marks as 1 to 4, hence index plus one; the boxes are whitened first, so only
// the new mark is black.
void QuestionWindow::markChoice(int index)
{
    whitenBoxes();
    setBoxColor(index, BoxColor::Black);
    m_session.mark(questionNumber(), index + 1);
    announceMark();
    showPracticeFeedback(index);
}

void QuestionWindow::showPracticeFeedback(int index)
{
    if (!m_session.view().practiceFeedback) {
        return;
    }
    // The right choice comes back as 1 to 4, or 0 when there is none to show, in which case no
    // feedback is drawn.
    const int right = m_session.displayedRightChoice(m_adodcSoalat->value(QStringLiteral("G_Sahih")));
    if (right == 0) {
        return;
    }
    // A right mark gets a tick in its black box; a wrong one stays black while the right box turns
    // green. For a mark on index 1 with right choice 3, box 1 stays black and box 2 turns green.
    if (right - 1 == index) {
        // White on the black mark; the box's own text colour draws its border.
        m_box[index]->setAlignment(Qt::AlignCenter);
        m_box[index]->setTextFormat(Qt::RichText);
        m_box[index]->setText(
            QStringLiteral("<span style=\"color:#FFFFFF; font-weight:bold; font-size:18pt\">%1</span>")
                .arg(questiontexts::rightMarkTick()));
    } else {
        setBoxColor(right - 1, BoxColor::Green);
    }
    announceRightAnswer(right - 1);
}

void QuestionWindow::showCorrectAnswer()
{
    const int position = m_session.displayedRightChoice(m_adodcSoalat->value(QStringLiteral("G_Sahih")));
    // With no right choice to show no box turns green, yet the session still records the answer as
    // shown and the explanation is offered.
    if (position != 0) {
        setBoxColor(position - 1, BoxColor::Green);
        announceRightAnswer(position - 1);
    }
    m_session.answerShown(questionNumber());
    showExplanation();
}

void QuestionWindow::showExplanation()
{
    // Never while an exam runs: the explanation gives the answer away.
    if (!m_session.view().answerEnabled || m_adodcSoalat->recordCount() == 0) {
        return;
    }
    const int id = m_session.questionId(questionNumber());
    // Only ids above zero are read; a question with no readable explanation leaves the panel as it
    // was.
    const std::optional<store::Explanation> explanation = id > 0 ? store::readExplanation(id) : std::nullopt;
    if (!explanation) {
        return;
    }
    m_explanationPanel->setExplanation(*explanation);
    m_explanationPanel->show();
    // The explanation takes room under the choices, so the layout is fitted again once it shows.
    applyLayout();
}

// Lays out again only when the panel was on show, as a hidden panel takes no room.
void QuestionWindow::hideExplanation()
{
    if (m_explanationPanel->isVisibleTo(this)) {
        m_explanationPanel->hide();
        applyLayout();
    }
}

// A question chosen from the verdict panel: the panel closes, the data control moves to that
// position, and the answer is shown only when the session allows it.
void QuestionWindow::reviewQuestion(int position)
{
    hideVerdictPanel();
    m_adodcSoalat->moveToPosition(position);
    if (m_session.view().answerEnabled) {
        showCorrectAnswer();
    }
}

void QuestionWindow::showVerdictPanel()
{
    if (!m_session.view().verdictShown) {
        return;
    }
    m_verdictPanel->show();
    // Raised so the panel lies above the question, choices and buttons it covers.
    m_verdictPanel->raise();
    m_showVerdict->hide();
}

// The show-verdict button comes back whenever a verdict exists, so the panel can be opened again.
void QuestionWindow::hideVerdictPanel()
{
    m_verdictPanel->hide();
    m_showVerdict->setVisible(m_session.view().verdictShown);
}

// Checks the placed controls in pixels and returns true when nothing is cut, out of the window or
// overlapping; the problems found are joined with semicolons into problem when it is given.
bool QuestionWindow::contentFits(QString *problem) const
{
    QStringList problems;
    const QRect client = rect();
    const bool pictureShown = m_imageSoal->isVisibleTo(this);
    const QRect picture = m_imageSoal->geometry();
    if (pictureShown && !client.contains(picture)) {
        problems << QStringLiteral("the picture reaches outside the window");
    }
    // The texts from the top down: each whole, inside the window, beside the picture and below
    // the one before.
    struct Text
    {
        const QWidget *widget;
        QString name;
    };
    QVector<Text> texts{{m_lblSoorateSoal, QStringLiteral("question")}};
    for (int i = 0; i < 4; ++i) {
        texts.append({m_lblG[i], QStringLiteral("choice %1").arg(i + 1)});
    }
    texts.append({m_explanationPanel, QStringLiteral("explanation")});
    QVector<QRect> extents;
    for (const Text &text : texts) {
        if (!text.widget->isVisibleTo(this)) {
            continue;
        }
        const QRect box = text.widget->geometry();
        // The height each text needs at its current width; a box shorter than this would cut its
        // last lines.
        const int need = text.widget->heightForWidth(box.width());
        if (need > box.height()) {
            problems
                << QStringLiteral("%1 cut (needs %2 px, has %3)").arg(text.name).arg(need).arg(box.height());
        }
        // The extent is taken at the needed height, not the box's height, so overlaps are judged
        // by the text that actually shows.
        const QRect extent(box.topLeft(), QSize(box.width(), need));
        if (!client.contains(extent)) {
            problems << QStringLiteral("%1 reaches outside the window").arg(text.name);
        }
        if (pictureShown && extent.intersects(picture)) {
            problems << QStringLiteral("%1 under the picture").arg(text.name);
        }
        // Each text is compared only with the visible text placed just before it, as the texts run
        // from the top down.
        if (!extents.isEmpty() && extent.intersects(extents.last())) {
            problems << QStringLiteral("%1 overlaps the text above it").arg(text.name);
        }
        extents.append(extent);
    }
    QVector<const QWidget *> fixed{m_lblRecordCount};
    for (int i = 0; i < 4; ++i) {
        fixed.append(m_box[i]);
    }
    for (const QPushButton *button : m_cmd) {
        fixed.append(button);
    }
    if (m_lblNatije->isVisibleTo(this)) {
        fixed.append(m_lblNatije);
    }
    for (const QWidget *widget : fixed) {
        const QRect box = widget->geometry();
        if (!client.contains(box)) {
            problems << QStringLiteral("%1 reaches outside the window").arg(widget->objectName());
        }
        if (pictureShown && box.intersects(picture)) {
            problems << QStringLiteral("%1 under the picture").arg(widget->objectName());
        }
        // The fixed controls are compared with every text's extent, since a text pushed too far
        // could reach any of them.
        for (const QRect &extent : extents) {
            if (box.intersects(extent)) {
                problems << QStringLiteral("%1 covers a text").arg(widget->objectName());
            }
        }
    }
    if (m_verdictPanel->isVisibleTo(this)) {
        const QRect box = m_verdictPanel->geometry();
        // The verdict panel is checked against its minimum size hint rather than a measured text
        // height.
        if (m_verdictPanel->minimumSizeHint().height() > box.height() ||
            m_verdictPanel->minimumSizeHint().width() > box.width() || !client.contains(box)) {
            problems << QStringLiteral("verdict panel cut");
        }
    }
    if (problem) {
        *problem = problems.join(QStringLiteral("; "));
    }
    return problems.isEmpty();
}

// The verdict panel opens only when the exam was graded; a grade that could not be stored still
// shows, and the session's message then explains why.
void QuestionWindow::gradeExam()
{
    const exam::GradeResult result = m_session.grade();
    render();
    if (result.graded) {
        m_verdictPanel->showGrade(result.grade, result.errorQuestions);
        showVerdictPanel();
    }
    if (result.graded && !result.stored) {
        tell(result.notStoredMessage);
    }
}

// The session decides what the clock shows; render then shows or hides the label and starts or
// stops the timer.
void QuestionWindow::setClockShown(bool shown)
{
    m_session.setClockShown(shown);
    render();
}

// Each timeout asks the session for the new caption and whether time has run out; on time up the
// exam is graded after the message box is closed.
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

// The question text, then each choice on its own line after a fixed prefix for its number.
QString QuestionWindow::readableText() const
{
    static const QString numbers[] = {QStringLiteral("گزینه یک"), QStringLiteral("گزینه دو"),
                                      QStringLiteral("گزینه سه"), QStringLiteral("گزینه چهار")};
    QStringList lines{m_lblSoorateSoal->text()};
    // The choices are left out when there are no rows, since their labels then hold no question's
    // choices.
    for (int i = 0; i < 4 && m_adodcSoalat->recordCount() > 0; ++i) {
        lines.append(numbers[i] + QLatin1Char(' ') + m_lblG[i]->text());
    }
    return lines.join(QLatin1Char('\n'));
}

// Keys follow the right-to-left reading: Right and PageUp go back, Left and PageDown go forward.
// The function returns false for every key.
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
        // Up and Down cycle a highlighted box through 0 to 3 with wrap-around, from 0 up to 3 and
        // from 3 down to 0; they only colour the box and store no mark in the session.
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
        // 0 clears the mark: the session stores 0 and the boxes are whitened.
        m_session.mark(questionNumber(), 0);
        announceMark();
        break;
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
        // Keys 1 to 4 mark choices 0 to 3, exactly as clicking their boxes would.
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
        // The cancel button takes Esc; an open verdict panel closes first.
        if (m_verdictPanel->isVisibleTo(this)) {
            hideVerdictPanel();
        } else {
            // Clicking Back goes through closeWindow, so the close asks before abandoning an exam
            // with marks, as any other close does.
            button(Button::Back)->click();
        }
        break;
    default:
        break;
    }
    return false;
}

#include "questionwindow.moc"
