/*
 * Shows an explanation's plain text and, when it has a page, a flat underlined button under it.
 * setExplanation keeps the whole explanation and shows or hides each part to match. Pressing the
 * button emits pageRequested with the kept topic and page. The panel starts hidden, and showing it
 * is left to its owner.
 */
#include "explanationpanel.h"

#include "questiontexts.h"
#include "ui/fonts.h"
#include "ui/palette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExplanationPanel::ExplanationPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ExplanationPanel"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette::ExplanationBackground);
    colours.setColor(QPalette::WindowText, palette::SystemText);
    setPalette(colours);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblTozih"));
    m_text->setFont(fonts::make("Tahoma", 10));
    m_text->setWordWrap(true);
    // Plain text, so any markup in an explanation is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    // AlignAbsolute keeps right meaning the physical right edge, since right to left would
    // otherwise swap AlignRight.
    m_text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    // Neither the text nor the link takes keyboard focus, so focus stays where it was.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_pageLink = new QPushButton(this);
    m_pageLink->setObjectName(QStringLiteral("cmdTozihPage"));
    m_pageLink->setFont(fonts::make("Tahoma", 9, true));
    m_pageLink->setFlat(true);
    m_pageLink->setCursor(Qt::PointingHandCursor);
    m_pageLink->setFocusPolicy(Qt::NoFocus);
    m_pageLink->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background-color: %2; text-decoration: underline; "
                       "border: none; text-align: right; padding: 0px; }")
            .arg(palette::css(palette::ChoiceText), palette::css(palette::ExplanationBackground)));
    connect(m_pageLink, &QPushButton::clicked, this, &ExplanationPanel::openPage);
    layout->addWidget(m_text);
    layout->addWidget(m_pageLink, 0, Qt::AlignRight | Qt::AlignAbsolute);
    // The panel stays hidden until its owner shows it, whatever explanation it holds.
    hide();
}

void ExplanationPanel::setExplanation(const store::Explanation &explanation)
{
    m_explanation = explanation;
    m_text->setText(explanation.text);
    // Empty text hides the label instead of leaving a blank line above the link.
    m_text->setVisible(!explanation.text.isEmpty());
    m_pageLink->setText(explanation.hasPage() ? questiontexts::pageLink(explanation.topic, explanation.page)
                                              : QString());
    m_pageLink->setVisible(explanation.hasPage());
}

void ExplanationPanel::openPage()
{
    // The button is already hidden when there is no page, but the kept explanation is checked
    // again before anything is emitted.
    if (m_explanation.hasPage()) {
        Q_EMIT pageRequested(m_explanation.topic, m_explanation.page);
    }
}
