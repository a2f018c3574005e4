/*
 * Paints the slider's looks by laying rectangles and pen lines over one another on a GdiCanvas.
 * PaintSlider fills the background, then runs the channel, thumb and glyph painters for the chosen
 * look. Bevels come from the same layering: an outline in one colour is partly overpainted by the
 * next, and the sides left showing form the edge. The painters share the canvas's pen and brush,
 * so reordering calls changes colours as well as shapes.
 */
#include "controls/slider_painting.h"

#include "ui/qt_bridge.h"

namespace orvanta {

namespace {

bool isVertical(const SliderPaintState& state)
{
    return state.Orientation == TTrackBarOrientation::trVertical;
}

void setPenAndBrush(GdiCanvas& canvas, TColor color)
{
    canvas.setPenColor(color);
    canvas.setBrushColor(color);
}

// The measures of the pointed thumbs. They are taken from the thumb's bottom
// (horizontal) or right (vertical) coordinate, not from its height or width.
struct ThumbPoints {
    int hb, qb, e, mx, my;
    // The -1 makes mx and my middle pixels, since Right and Bottom are exclusive. A thumb {10, 0,
    // 21, 32} gives hb 16, qb 8, e 4, mx 15 and my 15.
    explicit ThumbPoints(const TRect& t)
        : hb(t.Bottom / 2), qb(t.Bottom / 4), e(t.Bottom / 8), mx((t.Left + t.Right - 1) / 2),
          my((t.Top + t.Bottom - 1) / 2)
    {
    }
};

} // namespace

void PaintSlider(GdiCanvas& canvas, const SliderPaintState& state)
{
    if (state.Drawstyle == TrackbarLook::Normal)
        return;
    setPenAndBrush(canvas, state.Color);
    canvas.Rectangle(0, 0, state.ClientWidth, state.ClientHeight);
    if (state.Drawstyle == TrackbarLook::Special) {
        PaintSpecialChannel(canvas, state);
        PaintSpecialThumb(canvas, state);
    } else {
        PaintFlatChannel(canvas, state);
        PaintFlatThumb(canvas, state);
        // The focus frame inverts the pixels already there, so it must follow the fills, which
        // would paint over it.
        if (state.DrawFocusRect && state.focused)
            canvas.DrawFocusRect(TRect{0, 0, state.ClientWidth, state.ClientHeight});
    }
    PaintGlyph(canvas, state);
}

void PaintSpecialChannel(GdiCanvas& canvas, const SliderPaintState& state)
{
    const TRect& c = state.channel;
    // A vertical channel arrives with its ends along the slider in Left and Right, so the box
    // takes its lower edge from Right and its right edge from Bottom: {13, 20, 137, 24} becomes
    // {21, 12, 24, 133}.
    const TRect box = isVertical(state) ? TRect{c.Left + 8, c.Top - 8, c.Bottom, c.Right - 4} : c;
    const auto [x1, y1, x2, y2] = box;
    canvas.setPenColor(state.bordercolor);
    canvas.Rectangle(x1, y1, x2, y2);
    canvas.setPenColor(state.color_shadow);
    canvas.Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    canvas.setPenColor(state.color_light);
    // Starting one pixel further in but ending at the same corner, this leaves shadow on the top
    // and left and puts light on the right and bottom. A middle row of a box 20 pixels square ends
    // up as border 0, shadow 1, track 2 to 17, light 18, border 19.
    canvas.Rectangle(x1 + 2, y1 + 2, x2 - 1, y2 - 1);
    setPenAndBrush(canvas, state.trackcolor);
    canvas.Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void PaintFlatChannel(GdiCanvas& canvas, const SliderPaintState& state)
{
    const TRect& c = state.channel;
    const TRect box = isVertical(state) ? TRect{c.Left + 8, c.Top, c.Bottom, c.Right - 1}
                                        : TRect{c.Left, c.Top, c.Right - 1, c.Bottom};
    const auto [x1, y1, x2, y2] = box;
    canvas.setPenColor(state.color_shadow);
    canvas.Rectangle(x1, y1, x2, y2);
    canvas.setPenColor(state.color_light);
    canvas.Rectangle(x1 + 1, y1 + 1, x2, y2);
    setPenAndBrush(canvas, state.trackcolor);
    canvas.Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void PaintSpecialThumb(GdiCanvas& canvas, const SliderPaintState& state)
{
    const auto [L, T, R, B] = state.thumb;
    if (state.TickMarks == TTickMark::tmBoth) {
        canvas.setPenColor(state.bordercolor);
        canvas.Rectangle(L, T, R, B);
        canvas.setPenColor(state.color_light);
        canvas.Rectangle(L + 1, T + 1, R - 1, B - 1);
        canvas.setPenColor(state.color_shadow);
        canvas.Rectangle(L + 2, T + 2, R - 1, B - 1);
        setPenAndBrush(canvas, state.thumbcolor);
        canvas.Rectangle(L + 2, T + 2, R - 2, B - 2);
        return;
    }

    // The whole rectangle is filled, and the pointed outline is only lines over it, so the corners
    // beside the point show thumbcolor too.
    setPenAndBrush(canvas, state.thumbcolor);
    canvas.Rectangle(L, T, R, B);
    const ThumbPoints p(state.thumb);
    const bool bottomRight = state.TickMarks == TTickMark::tmBottomRight;
    if (!isVertical(state) && bottomRight) {
        canvas.setPenColor(state.bordercolor);
        // The first point is repeated to close the outline. For the thumb {10, 0, 21, 32} it runs
        // through (10, 0), (20, 0), (20, 16), (15, 28) and (10, 16).
        canvas.Polyline({{L, T}, {R - 1, T}, {R - 1, T + p.hb}, {p.mx, B - p.e}, {L, T + p.hb}, {L, T}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 2, T + 1}, {L + 1, T + 1}, {L + 1, T + p.hb}, {p.mx + 1, B - p.e}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{R - 2, T + 2}, {R - 2, T + p.hb}, {(L + R + 2) / 2 - 2, B - p.e}});
    } else if (!isVertical(state)) {
        canvas.setPenColor(state.bordercolor);
        canvas.Polyline({{R, B}, {L, B}, {L, T + p.qb}, {p.mx, T - p.e}, {R, T + p.qb}, {R, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L + 1, B - 1}, {L + 1, T + p.qb}, {(L + R + 1) / 2, T - p.e}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + p.qb}, {(L + R) / 2, T - p.e + 1}});
    } else if (bottomRight) {
        const int sr = L + R / 2 + R / 4;
        canvas.setPenColor(state.bordercolor);
        canvas.Polyline({{L, B}, {L, T}, {sr, T}, {R, p.my}, {sr, B}, {L, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L + 1, B - 2}, {L + 1, T + 1}, {sr, T + 1}, {R, p.my + 1}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{R - 1, p.my}, {sr, B - 1}, {L, B - 1}});
    } else {
        const int sl = L + R / 2 - R / 4;
        canvas.setPenColor(state.bordercolor);
        canvas.Polyline({{R, B}, {R, T}, {sl, T}, {L, p.my}, {sl, B}, {R, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 1, T + 1}, {sl, T + 1}, {L, p.my + 1}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{L + 1, p.my}, {sl, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}});
    }
}

void PaintFlatThumb(GdiCanvas& canvas, const SliderPaintState& state)
{
    const auto [L, T, R, B] = state.thumb;
    if (state.TickMarks == TTickMark::tmBoth) {
        canvas.setPenColor(state.color_light);
        canvas.Rectangle(L, T, R - 1, B);
        canvas.setPenColor(state.color_shadow);
        // With L 10 and R 21, light keeps column 10, the face takes 11 to 18 and shadow 19; column
        // 20 stays as the channel or background left it.
        canvas.Rectangle(L + 1, T + 1, R - 1, B);
        setPenAndBrush(canvas, state.thumbcolor);
        canvas.Rectangle(L + 1, T + 1, R - 2, B - 1);
        return;
    }

    setPenAndBrush(canvas, state.thumbcolor);
    canvas.Rectangle(L, T, R - 1, B);
    const ThumbPoints p(state.thumb);
    const bool bottomRight = state.TickMarks == TTickMark::tmBottomRight;
    if (!isVertical(state) && bottomRight) {
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 2, T}, {L, T}, {L, T + p.hb - 2}, {p.mx + 1, B - p.e}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{R - 1, T}, {R - 1, T + p.hb - 1}, {p.mx, B - p.e - 1}});
    } else if (!isVertical(state)) {
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L, B - 1}, {L, T + p.qb - 1}, {p.mx, T - p.e}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{L, B - 1}, {R - 1, B - 1}, {R - 1, T + p.qb - 1}, {p.mx, T - p.e}});
    } else if (bottomRight) {
        const int fr = L + (R - 1) / 2 + (R - 1) / 4;
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L, B - 1}, {L, T}, {fr, T}, {R - 1, p.my}});
        canvas.setPenColor(state.color_shadow);
        // The two lines share their end points: shadow covers the tip, where the light line stops
        // short, and light keeps the corner (L, B - 1), where this one stops.
        canvas.Polyline({{R - 1, p.my}, {fr, B - 1}, {L, B - 1}});
    } else {
        const int fl = L + (R - 1) / 2 - (R - 1) / 4;
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 1, T}, {fl, T}, {L, p.my}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{L, p.my}, {fl, B - 1}, {R - 1, B - 1}, {R - 1, T}});
    }
}

void PaintGlyph(GdiCanvas& canvas, const SliderPaintState& state)
{
    if (state.Glyph == nullptr || state.Glyph->Width() == 0 || state.Glyph->Height() == 0)
        return;
    const QImage glyph = toQImage(*state.Glyph);
    // Every pixel of the thumb rectangle is written, the keyed ones with thumbcolor, so the glyph
    // also covers the edges and lines drawn inside it.
    canvas.BrushCopy(state.thumb, glyph, glyph.rect(), glyph.pixel(0, 0));
}

} // namespace orvanta
