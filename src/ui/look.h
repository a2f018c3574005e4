// The program's look: the system's font at 8 points, which the windows are
// laid out for, and the style's own look but for two rules: menu bar titles
// sit a little closer, so that seven menus fit the 366-pixel main window,
// and a tool bar has no frame, margin or spacing, with 8 pixels for each
// separator between its groups of buttons. (A style sheet said the latter
// at each start's cost: the sheet's style polishes, measures and paints
// every button of the bar through its rules.)
#pragma once

namespace orvanta {

// Sets the application's font and style; call once, before any window.
void applyProgramLook();

} // namespace orvanta
