#include "picture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

#include <cmath>

namespace {
QPixmap drawPicture(const QString &path, const QSize &pixels)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // The image plugin for vector pictures draws at the size asked: sharp at any ratio. It is
        // loaded with the first such picture, never at start.
        QImageReader reader(path, "svg");
        const QSize drawn = reader.size();
        if (!drawn.isValid() || drawn.isEmpty()) {
            return {};
        }
        reader.setScaledSize(drawn.scaled(pixels, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return QPixmap::fromImage(image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

QPixmap loadPicture(const QString &path, const QSize &box, qreal devicePixelRatio)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || box.isEmpty()) {
        return {};
    }
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(std::lround(box.width() * ratio)), int(std::lround(box.height() * ratio)));
    // A file replaced by a content update is a new picture.
    const QString key = QStringLiteral("zelvar-picture|%1|%2|%3x%4|%5")
                            .arg(file.absoluteFilePath())
                            .arg(file.lastModified().toMSecsSinceEpoch())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = drawPicture(path, pixels);
        if (pixmap.isNull()) {
            return {};
        }
        pixmap.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}
