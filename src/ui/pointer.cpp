#include "ui/pointer.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace orvanta {

QPointF pointerIn(const QWidget* widget, const QSinglePointEvent* event)
{
    if (widget->devicePixelRatioF() == 1)
        return event->position();
    const QPointF exact = event->scenePosition() - QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
    // A move Qt makes itself when a window appears under a still pointer
    // has no position in the window ((-1, -1)); its screen position, as
    // exact as the window's place in whole logical pixels, is then the one.
    const QPointF onScreen = event->globalPosition() - QPointF(widget->mapToGlobal(QPoint(0, 0)));
    const QPointF apart = exact - onScreen;
    if (std::abs(apart.x()) > 1.5 || std::abs(apart.y()) > 1.5)
        return onScreen;
    return exact;
}

QPoint devicePixelIn(const QWidget* widget, QPointF at, qreal ratio)
{
    const QPointF corner = QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) * ratio;
    const auto device = [&](qreal position, qreal offset) {
        return static_cast<int>(std::floor(position * ratio + offset + 1e-6)) -
               static_cast<int>(std::floor(offset + 0.5));
    };
    return {device(at.x(), corner.x()), device(at.y(), corner.y())};
}

} // namespace orvanta
