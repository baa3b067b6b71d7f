#include "fonts.h"

#include <QFontDatabase>

namespace fonts {

void install()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The Naskh face is registered when a window first asks for it: the main window needs only
    // the face of its menus to show itself.
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    QFont::insertSubstitution(QStringLiteral("B Nazanin"), QStringLiteral("Noto Naskh Arabic"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Vazirmatn"));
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

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace fonts
