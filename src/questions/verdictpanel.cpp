/*
 * Builds and fills the framed panel that shows a graded exam's verdict: a large verdict word
 * coloured by pass or fail, a counts line, a caption, a grid of numbered buttons for the questions
 * counted as errors, and a close button. The constructor lays the controls out once and leaves the
 * panel hidden. Each showGrade call rewrites the texts and rebuilds the buttons, keeping the
 * button list and the question list in step so questionLink can find a button by its question.
 * Clicks leave the panel only as the questionRequested and closeRequested signals.
 */
#include "verdictpanel.h"

#include "questiontexts.h"
#include "ui/fonts.h"
#include "ui/palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Ten links a row: thirty errors take three rows.
constexpr int LinksPerRow = 10;

// A centred, wrapping text line that never takes keyboard focus, so tabbing moves only between the
// panel's buttons.
QLabel *makeLine(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}
} // namespace

VerdictPanel::VerdictPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VerdictPanel"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette colours = palette();
    // White with the fixed text colour; its buttons keep the theme's own colours.
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, palette::SystemText);
    setPalette(colours);
    // The controls are built after the palette is set, and the panel stays hidden until something
    // shows it.
    createControls();
    hide();
}

void VerdictPanel::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(8);
    m_verdictWord = makeLine(this, fonts::make("B Nazanin", 28, true));
    m_verdictWord->setObjectName(QStringLiteral("lblVerdictWord"));
    m_counts = makeLine(this, fonts::make("Tahoma", 12, true));
    m_counts->setObjectName(QStringLiteral("lblVerdictCounts"));
    m_linksCaption = makeLine(this, fonts::make("Tahoma", 10));
    m_links = new QWidget(this);
    m_linksGrid = new QGridLayout(m_links);
    m_linksGrid->setContentsMargins(0, 0, 0, 0);
    m_linksGrid->setSpacing(6);
    m_close = new QPushButton(questiontexts::verdictClose(), this);
    m_close->setObjectName(QStringLiteral("cmdVerdictClose"));
    m_close->setFont(fonts::make("Tahoma", 9));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &VerdictPanel::closeRequested);
    layout->addWidget(m_verdictWord);
    layout->addWidget(m_counts);
    layout->addWidget(m_linksCaption);
    layout->addWidget(m_links, 0, Qt::AlignHCenter);
    // The stretch takes any spare height, so the close button stays at the bottom however few rows
    // of links there are.
    layout->addStretch(1);
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
}

void VerdictPanel::clearLinks()
{
    // Deleting each button also takes it out of the grid. Both vectors are emptied here and
    // appended together below, so index i of one always matches index i of the other.
    qDeleteAll(m_linkButtons);
    m_linkButtons.clear();
    m_linkedQuestions.clear();
}

void VerdictPanel::showGrade(const azmoon::Grade &grade, const QVector<int> &errorQuestions)
{
    const bool passed = grade.passed;
    m_verdictWord->setText(grade.verdict);
    QPalette colours = m_verdictWord->palette();
    colours.setColor(QPalette::WindowText, passed ? palette::RightAnswer : palette::VerdictText);
    m_verdictWord->setPalette(colours);
    m_counts->setText(questiontexts::verdictCounts(grade.right, grade.wrong, grade.unanswered));
    m_linksCaption->setText(errorQuestions.isEmpty() ? questiontexts::verdictNoErrors()
                                                     : questiontexts::verdictLinksCaption());
    // The old links go before the new ones are added, so a second showGrade call replaces the
    // links rather than adding to them. A question number that appears twice in errorQuestions
    // gets a button each time.
    clearLinks();
    for (int question : errorQuestions) {
        auto *link = new QPushButton(QString::number(question), m_links);
        link->setObjectName(QStringLiteral("cmdWrongQuestion(%1)").arg(question));
        link->setFont(fonts::make("Tahoma", 10, true));
        link->setToolTip(questiontexts::questionLinkTip(question));
        link->setCursor(Qt::PointingHandCursor);
        link->setAutoDefault(false);
        link->setFixedSize(40, 30);
        // The question is captured by value, so each button reports its own number.
        connect(link, &QPushButton::clicked, this, [this, question] { Q_EMIT questionRequested(question); });
        const int index = int(m_linkButtons.size());
        // For example, the link at index 13 goes to row 1, column 3, and the columns run from the
        // right because the panel is right to left.
        m_linksGrid->addWidget(link, index / LinksPerRow, index % LinksPerRow);
        m_linkButtons.append(link);
        m_linkedQuestions.append(question);
    }
    // With no errors the empty grid is hidden and only the no-errors caption remains.
    m_links->setVisible(!errorQuestions.isEmpty());
}

QPushButton *VerdictPanel::questionLink(int question) const
{
    // Finds the question's position in the question list and returns the button at the same
    // position. A question with no link gives nullptr, and a repeated one gives its first button.
    const qsizetype index = m_linkedQuestions.indexOf(question);
    return index < 0 ? nullptr : m_linkButtons.at(index);
}
