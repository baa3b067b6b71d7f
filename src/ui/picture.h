#pragma once

#include <QPixmap>
#include <QString>

// Loads a picture file (SVG, PNG or JPEG) drawn to fit the given box (in device-independent
// pixels), keeping its proportions, at the device pixel ratio of the screen it is shown on: a
// vector picture is drawn at that resolution, never enlarged from a small one. The pixmap carries
// the ratio, so its device-independent size fits the box. A null pixmap when the file is missing,
// empty or not a picture. Drawn pictures are kept per file, size and ratio: moving back to a
// question or page does not draw its picture again.
QPixmap loadPicture(const QString &path, const QSize &box, qreal devicePixelRatio = 1.0);
