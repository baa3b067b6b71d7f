#include "pagescroller.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

PageScroller::PageScroller(QWidget *page) : PageScroller(page, page->size()) {}

PageScroller::PageScroller(QWidget *page, const QSize &minimumPageSize)
{
    setObjectName(page->objectName() + QStringLiteral("Scroller"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(page->layoutDirection());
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
