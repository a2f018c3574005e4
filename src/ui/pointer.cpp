#include "ui/pointer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace orvanta {
namespace {

class PointerAtTheEdge : public QObject {
public:
    explicit PointerAtTheEdge(QWidget* widget) : QObject(widget), m_widget(widget) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
             type != QEvent::MouseButtonRelease) ||
            m_widget->devicePixelRatioF() == 1 || m_forwarding)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only where it shows: a zoomed picture reaches on beneath the edges of
        // the scroll area that holds it.
        if (!m_held && !QRectF(m_widget->visibleRegion().boundingRect()).contains(pointerIn(m_widget, mouse)))
            return false;
        m_held = mouse->buttons() != Qt::NoButton;
        QMouseEvent forwarded(type, m_widget->mapFrom(static_cast<QWidget*>(watched), mouse->position()),
                              mouse->scenePosition(), mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
        // One the widget leaves goes on to the widgets around it as usual.
        m_forwarding = true;
        QApplication::sendEvent(m_widget, &forwarded);
        m_forwarding = false;
        return true;
    }

private:
    QWidget* m_widget;
    bool m_held = false;
    bool m_forwarding = false;
};

} // namespace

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

void takePointerAtTheEdge(QWidget* widget)
{
    // Whichever of them lies under the rounded position.
    auto* filter = new PointerAtTheEdge(widget);
    for (QWidget* around = widget->parentWidget(); around && !around->isWindow(); around = around->parentWidget()) {
        around->setMouseTracking(true);
        around->installEventFilter(filter);
    }
}

} // namespace orvanta
