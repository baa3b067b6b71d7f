#pragma once

#include <QFont>
#include <QIcon>

namespace fonts {

// Registers the bundled fonts and makes them stand in for the two faces the windows name:
// a Naskh face for "B Nazanin" and Vazirmatn for "Tahoma", so the program looks the same on
// every machine.
void install();

// A font by the face the windows name, in points; bold is weight 700.
QFont make(const char *family, qreal pointSize, bool bold = false);

// The program's icon, in every size it is drawn at.
QIcon programIcon();

} // namespace fonts
