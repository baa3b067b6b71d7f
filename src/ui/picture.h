#pragma once

#include <QPixmap>
#include <QString>

// Loads a picture file (SVG, PNG or JPEG) drawn to fit the given box, keeping its proportions.
// A null pixmap when the file is missing, empty or not a picture.
QPixmap loadPicture(const QString &path, const QSize &box);
