/*
 * Draws rectangles, lines, focus frames and keyed bitmaps through a QPainter with exact pixel
 * rules. Pen and brush colours are kept as TColor and go through resolve when something is drawn,
 * which turns system colours into palette colours. Outlines and lines are made of filled
 * one-pixel-wide rectangles rather than painter strokes, so the code itself decides which pixels
 * are covered. Right and bottom edges are exclusive throughout.
 */
#include "controls/gdi_canvas.h"

#include <utility>

#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace orvanta {

namespace {

struct SystemColour {
    std::uint8_t index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Searched by index; an index without an entry falls back to the Button colour in resolve.
constexpr SystemColour SystemColours[] = {
    {5, QPalette::Current, QPalette::Base},         {8, QPalette::Current, QPalette::Text},
    {13, QPalette::Current, QPalette::Highlight},   {14, QPalette::Current, QPalette::HighlightedText},
    {15, QPalette::Current, QPalette::Button},      {16, QPalette::Current, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},       {18, QPalette::Current, QPalette::ButtonText},
    {20, QPalette::Current, QPalette::Light},       {21, QPalette::Current, QPalette::Shadow},
    {22, QPalette::Current, QPalette::Midlight},    {23, QPalette::Current, QPalette::ToolTipText},
    {24, QPalette::Current, QPalette::ToolTipBase},
};

} // namespace

// The painter is held by the canvas and not owned, and its antialiasing stays off after the canvas
// is gone.
GdiCanvas::GdiCanvas(QPainter& painter, const QPalette& palette) : m_painter(painter), m_palette(palette)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

// A top byte of 0xFF marks a system colour, whose low byte is the index: 0xFF000005 gives the
// palette's Base. Any other value is read as 0x00BBGGRR, so 0x000000FF is pure red.
QColor GdiCanvas::resolve(TColor color) const
{
    if ((color >> 24) != 0xFF)
        return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
    const auto index = static_cast<std::uint8_t>(color & 0xFF);
    for (const SystemColour& entry : SystemColours)
        if (entry.index == index)
            return m_palette.color(entry.group, entry.role);
    return m_palette.color(QPalette::Current, QPalette::Button);
}

// Rectangle(0, 0, 4, 3) covers columns 0 to 3 and rows 0 to 2: a one-pixel frame in the pen colour
// around 2 x 1 pixels of brush.
void GdiCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // Corners given the other way round mean the same rectangle.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (x2 == x1 || y2 == y1)
        return;
    const int width = x2 - x1;
    const int height = y2 - y1;
    const QColor pen = resolve(m_pen);
    m_painter.fillRect(x1, y1, width, 1, pen);
    m_painter.fillRect(x1, y2 - 1, width, 1, pen);
    m_painter.fillRect(x1, y1, 1, height, pen);
    m_painter.fillRect(x2 - 1, y1, 1, height, pen);
    // At a width or height of 2 or less the frame already covers everything.
    if (width > 2 && height > 2)
        m_painter.fillRect(x1 + 1, y1 + 1, width - 2, height - 2, resolve(m_brush));
}

// Each segment leaves out its end point, so a joint is drawn once, by the segment that starts
// there, and the last point of the whole line stays undrawn. Fewer than two points draw nothing.
void GdiCanvas::Polyline(std::span<const QPoint> points)
{
    const QColor pen = resolve(m_pen);
    for (std::size_t i = 1; i < points.size(); ++i)
        segment(points[i - 1], points[i], pen);
}

// Bresenham: k counts the steps taken on the shorter axis and error is
// 2 * i * minor - (2 * k + 1) * major, the doubled distance of the true line
// past the half-way point between the current pixel and the next one.
void GdiCanvas::segment(QPoint from, QPoint to, const QColor& color)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    const int minor = xMajor ? std::abs(dy) : std::abs(dx);
    const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // On a tie the larger coordinate: one more step when the line runs
    // towards larger coordinates, one fewer when it runs the other way.
    const bool tieSteps = minorStep > 0;

    int along = 0;
    int across = 0;
    int error = -major;
    // From (0,0) to (4,2) error starts at -4 and the pixels are (0,0), (1,1), (2,1), (3,2). To
    // (4,-2) the ties do not step, which gives (0,0), (1,0), (2,-1), (3,-1). Equal end points give
    // major 0 and no pixel.
    for (int i = 0; i < major; ++i) {
        if (xMajor)
            m_painter.fillRect(from.x() + along, from.y() + across, 1, 1, color);
        else
            m_painter.fillRect(from.x() + across, from.y() + along, 1, 1, color);
        along += majorStep;
        error += 2 * minor;
        if (error > 0 || (error == 0 && tieSteps)) {
            across += minorStep;
            error -= 2 * major;
        }
    }
}

// Inverts every other pixel of the frame, so a second call with the same rectangle takes it away
// again.
void GdiCanvas::DrawFocusRect(const TRect& r)
{
    if (r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Parity is counted from the rectangle's own corner, so the top-left pixel is a dot wherever
    // the rectangle lies.
    const auto dot = [&](int x, int y) {
        if ((x - r.Left + y - r.Top) % 2 == 0)
            m_painter.fillRect(x, y, 1, 1, Qt::white);
    };
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    for (int x = r.Left; x <= right; ++x) {
        dot(x, r.Top);
        // Each pixel may be visited only once, as a second XOR would undo the first. Hence this
        // test for a height of one, the one below for a width of one, and side columns that skip
        // the corners.
        if (bottom > r.Top)
            dot(x, bottom);
    }
    for (int y = r.Top + 1; y < bottom; ++y) {
        dot(r.Left, y);
        if (right > r.Left)
            dot(right, y);
    }
    m_painter.restore();
}

void GdiCanvas::BrushCopy(const TRect& dest, const QImage& bitmap, const QRect& src, QRgb key)
{
    const int width = dest.Right - dest.Left;
    const int height = dest.Bottom - dest.Top;
    // Only the source is clipped to the bitmap; what remains is still stretched over the whole of
    // dest.
    const QRect part = src.intersected(bitmap.rect());
    if (width <= 0 || height <= 0 || part.isEmpty())
        return;

    // Works on a copy with one 32-bit word a pixel, leaving the caller's bitmap as it was. Key
    // pixels are replaced before scaling, and sampling takes whole pixels, so no blend of the key
    // colour can appear.
    QImage source = bitmap.copy(part).convertToFormat(QImage::Format_RGB32);
    const QRgb brush = resolve(m_brush).rgb();
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        // Both sides are rebuilt with qRgb, so alpha plays no part in the match.
        for (int x = 0; x < source.width(); ++x)
            if (qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])) == qRgb(qRed(key), qGreen(key), qBlue(key)))
                row[x] = brush;
    }

    // The source pixel under the centre of destination pixel i of n, out of
    // a source of size s: floor((i + 1/2) * s / n).
    const auto sample = [](int i, int n, int s) {
        // Two source pixels over four give 0, 0, 1, 1; four over two give 1 and 3. The result
        // stays below s for any i below n, and long long keeps the product from overflowing.
        return static_cast<int>((2 * static_cast<long long>(i) + 1) * s / (2 * static_cast<long long>(n)));
    };
    QImage scaled(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sample(y, height, source.height())));
        auto* out = reinterpret_cast<QRgb*>(scaled.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[sample(x, width, source.width())];
    }
    m_painter.drawImage(QPoint(dest.Left, dest.Top), scaled);
}

} // namespace orvanta
