#pragma once

namespace ui {

// Makes the application's style the program's: the platform's own style, with the arrow of a
// menu bar's or tool bar's overflow button read when the button is first drawn, not when the bar
// is made. Reading it loads every image reader Qt has, which the main window does not need for
// its first frame and mostly never needs, as its menus rarely overflow.
void installProgramStyle();

} // namespace ui
