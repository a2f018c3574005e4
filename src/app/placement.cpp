/*
 * Turns a window's screen and frame rectangles into a top-left position; adding the screen's own
 * origin keeps it right on secondary monitors.
 */
#include "app/placement.h"

#include <QScreen>
#include <QWidget>

namespace orvanta {

void centerOnScreen(QWidget* window)
{
    const QRect screen = window->screen()->geometry();
    const QRect frame = window->frameGeometry();
    // move() places the frame's top-left corner.
    window->move(screen.left() + CenterOffset(screen.width(), frame.width()),
                 screen.top() + CenterOffset(screen.height(), frame.height()));
}

} // namespace orvanta
