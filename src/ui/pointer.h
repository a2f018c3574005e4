// Where the pointer of a mouse event is, as exactly as the window system gave
// it.
#pragma once

#include <QPoint>
#include <QPointF>

class QSinglePointEvent;
class QWidget;

namespace orvanta {

// The pointer's position in the widget. Qt hands a widget the position
// through whole logical pixels of the screen, rounded: above a device pixel
// ratio of 1 that may lie in the pixel beside the one under the pointer
// (at 2x, the right half of a pixel gives the next). The event's position in
// its window keeps the device pixel the window system gave. At a ratio of 1
// the two are the same. An event whose position in its window is not where
// the pointer is on the screen gives the position on the screen.
QPointF pointerIn(const QWidget* widget, const QSinglePointEvent* event);

// The device pixel at a position in the widget (as pointerIn gives it),
// counted from the first device pixel of a picture the widget draws at its
// corner with the ratio. At a fractional ratio the corner lies between
// device pixels, and such a picture is drawn from the nearest whole one
// (halves rounded up, also left of or above the window, where a picture is
// scrolled).
QPoint devicePixelIn(const QWidget* widget, QPointF at, qreal ratio);

// Gives the widget the mouse presses, moves and releases the widgets around
// it in its window get where the pointer lies on the widget. Qt picks the
// widget under the pointer at its position rounded to whole logical pixels:
// above a ratio of 1 the widget's last device column and row go to the one
// around it. A press taken so keeps the moves and the release coming until
// the buttons are up, as a press on the widget itself does.
void takePointerAtTheEdge(QWidget* widget);

} // namespace orvanta
