#include "pagescroller.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace ui {

PageScroller::PageScroller(QWidget *page) : PageScroller(page, page->size()) {}

PageScroller::PageScroller(QWidget *page, const QSize &minimumPageSize)
{
    setObjectName(page->objectName() + QStringLiteral("Scroller"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The scrolling itself runs left to right: Qt brings a control into view (Tab, ensureVisible)
    // by left-to-right offsets, which a right-to-left scroll area turns into the wrong side of the
    // page. The page keeps its own direction, and a right-to-left page shows its right edge, where
    // its lines start.
    page->setLayoutDirection(page->layoutDirection());
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(1, 1);
    const QSize designSize = page->size();
    page->setMinimumSize(minimumPageSize);
    setWidgetResizable(true);
    setWidget(page);
    resize(designSize);
    setWindowTitle(page->windowTitle());
    if (page->testAttribute(Qt::WA_SetWindowIcon)) {
        setWindowIcon(page->windowIcon());
    }
    page->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PageScroller::keepLineStartsInView);
}

void PageScroller::keepLineStartsInView(int, int maximum)
{
    // Until the learner scrolls away from it, a right-to-left page stays at its right edge as it
    // grows or shrinks.
    QScrollBar *bar = horizontalScrollBar();
    if (widget() && widget()->isRightToLeft() && bar->value() == m_rightEdge) {
        bar->setValue(maximum);
    }
    m_rightEdge = maximum;
}

QWidget *PageScroller::pageOf(QWidget *frameContent)
{
    auto *scroller = qobject_cast<PageScroller *>(frameContent);
    return scroller ? scroller->page() : frameContent;
}

bool PageScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::WindowTitleChange) {
            setWindowTitle(widget()->windowTitle());
        } else if (event->type() == QEvent::WindowIconChange) {
            setWindowIcon(widget()->windowIcon());
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void PageScroller::closeEvent(QCloseEvent *event)
{
    event->setAccepted(!widget() || widget()->close());
}

void PageScroller::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

} // namespace ui
