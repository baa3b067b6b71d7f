/*
 * Builds and runs the training window, which pages through one topic's rows. Controls are created
 * bottom to top, and a data control binds the title label and page text to each row's columns.
 * Buttons and keys move the data control. Each move first reapplies the title-hiding rule
 * (willMove), then showPage updates the counter, picture, mode layout and screen-reader names
 * (moveComplete). Geometry is kept in twips in m_layout: resizes recentre it, the mode rule
 * repositions it, and placeControls copies it onto the widgets. pageFits checks the page on show
 * for clipped or covered text.
 */
#include "trainingwindow.h"

#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/questions.h"
#include "trainingtexts.h"
#include "ui/accessibility.h"
#include "ui/childwindowhost.h"
#include "ui/fonts.h"
#include "ui/keypreview.h"
#include "ui/messagebox.h"
#include "ui/pagescroller.h"
#include "ui/palette.h"
#include "ui/picture.h"
#include "ui/roundedframe.h"
#include "ui/texts.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

Q_LOGGING_CATEGORY(lcTraining, "zelvar.training")

namespace {
const QColor WindowColour = palette::WindowBackground;

// Paints the widget's background role (and for a text box its text area) in the colour, and its
// text in the colour the design's system text has on it; the other roles keep the system colours,
// so a check box's box and the picture box stay in the window background colour of the system.
void setBackground(QWidget *widget, const QColor &background)
{
    // Only the widget's own background role is recoloured, so other roles keep the system colours.
    QPalette colours = widget->palette();
    palette::fixColours(colours, widget->backgroundRole(), background, palette::SystemText);
    // A text edit paints its text area with Base, so Base and the text colour must be set as well
    // for it to match.
    if (qobject_cast<QTextEdit *>(widget)) {
        colours.setColor(QPalette::Base, background);
        colours.setColor(QPalette::Active, QPalette::Text, palette::SystemText);
        colours.setColor(QPalette::Inactive, QPalette::Text, palette::SystemText);
    }
    widget->setPalette(colours);
    // Without auto fill the widget wouldn't paint its background role, and the colour set above
    // would not show.
    widget->setAutoFillBackground(true);
}

// Screen readers meet the page's picture as a picture, named by what it shows.
QAccessibleInterface *pictureAccessible(const QString &className, QObject *object)
{
    // Qt passes the class name with its namespace. Returning null for any other class lets Qt fall
    // back to its other factories.
    if (className == QLatin1String("training::PictureBox") && object && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    }
    return nullptr;
}

void setTextAlignment(QTextEdit *edit, Qt::Alignment alignment)
{
    // The document's default option is copied and changed so its other settings are kept, and the
    // direction stays right to left whatever the alignment.
    QTextOption option = edit->document()->defaultTextOption();
    option.setAlignment(alignment);
    option.setTextDirection(Qt::RightToLeft);
    edit->document()->setDefaultTextOption(option);
}
} // namespace

namespace training {

// Each control is centred as (w - width) / 2. With w = 14355 and the text box 13425 wide, its left
// is 465, and the picture sits 150 twips right of that. For the buttons, the centre slot is (14355
// - 1755) / 2 = 6300, and each index steps 1795 to the left. So button 0 lands at 9890 on the
// right and button 4 at 2710 on the left.
void applyResizeRule(TrainingLayout &layout, float outerWidth)
{
    const float w = outerWidth;
    layout.lblOnvan.left = (w - layout.lblOnvan.width) / 2;
    layout.chkNamayesheOnvaneTablo.left = (w - layout.chkNamayesheOnvaneTablo.width) / 2;
    layout.lblRecordCount.left = (w - layout.lblRecordCount.width) / 2;
    layout.txtMatn.left = (w - layout.txtMatn.width) / 2;
    layout.picAmoozesh.left = layout.txtMatn.left + 150;
    layout.shape.left = (w - layout.shape.width) / 2;
    for (int i = 0; i < int(layout.cmd.size()); ++i) {
        layout.cmd[i].left = float(2 - i) * (layout.cmd[i].width + 40) + (w - layout.cmd[0].width) / 2;
    }
}

void applyModeGeometry(TrainingLayout &layout, bool tablohaMode, float outerWidth)
{
    // For signs, the picture is centred on the window and the text box becomes a low 1000-twip
    // strip 7000 below the title's top (150 + 7000 = 7150), under the sign. Lessons restore the
    // design top and height, and put the picture back beside the text box's left edge.
    if (tablohaMode) {
        layout.picAmoozesh.left = (outerWidth - layout.picAmoozesh.width) / 2;
        layout.txtMatn.top = layout.lblOnvan.top + 7000;
        layout.txtMatn.height = 1000;
    } else {
        layout.picAmoozesh.left = layout.txtMatn.left + 150;
        layout.txtMatn.top = 1020;
        layout.txtMatn.height = 7500;
    }
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // The static runs its lambda once, so the factory is installed on the first PictureBox only.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&pictureAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setFocusPolicy(Qt::StrongFocus);
}

bool PictureBox::load(const QString &path)
{
    // The pixmap is built for the box's size at this moment. The box has no resize handling, so
    // the box must be placed before a picture is loaded.
    m_picture = loadPicture(path, size(), devicePixelRatioF());
    update();
    return hasPicture();
}

void PictureBox::clear()
{
    m_picture = QPixmap();
    update();
}

QRect PictureBox::pictureRect() const
{
    if (m_picture.isNull()) {
        return {};
    }
    // The device-independent size is used so that centring is in logical pixels. A 200x400 picture
    // in a 273x469 box starts at (36, 34).
    const QSize size = m_picture.deviceIndependentSize().toSize();
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    const QRect target = pictureRect();
    // Only the picture's own rectangle is filled. The box doesn't auto-fill, so the rest stays
    // transparent over the page text.
    painter.fillRect(target, palette().color(QPalette::Base));
    painter.drawPixmap(target, m_picture);
    if (hasFocus()) {
        ui::drawFocusMark(this, painter);
    }
}

} // namespace training

// Controls must exist before the data control binds to them, and the window is sized before load()
// hands it to the host.
TrainingWindow::TrainingWindow(ChildWindowHost &host) : m_host(host)
{
    setObjectName(QStringLiteral("frmAmoozesh"));
    setWindowTitle(trainingtexts::lessonCaption());
    setLayoutDirection(Qt::RightToLeft);
    setBackground(this, WindowColour);
    createControls();
    createDataControl();
    // The design size, for when the learner restores the maximised window.
    resize(twips::toPixels(14355, logicalDpiX()), twips::toPixels(10530, logicalDpiY()));
    load();
}

TrainingWindow::~TrainingWindow() = default;

void TrainingWindow::createControls()
{
    // Created from the bottom of the pile up: the picture lies on top of the page text.
    createTextBox();
    createLabels();
    m_shape = new RoundedFrame(this);
    m_shape->setObjectName(QStringLiteral("Shape"));
    createButtons();

    // Hidden until a topic in sign mode shows it. Ticking it hides the page text at once, through
    // applyTitleHidingRule.
    m_chkNamayesheOnvaneTablo = new QCheckBox(trainingtexts::hideSignTitles(), this);
    m_chkNamayesheOnvaneTablo->setObjectName(QStringLiteral("chkNamayesheOnvaneTablo"));
    m_chkNamayesheOnvaneTablo->setFont(fonts::make("Tahoma", 8.25));
    m_chkNamayesheOnvaneTablo->setLayoutDirection(Qt::LeftToRight);
    setBackground(m_chkNamayesheOnvaneTablo, WindowColour);
    m_chkNamayesheOnvaneTablo->hide();
    connect(m_chkNamayesheOnvaneTablo, &QCheckBox::clicked, this, &TrainingWindow::applyTitleHidingRule);

    m_picAmoozesh = new training::PictureBox(this);
    m_picAmoozesh->setObjectName(QStringLiteral("picAmoozesh"));

    setFocusOrder();
    placeControls();
    // The key preview sees each key before the focused control. onKeyDown returns true only for
    // keys it consumes.
    new KeyPreview(this, [this](QKeyEvent *event) { return onKeyDown(event); });
}

void TrainingWindow::createTextBox()
{
    m_txtMatn = new QTextEdit(this);
    m_txtMatn->setObjectName(QStringLiteral("txtMatn"));
    m_txtMatn->setReadOnly(true);
    m_txtMatn->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtMatn->setFocusPolicy(Qt::StrongFocus);
    m_txtMatn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtMatn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtMatn->setFont(fonts::make("B Nazanin", 15.75, true));
    setBackground(m_txtMatn, WindowColour);
    // The viewport paints no background of its own, so the text box's own fill shows behind the
    // text.
    m_txtMatn->viewport()->setAutoFillBackground(false);
    m_txtMatn->setFrameShape(QFrame::Box);
    m_txtMatn->setFrameShadow(QFrame::Plain);
    m_txtMatn->setLineWidth(1);
    setTextAlignment(m_txtMatn, Qt::AlignRight | Qt::AlignAbsolute);
    // Placeholder text until the data control writes the bound Matn column into plainText.
    m_txtMatn->setPlainText(QStringLiteral("Text1"));
    m_txtMatn->setAccessibleName(trainingtexts::pageTextName());
}

void TrainingWindow::createLabels()
{
    // Every caption label gets the same box frame, centred text and caption colours.
    const auto makeLabel = [this](const char *name, const QFont &font) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, palette::CaptionBackground);
        palette.setColor(QPalette::WindowText, palette::CaptionText);
        label->setPalette(palette);
        return label;
    };
    m_lblRecordCount = makeLabel("lblRecordCount", fonts::make("B Nazanin", 18, true));
    m_lblOnvan = makeLabel("lblOnvan", fonts::make("B Nazanin", 21.75, true));
    // The title may wrap, and pageFits reports it when the wrapped text is taller than the label.
    m_lblOnvan->setWordWrap(true);
}

void TrainingWindow::createButtons()
{
    // The caption order must match the indexes handled in onCommand: 0 first, 1 previous, 2 back,
    // 3 next, 4 last.
    const std::array<QString, 5> captions = {texts::firstButton(), texts::previousButton(),
                                             texts::backButton(), texts::nextButton(), texts::lastButton()};
    for (int i = 0; i < int(m_cmd.size()); ++i) {
        auto *button = new ui::FlatButton(captions[i], this);
        button->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        button->setFont(fonts::make("Tahoma", 8.25));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoDefault(true); // Enter presses a focused button
        setBackground(button, palette::Button);
        // i is captured by value, so each button sends its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { onCommand(i); });
        m_cmd[i] = button;
    }
}

// Shared by setFocusOrder and takeFocus, so the tab chain and the fallback focus follow one order.
std::array<QWidget *, 8> TrainingWindow::focusOrder() const
{
    return {m_chkNamayesheOnvaneTablo,
            m_cmd[0],
            m_cmd[1],
            m_cmd[2],
            m_cmd[3],
            m_cmd[4],
            m_txtMatn,
            m_picAmoozesh};
}

void TrainingWindow::setFocusOrder()
{
    const auto order = focusOrder();
    // Chains neighbours pairwise: the check box to cmd[0], cmd[0] to cmd[1], and so on to the
    // picture.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    for (QLabel *label : {m_lblOnvan, m_lblRecordCount}) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    m_shape->setFocusPolicy(Qt::NoFocus);
}

void TrainingWindow::takeFocus()
{
    // Keeps the last focused child if it can still take focus. Otherwise it takes the first
    // visible, enabled control of the order; in lesson mode the check box is hidden, so that is
    // cmd[0].
    QWidget *target = focusWidget();
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) {
        target = nullptr;
        for (QWidget *widget : focusOrder()) {
            if (widget->isVisibleTo(this) && widget->isEnabled()) {
                target = widget;
                break;
            }
        }
    }
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void TrainingWindow::createDataControl()
{
    m_data = new store::DataControl(this);
    m_data->setObjectName(QStringLiteral("AdodcAmoozesh"));
    m_data->setCommandType(store::DataControl::CommandType::Unknown);
    m_data->bind(m_lblOnvan, "text", QStringLiteral("Onvan"));
    m_data->bind(m_txtMatn, "plainText", QStringLiteral("Matn"));
    // Before each move, the check box's rule is reapplied. This undoes an F1 reveal, so every new
    // page starts hidden or shown as the box says.
    connect(m_data, &store::DataControl::willMove, this, &TrainingWindow::applyTitleHidingRule);
    // After each move the page's counter, picture, layout and names are refreshed.
    connect(m_data, &store::DataControl::moveComplete, this, &TrainingWindow::showPage);
}

void TrainingWindow::load()
{
    // Larger fonts make the page larger than the frame: it scrolls rather than falling off.
    m_subWindow = m_host.addChildWindow(new ui::PageScroller(this));
    // The mode layout is reapplied whenever the sub-window becomes active.
    connect(m_subWindow, &QMdiSubWindow::windowStateChanged, this, &TrainingWindow::onSubWindowStateChanged);
    m_host.reportChildOpen(ChildWindowHost::Child::Training, true);
    // The host is told the window is open and hides its background picture; unload reverses both.
    m_host.hideBackgroundPicture();
}

void TrainingWindow::showTopic(qint16 topicCode, int page)
{
    // Same code rule as showAmoozesh: above 106 is sign mode.
    m_tablohaMode = topicCode > 106;
    setWindowTitle(m_tablohaMode ? trainingtexts::signsCaption() : trainingtexts::lessonCaption());

    m_subWindow->showMaximized();
    m_host.activateChildWindow(m_subWindow);
    takeFocus();

    m_data->setConnectionString(store::connectionString());
    m_data->setRecordSource(store::topicPagesSource(topicCode - 100));
    // A failed read is logged and shown, but the method goes on, so the mode and check box are
    // still set.
    if (!m_data->refresh()) {
        qCWarning(lcTraining) << "topic" << topicCode << "not read:" << m_data->errorText();
        MessageBox::show(this, MessageBox::Icon::Critical, MessageBox::programTitle(),
                         trainingtexts::pagesNotRead());
    }

    m_chkNamayesheOnvaneTablo->setVisible(m_tablohaMode);
    // With the default page 0, the window stays on whatever row the refresh left current.
    if (page > 0) {
        moveToPage(page);
    }
}

void TrainingWindow::moveToPage(int page)
{
    const QStringList columns = m_data->columns();
    int column = -1;
    for (int i = 0; i < columns.size(); ++i) {
        // The column is matched without regard to case. If several match, the last one wins.
        if (columns.at(i).compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
            column = i;
        }
    }
    // This is a linear search for the first row with that page number. Positions are one-based:
    // pages 1, 2, 5 and page 5 give row 2, position 3. With no page column or no match, nothing
    // moves.
    for (int row = 0; column >= 0 && row < m_data->recordCount(); ++row) {
        if (m_data->valueAt(row, column).toInt() == page) {
            m_data->moveToPosition(row + 1);
            return;
        }
    }
}

void TrainingWindow::unload()
{
    // The flag makes unload run once, so a repeated close cannot report the window closed twice.
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    m_host.reportChildOpen(ChildWindowHost::Child::Training, false);
    // The background picture comes back only if the questions window isn't also open.
    m_host.showBackgroundPictureUnless(m_host.isChildOpen(ChildWindowHost::Child::Questions));
}

void TrainingWindow::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}

void TrainingWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the outer width read next reflects the new size.
    QWidget::resizeEvent(event);
    training::applyResizeRule(m_layout, twips::outerWidth(this));
    placeControls();
}

void TrainingWindow::placeControls()
{
    twips::place(m_picAmoozesh, m_layout.picAmoozesh);
    for (int i = 0; i < int(m_cmd.size()); ++i) {
        twips::place(m_cmd[i], m_layout.cmd[i]);
    }
    twips::place(m_chkNamayesheOnvaneTablo, m_layout.chkNamayesheOnvaneTablo);
    twips::place(m_txtMatn, m_layout.txtMatn);
    twips::place(m_shape, m_layout.shape);
    twips::place(m_lblRecordCount, m_layout.lblRecordCount);
    twips::place(m_lblOnvan, m_layout.lblOnvan);
}

void TrainingWindow::onSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    // Reacts only to a change into the active state, not to other state changes while already
    // active.
    if (!oldState.testFlag(Qt::WindowActive) && newState.testFlag(Qt::WindowActive)) {
        applyModeLayout();
    }
}

void TrainingWindow::showPage()
{
    m_lblRecordCount->setText(trainingtexts::pageCounter(m_data->absolutePosition(), m_data->recordCount()));
    // With no rows the bound title would be stale or empty, so it is replaced by the no-pages
    // text.
    if (m_data->recordCount() == 0) {
        m_lblOnvan->setText(trainingtexts::noPages());
    }
    // Order matters: applyModeLayout may show the text box, and nameControls then reads that
    // visibility.
    showPicture();
    applyModeLayout();
    nameControls();
}

void TrainingWindow::nameControls()
{
    // Visibility is judged relative to the window, so the name is right even while the window
    // itself is hidden.
    const bool signNameShown = m_txtMatn->isVisibleTo(this);
    if (!m_tablohaMode) {
        m_picAmoozesh->setAccessibleName(m_lblOnvan->text());
    } else {
        // simplified() joins a multi-line sign name into one spoken phrase.
        m_picAmoozesh->setAccessibleName(signNameShown ? m_txtMatn->toPlainText().simplified()
                                                       : trainingtexts::hiddenSignPictureName());
    }
}

QString TrainingWindow::readableText() const
{
    if (!m_tablohaMode) {
        return m_lblOnvan->text() + QLatin1Char('\n') + m_txtMatn->toPlainText();
    }
    return m_txtMatn->isVisibleTo(this) ? m_txtMatn->toPlainText() : m_lblOnvan->text();
}

void TrainingWindow::showPicture()
{
    // A row with a null Image column has no picture, and the box is cleared and hidden.
    const QVariant image = m_data->value(QStringLiteral("Image"));
    if (image.isNull()) {
        m_picAmoozesh->clear();
        m_picAmoozesh->hide();
        return;
    }
    // A name that is not a bare file name, or a file that is missing or no picture, leaves the
    // page without a picture.
    const QString path = store::resolvePicturePath(store::getSystemFolder(), image.toString());
    // An empty path means the name was refused, and a false load means the file gave no picture.
    // Both hide the box as for no image.
    if (path.isEmpty() || !m_picAmoozesh->load(path)) {
        qCWarning(lcTraining) << "page picture not shown:" << image.toString();
        m_picAmoozesh->clear();
        m_picAmoozesh->hide();
        return;
    }
    m_picAmoozesh->show();
}

void TrainingWindow::applyModeLayout()
{
    training::applyModeGeometry(m_layout, m_tablohaMode, twips::outerWidth(this));
    // The font is copied from the text box so its family and weight are kept. Only the point size
    // changes: 28 for a sign's name, 16 for lesson text.
    QFont font = m_txtMatn->font();
    font.setPointSizeF(m_tablohaMode ? 28 : 16);
    m_txtMatn->setFont(font);
    setTextAlignment(m_txtMatn, m_tablohaMode ? Qt::AlignHCenter : Qt::AlignRight | Qt::AlignAbsolute);
    m_txtMatn->setFrameShape(m_tablohaMode ? QFrame::NoFrame : QFrame::Box);
    // A sign's name is one large line in a low box, just under the sign: it stands on the box's
    // bottom, clear of the picture above it.
    QTextDocument *document = m_txtMatn->document();
    // With no margin in sign mode, the bottom-aligned name sits right on the strip's edge.
    document->setDocumentMargin(m_tablohaMode ? 0 : 4);
    // Lessons always show their text. In sign mode the text box keeps the visibility the check box
    // rule gave it.
    if (!m_tablohaMode) {
        m_txtMatn->show();
    }
    // The widgets are placed first, so the viewport height measured below is the new one.
    placeControls();
    if (m_tablohaMode) {
        // The top margin is zeroed first so the document's height is measured without the old
        // offset. It is then set to the gap left over. A 60 px viewport with a 45 px document gets
        // a 15 px margin, and a taller document gets 0.
        QTextFrameFormat format = document->rootFrame()->frameFormat();
        format.setTopMargin(0);
        document->rootFrame()->setFrameFormat(format);
        format.setTopMargin(qMax(0.0, m_txtMatn->viewport()->height() - document->size().height()));
        document->rootFrame()->setFrameFormat(format);
    }
}

void TrainingWindow::applyTitleHidingRule()
{
    // Only a fully unchecked box shows the text; any other state hides it.
    m_txtMatn->setVisible(m_chkNamayesheOnvaneTablo->checkState() == Qt::Unchecked);
    nameControls();
}

void TrainingWindow::onCommand(int index)
{
    switch (index) {
    case 0:
        m_data->moveFirst();
        break;
    case 1:
        m_data->movePreviousWithinRows();
        break;
    case 2:
        // Closing through the sub-window lets it delete the window. The plain close() is only for
        // a window that has no sub-window.
        if (m_subWindow) {
            m_subWindow->close();
        } else {
            close();
        }
        break;
    case 3:
        m_data->moveNextWithinRows();
        break;
    case 4:
        m_data->moveLast();
        break;
    default:
        break;
    }
}

bool TrainingWindow::onKeyDown(QKeyEvent *event)
{
    // The keys go on to the focused control afterwards, except Esc, which presses the cancel
    // button and so closes the window.
    switch (event->key()) {
    case Qt::Key_Home:
        m_data->moveFirst();
        break;
    case Qt::Key_End:
        m_data->moveLast();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Right:
        m_data->movePreviousWithinRows();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Left:
        m_data->moveNextWithinRows();
        break;
    // F1 reveals a hidden sign name only until the next move, because willMove reapplies the check
    // box rule.
    case Qt::Key_F1:
        m_txtMatn->show();
        nameControls();
        break;
    case Qt::Key_Escape:
        // Esc goes through the back button's click, so it closes exactly as pressing that button
        // does.
        m_cmd[2]->click();
        return true;
    default:
        break;
    }
    return false;
}

bool TrainingWindow::pageFits(QString *problem) const
{
    QStringList problems;
    const QRect client = rect();
    // heightForWidth gives the height the wrapped title needs at the label's current width.
    if (m_lblOnvan->heightForWidth(m_lblOnvan->width()) > m_lblOnvan->height()) {
        problems << QStringLiteral("title cut");
    }
    // The picture's drawn rectangle in window coordinates, or empty when no picture shows, which
    // skips the overlap test.
    const QRect picture = m_picAmoozesh->isVisibleTo(this) && m_picAmoozesh->hasPicture()
                              ? QRect(m_picAmoozesh->mapTo(this, m_picAmoozesh->pictureRect().topLeft()),
                                      m_picAmoozesh->pictureRect().size())
                              : QRect();
    if (m_txtMatn->isVisibleTo(this)) {
        const QWidget *viewport = m_txtMatn->viewport();
        const QTextDocument *document = m_txtMatn->document();
        if (document->size().height() > viewport->height()) {
            problems << QStringLiteral("text cut (needs %1 px, has %2)")
                            .arg(qCeil(document->size().height()))
                            .arg(viewport->height());
        }
        if (!client.contains(m_txtMatn->geometry())) {
            problems << QStringLiteral("text box reaches outside the window");
        }
        // Each line of the text where it is drawn, against the picture that lies on the text box.
        for (QTextBlock block = document->begin(); block.isValid() && !picture.isEmpty();
             block = block.next()) {
            // Each line's rectangle is offset by its block's origin and mapped from the viewport.
            // The scroll bars are off, so there is no scroll offset to add.
            const QPointF blockOrigin = document->documentLayout()->blockBoundingRect(block).topLeft();
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QRectF line = layout->lineAt(i).naturalTextRect().translated(blockOrigin);
                const QRect onWindow(viewport->mapTo(this, line.topLeft().toPoint()), line.size().toSize());
                if (onWindow.intersects(picture)) {
                    problems << QStringLiteral("text under the picture");
                    // The break leaves only this block's lines. Later blocks may add the same
                    // text, which removeDuplicates then drops.
                    break;
                }
            }
        }
    }
    if (problem) {
        problems.removeDuplicates();
        *problem = problems.join(QStringLiteral("; "));
    }
    // True only when no check added a problem.
    return problems.isEmpty();
}
