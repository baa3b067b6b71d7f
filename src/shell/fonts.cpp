/*
 * Registers the bundled fonts from resources once per process and maps two requested families onto
 * them by substitution. make builds a QFont from a family, a point size and a bold flag.
 * programIcon gathers one resource image per size into one icon.
 */
#include "fonts.h"

#include <QFontDatabase>

namespace fonts {

void install()
{
    static bool done = false;
    // Later calls return at once, so fonts and substitutions are added only once.
    if (done) {
        return;
    }
    done = true;
    for (const char *file : {":/fonts/Vazirmatn-Regular.ttf", ":/fonts/Vazirmatn-Bold.ttf",
                             ":/fonts/NotoNaskhArabic-Regular.ttf", ":/fonts/NotoNaskhArabic-Bold.ttf"}) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    // Text asking for a family that is not installed is drawn with the registered one instead.
    QFont::insertSubstitution(QStringLiteral("B Nazanin"), QStringLiteral("Noto Naskh Arabic"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Vazirmatn"));
}

QFont make(const char *family, qreal pointSize, bool bold)
{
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
