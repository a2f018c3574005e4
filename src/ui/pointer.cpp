#include "ui/pointer.h"

#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace orvanta {

QPointF pointerIn(const QWidget* widget, const QSinglePointEvent* event)
{
    if (widget->devicePixelRatioF() == 1)
        return event->position();
    return event->scenePosition() - QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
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
