/*
 * A QLabel that lays out and draws its own lines with QTextLayout, for plain, word-wrapped text
 * with no frame, indent, pixmap, buddy, selection or break characters; any other label falls back
 * on QLabel. linesFor caches one layout, keyed by text, font, width and direction. For each line
 * it records the bottom and, for right-to-left text, the width of its trailing spaces.
 * heightForWidth and paintEvent both read this cache, so asking for a height and then painting at
 * the same width lays the text out once.
 */
#include "textlineslabel.h"

#include <QPainter>
#include <QStyle>
#include <QtMath>

#include <algorithm>

namespace ui {

namespace {
// The spaces that end a line: the line's text runs on past its advance by them.
QString trailingSpaces(const QString &text, const QTextLine &line)
{
    // end is one past the line's last character; the scan back stops at textStart, so a line of
    // only spaces returns all of it.
    const int end = line.textStart() + line.textLength();
    int start = end;
    while (start > line.textStart() && text.at(start - 1).isSpace()) {
        --start;
    }
    return text.mid(start, end - start);
}
} // namespace

TextLinesLabel::~TextLinesLabel() = default;

void TextLinesLabel::setText(const QString &text)
{
    // Equal text returns early, skipping QLabel's relayout and the repaint.
    if (text == QLabel::text()) {
        return;
    }
    QLabel::setText(text);
    update();
}

int TextLinesLabel::heightForWidth(int width) const
{
    if (width < 0 || !drawsLinesItself()) {
        return QLabel::heightForWidth(width);
    }
    const QMargins margins = contentsMargins();
    const int extra = 2 * margin();
    // The given width includes the margins and is not taken below minimumWidth: width 200 with
    // margin 2 and no contents margins lays the lines out at 196.
    const int lineWidth = std::max(width, minimumWidth()) - extra - margins.left() - margins.right();
    const Lines &lines = linesFor(std::max(0, lineWidth));
    // drawsLinesItself requires non-empty text, so the layout has at least one line and bottoms is
    // never empty here.
    const int height = qCeil(lines.bottoms.last()) + extra + margins.top() + margins.bottom();
    return std::max(height, minimumHeight());
}

void TextLinesLabel::paintEvent(QPaintEvent *event)
{
    // A disabled label is left to QLabel's own drawing.
    if (!isEnabled() || !drawsLinesItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Lines &lines = linesFor(std::max(0, area.width()));
    // Lines below the box are not drawn: the last one drawn is the first to reach its bottom.
    qsizetype shown = 0;
    qreal width = 0;
    while (shown < lines.bottoms.size()) {
        width = std::max(width, lines.layout->lineAt(int(shown)).naturalTextWidth());
        // The line that crosses the bottom still counts and is drawn clipped: with bottoms 20, 41
        // and 62 and an area 40 high, shown ends at 2.
        if (lines.bottoms.at(shown++) >= area.height()) {
            break;
        }
    }
    const qreal height = lines.bottoms.at(shown - 1);
    // visualAlignment turns leading and trailing into left or right for the text's direction, so
    // the checks below test only left, right and centre.
    const Qt::Alignment align = QStyle::visualAlignment(lines.direction, alignment());
    // The block of shown lines is placed as a whole: an area 100 high, a block 41 high and
    // AlignVCenter give a top of 29.5.
    const qreal top = align & Qt::AlignBottom    ? area.height() - height
                      : align & Qt::AlignVCenter ? (area.height() - height) / 2
                                                 : 0;
    const qreal left = align & Qt::AlignRight     ? area.width() - width
                       : align & Qt::AlignHCenter ? (area.width() - width) / 2
                                                  : 0;
    const QRectF box(area);
    // The clip is set only when the block runs past the area.
    if (!box.contains(QRectF(box.x() + left, box.y() + top, width, height))) {
        painter.setClipRect(area, Qt::IntersectClip);
    }
    // The pen takes its brush from the foreground role but keeps the painter's pen width.
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    for (qsizetype i = 0; i < shown; ++i) {
        const QTextLine line = lines.layout->lineAt(int(i));
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (align & Qt::AlignRight) {
            // Right to left, the spaces that end a line come first on its left.
            x = area.width() - advance - lines.trailingSpaceWidths.at(i);
        } else if (align & Qt::AlignHCenter) {
            x = (area.width() - advance) / 2;
        }
        line.draw(&painter, QPointF(box.x() + x, box.y() + top));
    }
}

bool TextLinesLabel::drawsLinesItself() const
{
    // Tabs, line breaks and length variants are laid out by the label's own rules, and so are the
    // spaces that end the whole text.
    const QString &text = QLabel::text();
    const bool unusual = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\x9c' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return !unusual && wordWrap() && textFormat() == Qt::PlainText && !text.isEmpty() &&
           !text.back().isSpace() && frameWidth() == 0 && indent() <= 0 && pixmap().isNull() &&
           buddy() == nullptr &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

const TextLinesLabel::Lines &TextLinesLabel::linesFor(int width) const
{
    const QString &text = QLabel::text();
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // Any change in width, direction, text or font rebuilds the layout; otherwise the cached lines
    // are returned.
    if (m_lines.layout && m_lines.width == width && m_lines.direction == direction && m_lines.text == text &&
        m_lines.font == font()) {
        return m_lines;
    }
    m_lines =
        Lines{text, font(), width, direction, std::make_unique<QTextLayout>(text, font(), this), {}, {}};
    QTextLayout &layout = *m_lines.layout;
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft); // each line is placed when drawn
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(layout.font());
    const qreal leading = metrics.leading();
    // Lines start on whole pixels, a leading apart.
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = qCeil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        m_lines.bottoms.append(height);
        // Only right-to-left lines measure their trailing spaces; paintEvent subtracts that width
        // when it right-aligns a line.
        m_lines.trailingSpaceWidths.append(
            direction == Qt::RightToLeft ? metrics.horizontalAdvance(trailingSpaces(text, line)) : 0);
    }
    layout.endLayout();
    return m_lines;
}

} // namespace ui
