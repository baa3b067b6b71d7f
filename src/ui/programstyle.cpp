/*
 * Installs a proxy of the platform style that changes only the two tool bar extension icons. For
 * those, standardIcon does not ask the base style at once; it returns an icon whose engine asks
 * the first time the icon is measured or drawn. The source and the made icon sit in shared state,
 * so all clones made from QIcon copies build it at most once between them.
 */
#include "programstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

namespace {
// An icon that is made by its source the first time it is measured or drawn. Its copies share
// the made icon.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> source)
        : m_state(std::make_shared<State>(State{std::move(source), std::nullopt}))
    {}

    QIconEngine *clone() const override { return new DeferredIconEngine(m_state); }
    QString key() const override { return QStringLiteral("zelvar-deferred-icon"); }
    // Reports false without running the source, so a null check never triggers the load.
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    struct State
    {
        std::function<QIcon()> source;
        std::optional<QIcon> made;
    };

    // A clone takes the same state as its original, so the source runs at most once for every
    // copy.
    explicit DeferredIconEngine(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // Every override goes through here: the first call runs the source and keeps its result, and
    // later calls return the kept icon.
    const QIcon &icon()
    {
        if (!m_state->made) {
            m_state->made = m_state->source();
        }
        return *m_state->made;
    }

    std::shared_ptr<State> m_state;
};

class ProgramStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (standardIcon != SP_ToolBarHorizontalExtensionButton &&
            standardIcon != SP_ToolBarVerticalExtensionButton) {
            return QProxyStyle::standardIcon(standardIcon, option, widget);
        }
        // The option is the caller's for this call only; the arrow's direction is the widget's.
        const QPointer<const QStyle> base(baseStyle());
        const QPointer<const QWidget> owner(widget);
        // The lambda captures guarded pointers and the enum but not the option. A widget destroyed
        // before the first draw leaves the base style asked without one, and a destroyed base
        // style gives an empty icon.
        return QIcon(new DeferredIconEngine([base, owner, standardIcon] {
            return base ? base->standardIcon(standardIcon, nullptr, owner) : QIcon();
        }));
    }
};
} // namespace

void installProgramStyle()
{
    QApplication::setStyle(new ProgramStyle);
}

} // namespace ui
