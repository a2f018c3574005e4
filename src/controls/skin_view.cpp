#include "controls/skin_view.h"

#include "skin/layout.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvanta {
namespace {

QRect regionRect(BodyPart part, int zoom)
{
    const BodyPartRegion& r = regionOf(part);
    return {r.left * zoom, r.top * zoom, r.width * zoom, r.height * zoom};
}

// A line that shows on light and dark skins alike: black, with white dashes
// over it.
void drawOutline(QPainter& painter, const QRect& rect, int width)
{
    const QRect edge = rect.adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(edge);
    QPen dashes(Qt::white, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({3, 3});
    painter.setPen(dashes);
    painter.drawRect(edge);
}

} // namespace

SkinView::SkinView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFixedSize(SkinSize, SkinSize);
}

void SkinView::setSkin(const QImage& skin)
{
    m_skin = skin;
    if (skin.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(skin));
    rescale();
    update();
}

void SkinView::setZoom(int zoom)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    setFixedSize(SkinSize * zoom, SkinSize * zoom);
    rescale();
    update();
}

void SkinView::setOutlines(bool on)
{
    m_outlines = on;
    update();
}

void SkinView::setGrid(bool on)
{
    m_grid = on;
    update();
}

void SkinView::rescale()
{
    if (m_skin.isNull()) {
        m_scaled = QPixmap();
        return;
    }
    // Whole device pixels per skin pixel where the ratio allows; the fast
    // transformation repeats pixels and never blends them.
    const qreal ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::lround(m_skin.width() * m_zoom * ratio));
    const int height = static_cast<int>(std::lround(m_skin.height() * m_zoom * ratio));
    // Handed over, not copied: the scaled picture is 64 times the skin at 8x;
    // the old one goes first, so its memory serves the new one.
    m_scaled = QPixmap();
    m_scaled = QPixmap::fromImage(m_skin.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                                  Qt::NoFormatConversion);
    m_scaled.setDevicePixelRatio(ratio);
}

void SkinView::paintEvent(QPaintEvent* event)
{
    if (!m_skin.isNull() && m_scaled.devicePixelRatio() != devicePixelRatioF())
        rescale(); // moved to a screen of another ratio
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (!m_scaled.isNull())
        painter.drawPixmap(0, 0, m_scaled);
    if (m_grid && m_zoom >= GridZoom && !m_skin.isNull()) {
        painter.setPen(QColor(128, 128, 128, 110));
        const QRect dirty = event->rect();
        for (int x = dirty.left() / m_zoom * m_zoom; x <= dirty.right(); x += m_zoom)
            painter.drawLine(x, dirty.top(), x, dirty.bottom());
        for (int y = dirty.top() / m_zoom * m_zoom; y <= dirty.bottom(); y += m_zoom)
            painter.drawLine(dirty.left(), y, dirty.right(), y);
    }
    if (m_outlines) {
        for (BodyPart part : AllBodyParts)
            drawOutline(painter, regionRect(part, m_zoom), 1);
        if (m_pointer) {
            painter.setPen(QPen(QColor(255, 176, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            for (BodyPart part : regionsAt(m_pointer->x(), m_pointer->y()))
                painter.drawRect(regionRect(part, m_zoom).adjusted(1, 1, -1, -1));
        }
    }
}

QPoint SkinView::skinPixel(QPointF at) const
{
    return {static_cast<int>(std::floor(at.x() / m_zoom)), static_cast<int>(std::floor(at.y() / m_zoom))};
}

QRect SkinView::highlightArea(std::optional<QPoint> pixel) const
{
    QRect area;
    if (pixel)
        for (BodyPart part : regionsAt(pixel->x(), pixel->y()))
            area |= regionRect(part, m_zoom).adjusted(-2, -2, 2, 2);
    return area;
}

void SkinView::pointTo(std::optional<QPoint> pixel)
{
    if (m_pointer == pixel)
        return;
    // Only the highlight that moves is painted again, and only when the
    // region under the pointer changes: the picture itself stays as it is.
    const auto regionsUnder = [](std::optional<QPoint> p) {
        return p ? regionsAt(p->x(), p->y()) : std::vector<BodyPart>();
    };
    const std::optional<QPoint> before = m_pointer;
    m_pointer = pixel;
    if (m_outlines && regionsUnder(before) != regionsUnder(pixel))
        update(highlightArea(before) | highlightArea(pixel));
    if (onPointer)
        onPointer(pixel);
}

void SkinView::mouseMoveEvent(QMouseEvent* event)
{
    pointTo(skinPixel(event->position()));
}

void SkinView::leaveEvent(QEvent* event)
{
    pointTo(std::nullopt);
    QLabel::leaveEvent(event);
}

void SkinView::moveEvent(QMoveEvent* event)
{
    // Scrolling moves the picture under a pointer that stands still.
    if (m_pointer) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        pointTo(rect().contains(at) ? std::optional(skinPixel(at)) : std::nullopt);
    }
    QLabel::moveEvent(event);
}

void SkinView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !onZoomStep) {
        QLabel::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0)
        onZoomStep(delta > 0 ? 1 : -1);
    event->accept();
}

void SkinView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && onDrop)
        event->acceptProposedAction();
}

void SkinView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() && onDrop)
        event->acceptProposedAction();
}

void SkinView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls() || !onDrop)
        return;
    event->acceptProposedAction();
    onDrop(event->mimeData()->urls(), skinPixel(event->position()));
}

} // namespace orvanta
