// A small pen-and-brush canvas over a QPainter for the drawn control looks.
// Every call sets whole pixels with exact 1-pixel fills, so what it draws
// does not depend on QPainter's pen geometry and can be checked pixel by
// pixel on an image.
#pragma once

#include "controls/trackbar_look.h"
#include "imaging/color.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include <initializer_list>
#include <span>

class QPainter;

namespace orvanta {

class GdiCanvas {
public:
    // The painter is used as it is (device, clip, transform); antialiasing is
    // switched off. System colours are looked up in the palette.
    GdiCanvas(QPainter& painter, const QPalette& palette);

    // A plain colour 0x00BBGGRR as it is; a colour with top byte 0xFF is the
    // system colour whose index is in the low byte, taken from the palette:
    //   5 window -> Base             8 window text -> Text
    //   13 highlight -> Highlight    14 highlighted text -> HighlightedText
    //   15 button face -> Button     16 button shadow -> Dark
    //   17 gray text -> Text of the Disabled group
    //   18 button text -> ButtonText 20 button highlight -> Light
    //   21 dark 3D shadow -> Shadow  22 light 3D edge -> Midlight
    //   23 tooltip text -> ToolTipText  24 tooltip back -> ToolTipBase
    // and any other index -> Button. All but gray text come from the
    // palette's current group.
    QColor resolve(TColor color) const;

    // The pen is always solid and one pixel wide. A new canvas has a black
    // pen and a white brush.
    void setPenColor(TColor color) { m_pen = color; }
    void setBrushColor(TColor color) { m_brush = color; }

    // Outlines columns x1 and x2 - 1 and rows y1 and y2 - 1 with the pen and
    // fills the inside with the brush; column x2 and row y2 stay untouched.
    // Corners given the other way round are swapped first; nothing is drawn
    // when x2 == x1 or y2 == y1; a width or height of one or two is pen only.
    void Rectangle(int x1, int y1, int x2, int y2);

    // Pen lines from each point to the next. Each segment covers its start
    // and not its end, so the last point of the polyline is not drawn unless
    // another segment passes through it; a segment whose ends coincide draws
    // nothing. A segment takes one pixel per step along its longer axis and
    // on the other axis the pixel nearest the true line; a true position
    // exactly half-way between two pixels takes the larger coordinate (to
    // the right, or down), whichever way the segment runs, so a segment
    // covers the same pixels drawn in either direction.
    void Polyline(std::span<const QPoint> points);
    void Polyline(std::initializer_list<QPoint> points) { Polyline(std::span(points.begin(), points.size())); }

    // Inverts every other pixel of the border of r (columns Left and
    // Right - 1, rows Top and Bottom - 1), those whose distance from
    // (Left, Top) in x plus y is even, starting with (Left, Top) itself.
    // Each border pixel is inverted at most once, so drawing the same
    // rectangle again restores the picture. Nothing for an empty r.
    void DrawFocusRect(const TRect& r);

    // Copies the src part of bitmap (cut to the bitmap) onto dest, scaled to
    // dest's size: each destination pixel takes the source pixel under its
    // centre, without smoothing. Source pixels whose RGB equals key's show
    // the brush colour instead.
    void BrushCopy(const TRect& dest, const QImage& bitmap, const QRect& src, QRgb key);

private:
    void segment(QPoint from, QPoint to, const QColor& color);

    QPainter& m_painter;
    QPalette m_palette;
    TColor m_pen = clBlack;
    TColor m_brush = 0x00FFFFFF;
};

} // namespace orvanta
