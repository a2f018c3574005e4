#include "ui/pointer.h"

#include <QMouseEvent>
#include <QWidget>

namespace orvanta {

QPointF pointerIn(const QWidget* widget, const QSinglePointEvent* event)
{
    if (widget->devicePixelRatioF() == 1)
        return event->position();
    return event->scenePosition() - QPointF(widget->mapTo(widget->window(), QPoint(0, 0)));
}

} // namespace orvanta
