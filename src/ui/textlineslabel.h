#pragma once

#include <QLabel>
#include <QTextLayout>

#include <memory>

namespace ui {

// A word-wrapped plain-text label that breaks its text into lines once for a given text, font
// and width. The window measures the question and the choices to fit them and then paints them:
// a plain label shapes and breaks the whole text again for each. The lines are placed and drawn
// as the label's own painting places them, so the label looks the same; anything it does not
// handle this way (a disabled label, tabs, line breaks, a frame) it leaves to the label.
class TextLinesLabel : public QLabel
{
    Q_OBJECT
    // The label's own property, so that a text bound by name is set through setText() below.
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    using QLabel::QLabel;
    ~TextLinesLabel() override;

    // A new text repaints the whole label. The letters at the ends of a line reach into the side
    // margins, which a plain label leaves as they were when its text changes: the last letters of
    // the text before would stay on the screen there.
    void setText(const QString &text);

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Lines
    {
        QString text;
        QFont font;
        int width = -1;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        std::unique_ptr<QTextLayout> layout;
        // Where each line ends, from the top of the text.
        QVector<qreal> bottoms;
        QVector<qreal> trailingSpaceWidths;
    };

    bool drawsLinesItself() const;
    // The text broken into lines of the given width, made again only when the text, the font, the
    // width or the direction has changed.
    const Lines &linesFor(int width) const;

    mutable Lines m_lines;
};

} // namespace ui
