#include "controls/skin_view.h"

#include "skin/layout.h"
#include "skin/painting.h"
#include "ui/file_drop.h"
#include "ui/pointer.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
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
    // drawRect with a one-pixel pen covers one column and one row more than the rectangle's size,
    // so the rectangle is shrunk first. A region 32 pixels wide then has its right line in its own
    // last column, not in its neighbour's.
    const QRect edge = rect.adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(edge);
    QPen dashes(Qt::white, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setDashPattern({3, 3});
    painter.setPen(dashes);
    painter.drawRect(edge);
}

QRect footprintOf(QPoint pixel, int size, int zoom)
{
    const PixelRect square = brushSquare({pixel.x(), pixel.y()}, size);
    return {square.left * zoom, square.top * zoom, square.width() * zoom, square.height() * zoom};
}

// Puts count pixels of a row, each `across` device pixels wide and `down`
// high, into out from column x of row y on: the row widened once, then
// copied down.
void widenInto(const quint32* in, int count, int across, int down, QImage& out, int x, int y)
{
    auto* first = reinterpret_cast<quint32*>(out.scanLine(y)) + x;
    for (int i = 0; i < count; ++i)
        std::fill_n(first + static_cast<std::ptrdiff_t>(i) * across, across, in[i]);
    const auto bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(across) * sizeof(quint32);
    for (int copy = 1; copy < down; ++copy)
        std::memcpy(reinterpret_cast<quint32*>(out.scanLine(y + copy)) + x, first, bytes);
}

// The picture at the size given, each pixel repeated and never blended, as
// QImage::scaled's fast transformation makes it. Where the size is a whole
// multiple of the picture's, each row is widened once and copied down: Qt
// draws through a transforming painter, which made every change of the whole
// skin at 8x (an effect, an Undo, the end of a stroke) six times slower.
QImage repeatPixels(const QImage& picture, int width, int height)
{
    if (picture.depth() != 32 || width % picture.width() != 0 || height % picture.height() != 0)
        return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int across = width / picture.width();
    const int down = height / picture.height();
    QImage result(width, height, picture.format());
    for (int y = 0; y < picture.height(); ++y)
        widenInto(reinterpret_cast<const quint32*>(picture.constScanLine(y)), picture.width(), across, down, result, 0,
                  y * down);
    return result;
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
    // The end of a stroke shows the skin its moves have drawn already: where
    // they drew whole device pixels, the scaled picture is that skin's.
    const bool shown = !skin.isNull() && !m_scaled.isNull() && m_scaled.devicePixelRatio() == devicePixelRatioF() &&
                       wholeDevicePixels() && skin == m_skin;
    m_skin = skin;
    if (skin.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(skin));
    if (shown)
        return;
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

void SkinView::updatePixels(const QImage& patch, QPoint at)
{
    if (m_skin.isNull() || patch.isNull())
        return;
    const int side = static_cast<int>(m_zoom * m_scaled.devicePixelRatio());
    if (!wholeDevicePixels() || patch.format() != m_skin.format() || m_skin.depth() != 32 ||
        m_scaled.format() != m_skin.format()) {
        drawPatch(patch, at);
        return;
    }
    // Only the pixels that differ from those shown are copied and painted:
    // a line's move gives the rectangle over the old and the new line, up to
    // the whole skin, of which the two lines are all that changed.
    const QRect area = QRect(at, patch.size()) & m_skin.rect();
    QRegion changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(patch.constScanLine(y - at.y())) + (area.left() - at.x());
        auto* shown = reinterpret_cast<quint32*>(m_skin.scanLine(y)) + area.left();
        int first = 0, last = area.width();
        while (first < last && in[first] == shown[first])
            ++first;
        while (last > first && in[last - 1] == shown[last - 1])
            --last;
        if (first == last)
            continue;
        std::copy(in + first, in + last, shown + first);
        const int left = area.left() + first;
        widenInto(in + first, last - first, side, side, m_scaled, left * side, y * side);
        changed += QRect(left * m_zoom, y * m_zoom, (last - first) * m_zoom, m_zoom);
    }
    update(changed);
}

bool SkinView::wholeDevicePixels() const
{
    const qreal side = m_zoom * m_scaled.devicePixelRatio();
    return side == std::floor(side);
}

void SkinView::drawPatch(const QImage& patch, QPoint at)
{
    {
        QPainter onSkin(&m_skin);
        onSkin.setCompositionMode(QPainter::CompositionMode_Source);
        onSkin.drawImage(at, patch);
    }
    // The same whole device pixels per skin pixel as the scaled picture.
    const qreal ratio = m_scaled.devicePixelRatio();
    const QRect device(static_cast<int>(std::lround(at.x() * m_zoom * ratio)),
                       static_cast<int>(std::lround(at.y() * m_zoom * ratio)), 0, 0);
    const int right = static_cast<int>(std::lround((at.x() + patch.width()) * m_zoom * ratio));
    const int bottom = static_cast<int>(std::lround((at.y() + patch.height()) * m_zoom * ratio));
    const QImage scaledPatch = repeatPixels(patch, right - device.left(), bottom - device.top());
    {
        // In device pixels, where the scaled picture's own are.
        m_scaled.setDevicePixelRatio(1);
        QPainter onScaled(&m_scaled);
        onScaled.setCompositionMode(QPainter::CompositionMode_Source);
        onScaled.drawImage(device.topLeft(), scaledPatch);
        onScaled.end();
        m_scaled.setDevicePixelRatio(ratio);
    }
    update(QRect(at * m_zoom, patch.size() * m_zoom));
}

void SkinView::setBrushSize(int size)
{
    if (size == m_brushSize)
        return;
    update(footprintArea(m_pointer));
    m_brushSize = size;
    update(footprintArea(m_pointer));
}

QRect SkinView::footprintArea(std::optional<QPoint> pixel) const
{
    if (!pixel || m_brushSize <= 0)
        return {};
    return footprintOf(*pixel, m_brushSize, m_zoom).adjusted(-1, -1, 1, 1);
}

void SkinView::setSelection(const RegionSelection& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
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
        m_scaled = QImage();
        m_sources.clear();
        return;
    }
    // Whole device pixels per skin pixel where the ratio allows; the fast
    // transformation repeats pixels and never blends them.
    const qreal ratio = devicePixelRatioF();
    const int width = static_cast<int>(std::lround(m_skin.width() * m_zoom * ratio));
    const int height = static_cast<int>(std::lround(m_skin.height() * m_zoom * ratio));
    // The old one goes first, so its memory serves the new one: the scaled
    // picture is 64 times the skin at 8x.
    m_scaled = QImage();
    m_scaled = repeatPixels(m_skin, width, height);
    m_scaled.setDevicePixelRatio(ratio);
    // Each column's number as its colour, scaled as the picture is.
    QImage columns(m_skin.width(), 1, QImage::Format_RGB32);
    for (int x = 0; x < columns.width(); ++x)
        columns.setPixel(x, 0, 0xFF000000u | static_cast<unsigned>(x));
    const QImage shown = repeatPixels(columns, width, 1);
    m_sources.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        m_sources[static_cast<std::size_t>(x)] = static_cast<int>(shown.pixel(x, 0) & 0xFFFFFFu);
}

void SkinView::paintEvent(QPaintEvent* event)
{
    if (!m_skin.isNull() && m_scaled.devicePixelRatio() != devicePixelRatioF())
        rescale(); // moved to a screen of another ratio
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (!m_scaled.isNull())
        painter.drawImage(0, 0, m_scaled);
    if (m_grid && m_zoom >= GridZoom && !m_skin.isNull()) {
        painter.setPen(QColor(128, 128, 128, 110));
        const QRect dirty = event->rect();
        for (int x = dirty.left() / m_zoom * m_zoom; x <= dirty.right(); x += m_zoom)
            painter.drawLine(x, dirty.top(), x, dirty.bottom());
        for (int y = dirty.top() / m_zoom * m_zoom; y <= dirty.bottom(); y += m_zoom)
            painter.drawLine(dirty.left(), y, dirty.right(), y);
    }
    if (!m_selection.empty() && !m_skin.isNull()) {
        // The rest of the skin behind a veil; the selection in a bright
        // frame that shows on light and dark skins.
        QRegion rest(0, 0, SkinSize * m_zoom, SkinSize * m_zoom);
        for (BodyPart part : m_selection.parts())
            rest -= regionRect(part, m_zoom);
        painter.save();
        painter.setClipRegion(rest & event->rect());
        painter.fillRect(rest.boundingRect(), QColor(0, 0, 0, 130));
        painter.restore();
        for (BodyPart part : m_selection.parts()) {
            const QRect frame = regionRect(part, m_zoom).adjusted(0, 0, -1, -1);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(frame);
            painter.setPen(QPen(QColor(64, 224, 255), 1));
            painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }
    if (m_brushSize > 0 && m_pointer && !m_skin.isNull())
        drawOutline(painter, footprintOf(*m_pointer, m_brushSize, m_zoom), 1);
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
    const qreal ratio = m_scaled.isNull() ? devicePixelRatioF() : m_scaled.devicePixelRatio();
    // Each device column and row shows the skin pixel the scaled picture put
    // there.
    const auto source = [&](int device) {
        if (device >= 0 && device < static_cast<int>(m_sources.size()))
            return m_sources[static_cast<std::size_t>(device)];
        return static_cast<int>(std::floor(device / (m_zoom * ratio)));
    };
    const QPoint device = devicePixelIn(this, at, ratio);
    return {source(device.x()), source(device.y())};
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
    if (m_brushSize > 0)
        update(footprintArea(before) | footprintArea(pixel));
    if (onPointer)
        onPointer(pixel);
}

void SkinView::endUnseenRelease(const QMouseEvent* event)
{
    if (!m_pressed || (event->buttons() & ~event->button()) != Qt::NoButton)
        return;
    m_pressed = false;
    if (onRelease)
        onRelease();
}

void SkinView::mousePressEvent(QMouseEvent* event)
{
    endUnseenRelease(event);
    const Qt::MouseButton button = event->button();
    if (m_pressed || (button != Qt::LeftButton && !(button == Qt::RightButton && m_rightButtonPaints))) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    if (onPress)
        onPress(skinPixel(pointerIn(this, event)), button, event->modifiers());
}

std::optional<QPoint> SkinView::pixelUnder(QPointF at) const
{
    const QPoint pixel = skinPixel(at);
    // Decided by the pixel itself: a position between whole ones (a tablet,
    // a fractional scale) rounds to a point that may lie on the other side
    // of the picture's edge.
    const bool over = pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < SkinSize && pixel.y() < SkinSize;
    return over ? std::optional(pixel) : std::nullopt;
}

void SkinView::mouseMoveEvent(QMouseEvent* event)
{
    endUnseenRelease(event);
    const QPointF at = pointerIn(this, event);
    pointTo(pixelUnder(at));
    if (m_pressed && onDrag)
        onDrag(skinPixel(at));
}

void SkinView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->buttons() != Qt::NoButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (onRelease)
        onRelease();
}

bool SkinView::event(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && m_rightButtonPaints &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void SkinView::enterEvent(QEnterEvent* event)
{
    // A box closed with a key over the picture gives the pointer back
    // without a move: Paste and the readout must know where it is again.
    pointTo(pixelUnder(pointerIn(this, event)));
    QLabel::enterEvent(event);
}

void SkinView::leaveEvent(QEvent* event)
{
    pointTo(std::nullopt);
    QLabel::leaveEvent(event);
}

void SkinView::followPointer()
{
    if (m_pointer) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        pointTo(rect().contains(at) ? std::optional(skinPixel(at)) : std::nullopt);
    }
}

void SkinView::moveEvent(QMoveEvent* event)
{
    // Scrolling moves the picture under a pointer that stands still.
    followPointer();
    QLabel::moveEvent(event);
}

void SkinView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !onZoomStep) {
        QLabel::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    // Only the sign counts, so a delta of 240 is one step just like 120, and a purely sideways
    // turn gives none.
    if (delta != 0)
        onZoomStep(delta > 0 ? 1 : -1);
    event->accept();
}

void SkinView::dragEnterEvent(QDragEnterEvent* event)
{
    if (onDrop)
        acceptFileCopy(event);
}

void SkinView::dragMoveEvent(QDragMoveEvent* event)
{
    if (onDrop)
        acceptFileCopy(event);
}

void SkinView::dropEvent(QDropEvent* event)
{
    if (!onDrop || !acceptFileCopy(event))
        return;
    // Opened once the drop is over: a question or an error box shown inside
    // it would hold the drag's source until the box is closed.
    QMetaObject::invokeMethod(
        this,
        [this, files = localFiles(event->mimeData()), pixel = skinPixel(event->position())] { onDrop(files, pixel); },
        Qt::QueuedConnection);
}

} // namespace orvanta
