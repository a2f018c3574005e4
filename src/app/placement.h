// Centring a window on its screen.
#pragma once

class QWidget;

namespace orvanta {

// (outer - inner) / 2, truncated toward zero like C++ integer division.
constexpr int CenterOffset(int outer, int inner)
{
    return (outer - inner) / 2;
}

// Moves the window so that its outer frame is centred on its screen.
void centerOnScreen(QWidget* window);

} // namespace orvanta
