#pragma once

#include <QScrollArea>

namespace ui {

// Holds a child window's page in its frame. The page keeps its controls where the twips layout
// puts them, at the logical dpi the fonts are drawn at, and never gets smaller than its design
// size: when larger fonts (or a smaller screen) make that size more than the frame has room for,
// scroll bars reach the rest and Tab brings each control into view, instead of controls falling
// off the screen or text being cut. At the design size or larger nothing scrolls and the page
// fills the frame, exactly as without it.
//
// The frame sees the page's title and icon, and closing the frame closes the page first.
class PageScroller : public QScrollArea
{
    Q_OBJECT

public:
    // Takes the page at its design size (its current size).
    explicit PageScroller(QWidget *page);
    // Takes the page at its current size, never letting it get smaller than the given one (an
    // empty size: as small as the frame).
    PageScroller(QWidget *page, const QSize &minimumPageSize);

    QWidget *page() const { return widget(); }
    // The page a frame holds: the page of a scroller, otherwise the widget itself.
    static QWidget *pageOf(QWidget *frameContent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The keys belong to the page (Page Up and Down move through its content), not to scrolling.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepLineStartsInView(int minimum, int maximum);

    int m_rightEdge = 0; // the horizontal scroll position that shows the page's right edge
};

} // namespace ui
