// The program's look: the system's font at 8 points, which the windows are
// laid out for, and the style's own look but for one rule: menu bar titles
// sit a little closer, so that seven menus fit the 366-pixel main window.
#pragma once

namespace orvanta {

// Sets the application's font and style; call once, before any window.
void applyProgramLook();

} // namespace orvanta
