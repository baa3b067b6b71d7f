#pragma once

#include <QFont>
#include <QIcon>

namespace fonts {

// Registers the bundled fonts and makes them stand in for the two faces the windows name:
// a Naskh face for "B Nazanin" and Vazirmatn for "Tahoma", so the program looks the same on
// every machine.
void install();

// Starts reading the system's font configuration on a thread of its own, before the application
// object exists: it takes as long as setting up the application, beside which it then runs.
void startFontSystem();

// Starts install() and the first lookups of the menus' face on a thread of their own, once the
// application object exists: reading the system's font configuration takes longer than building
// the main window. install() then waits for them.
void prepareInBackground();

// A font by the face the windows name, in points; bold is weight 700.
QFont make(const char *family, qreal pointSize, bool bold = false);

// The program's icon, in every size it is drawn at.
QIcon programIcon();

} // namespace fonts
