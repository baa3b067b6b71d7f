#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>

#include <fontconfig/fontconfig.h>

#include <future>
#include <iterator>
#include <mutex>

namespace fonts {

namespace {
// Substitutions are read by every font lookup without a lock: they are made on the application's
// thread before any other thread looks a font up.
void registerSubstitutions()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    QFont::insertSubstitution(QStringLiteral("B Nazanin"), QStringLiteral("Noto Naskh Arabic"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Vazirmatn"));
}

// The Naskh face is registered when a window first asks for it: the main window needs only the
// face of its menus to show itself.
void registerMenuFaces()
{
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

struct Preparation
{
    std::shared_future<void> configuration; // the system's font configuration, read
    std::once_flag registered;
    std::future<void> lookups;
};

Preparation &preparation()
{
    static Preparation instance;
    return instance;
}

// The font system reads its configuration once per process; when it has been started early, the
// registration waits for it instead of reading it a second time beside it.
void registerAfterConfiguration()
{
    Preparation &state = preparation();
    if (state.configuration.valid()) {
        state.configuration.wait();
    }
    registerMenuFaces();
}
} // namespace

void startFontSystem()
{
    Preparation &state = preparation();
    if (!state.configuration.valid()) {
        state.configuration = std::async(std::launch::async, [] { FcInit(); }).share();
    }
}

void prepareInBackground()
{
    registerSubstitutions();
    Preparation &state = preparation();
    if (state.lookups.valid()) {
        return;
    }
    state.lookups = std::async(std::launch::async, [&state] {
        std::call_once(state.registered, registerAfterConfiguration);
        // The first lookup of a face for Persian text reads the system's font list and searches
        // it for stand-ins; the font system keeps both for every thread, so the menu bar finds
        // them ready. The menu bar also measures its line spacing, in the face for text of no
        // particular script: a search of its own.
        const QFontMetricsF menuText(make("Tahoma", 9));
        menuText.horizontalAdvance(QStringLiteral("     آزمون       "));
        menuText.leading();
    });
}

void install()
{
    registerSubstitutions();
    Preparation &state = preparation();
    std::call_once(state.registered, registerAfterConfiguration);
    if (state.lookups.valid()) {
        state.lookups.wait();
    }
}

static void installNaskh()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    for (const char *file : {":/fonts/NotoNaskhArabic-Regular.ttf", ":/fonts/NotoNaskhArabic-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

QFont make(const char *family, qreal pointSize, bool bold)
{
    if (qstrcmp(family, "B Nazanin") == 0) {
        installNaskh();
    }
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

namespace {
// The program's icon drawn at six sizes. A picture is read only when a size is first drawn, not
// when a window takes the icon: most windows never draw most sizes.
class ProgramIconEngine : public QIconEngine
{
public:
    QIconEngine *clone() const override { return new ProgramIconEngine; }
    QString key() const override { return QStringLiteral("zelvar-program-icon"); }
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : Sides) {
            sizes.append(QSize(side, side));
        }
        return sizes;
    }

    // Never larger than asked; smaller only beyond the largest picture.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = nearestSide(size);
        const QSize picture(side, side);
        return picture.width() > size.width() || picture.height() > size.height()
                   ? picture.scaled(size, Qt::KeepAspectRatio)
                   : picture;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pictureOfSide(nearestSide(size));
        const QSize wanted = actualSize(size, mode, state);
        return picture.size() == wanted
                   ? picture
                   : picture.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    static constexpr int Sides[] = {16, 32, 48, 64, 128, 256};

    // The smallest drawn size that is not smaller than asked, else the largest.
    static int nearestSide(const QSize &size)
    {
        const int wanted = qMax(size.width(), size.height());
        for (int side : Sides) {
            if (side >= wanted) {
                return side;
            }
        }
        return Sides[std::size(Sides) - 1];
    }

    static QPixmap pictureOfSide(int side)
    {
        QPixmap picture;
        const QString key = QStringLiteral("zelvar-icon-%1").arg(side);
        if (!QPixmapCache::find(key, &picture)) {
            picture.load(QStringLiteral(":/icon-%1.png").arg(side));
            QPixmapCache::insert(key, picture);
        }
        return picture;
    }
};
} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}

} // namespace fonts
