/*
 * Paints a slider in layers, each over the one before: background, channel, thumb, focus
 * rectangle, glyph. PaintSlider chooses between the Special look, with a border around its bevels,
 * and the flat look, which has only the bevels. The steps share the canvas's pen and brush, so a
 * colour set in one step stays in force for the next, and PaintGlyph relies on the brush that the
 * thumb left. Bevels come from overlapping rectangles or from open polylines, where the later call
 * wins a shared pixel.
 */
#include "controls/slider_painting.h"

#include "ui/qt_bridge.h"

namespace orvanta {

namespace {

bool isVertical(const SliderPaintState& state)
{
    return state.Orientation == TTrackBarOrientation::trVertical;
}

// With both in one colour, the next Rectangle is a solid block without a visible outline.
void setPenAndBrush(GdiCanvas& canvas, TColor color)
{
    canvas.setPenColor(color);
    canvas.setBrushColor(color);
}

// The measures of the pointed thumbs. They are taken from the thumb's bottom
// (horizontal) or right (vertical) coordinate, not from its height or width.
struct ThumbPoints {
    // Callers add these to Top or subtract them from Top or Bottom. A thumb with Top 2 and Bottom
    // 22 gives 11, 5 and 2, which puts the lower shoulders at row 13. Right and Bottom are
    // exclusive, hence the - 1 in the middles: columns 10 to 20 (Right 21) have their middle at
    // 15.
    int halfBottom, quarterBottom, eighthBottom;
    int middleX, middleY;
    explicit ThumbPoints(const TRect& t)
        : halfBottom(t.Bottom / 2), quarterBottom(t.Bottom / 4), eighthBottom(t.Bottom / 8),
          middleX((t.Left + t.Right - 1) / 2), middleY((t.Top + t.Bottom - 1) / 2)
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
        // The focus rectangle inverts pixels, so it depends on the background having been filled
        // afresh in this call; a second inversion would undo the first.
        if (state.DrawFocusRect && state.focused)
            canvas.DrawFocusRect(TRect{0, 0, state.ClientWidth, state.ClientHeight});
    }
    PaintGlyph(canvas, state);
}

void PaintSpecialChannel(GdiCanvas& canvas, const SliderPaintState& state)
{
    const TRect& c = state.channel;
    // For a vertical slider the ends are crossed: the box takes its right edge from Bottom and its
    // lower edge from Right. A channel of 8, 16, 150, 22 becomes the box 16, 8, 22, 146.
    const TRect box = isVertical(state) ? TRect{c.Left + 8, c.Top - 8, c.Bottom, c.Right - 4} : c;
    const auto [x1, y1, x2, y2] = box;
    canvas.setPenColor(state.bordercolor);
    canvas.Rectangle(x1, y1, x2, y2);
    canvas.setPenColor(state.color_shadow);
    canvas.Rectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    // This overdraws the right and bottom of the shadow outline, and the track fill then covers
    // its left and top. From x1 = 0 to x2 = 10 the columns end up as border 0 and 9, shadow 1,
    // light 8 and track 2 to 7, which looks sunken.
    canvas.setPenColor(state.color_light);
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
    // Leaves shadow on the left and top and light on the right and bottom, once the track has
    // filled the inside.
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
        // The reverse order of the channel's: light stays on the left and top, shadow on the right
        // and bottom, so the thumb looks raised.
        canvas.setPenColor(state.color_shadow);
        canvas.Rectangle(L + 2, T + 2, R - 1, B - 1);
        setPenAndBrush(canvas, state.thumbcolor);
        canvas.Rectangle(L + 2, T + 2, R - 2, B - 2);
        return;
    }

    // The whole rectangle is filled, so the corners beside the point take the thumb colour too.
    setPenAndBrush(canvas, state.thumbcolor);
    canvas.Rectangle(L, T, R, B);
    const ThumbPoints p(state.thumb);
    const bool bottomRight = state.TickMarks == TTickMark::tmBottomRight;
    if (!isVertical(state) && bottomRight) {
        canvas.setPenColor(state.bordercolor);
        // Polyline does not draw its last point, so the outline returns to its start to close. A
        // thumb of 10, 2, 21, 22 has its shoulders at row 13 and its tip at 15, 20.
        canvas.Polyline({{L, T},
                         {R - 1, T},
                         {R - 1, T + p.halfBottom},
                         {p.middleX, B - p.eighthBottom},
                         {L, T + p.halfBottom},
                         {L, T}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline(
            {{R - 2, T + 1}, {L + 1, T + 1}, {L + 1, T + p.halfBottom}, {p.middleX + 1, B - p.eighthBottom}});
        canvas.setPenColor(state.color_shadow);
        // Starts one row below the light line's first pixel, which therefore stays light.
        canvas.Polyline({{R - 2, T + 2}, {R - 2, T + p.halfBottom}, {(L + R + 2) / 2 - 2, B - p.eighthBottom}});
    } else if (!isVertical(state)) {
        canvas.setPenColor(state.bordercolor);
        // The point rises above Top by eighthBottom, outside the filled rectangle: with Top 4 and
        // Bottom 24 the shoulders are at row 10 and the tip at row 1.
        canvas.Polyline({{R, B},
                         {L, B},
                         {L, T + p.quarterBottom},
                         {p.middleX, T - p.eighthBottom},
                         {R, T + p.quarterBottom},
                         {R, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L + 1, B - 1}, {L + 1, T + p.quarterBottom}, {(L + R + 1) / 2, T - p.eighthBottom}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline(
            {{L + 1, B - 1}, {R - 1, B - 1}, {R - 1, T + p.quarterBottom}, {(L + R) / 2, T - p.eighthBottom + 1}});
    } else if (bottomRight) {
        // Measured from the Right coordinate, not the width: L 2 and R 22 give 2 + 11 + 5 = 18,
        // with the tip at column 22.
        const int shoulder = L + R / 2 + R / 4;
        canvas.setPenColor(state.bordercolor);
        canvas.Polyline({{L, B}, {L, T}, {shoulder, T}, {R, p.middleY}, {shoulder, B}, {L, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L + 1, B - 2}, {L + 1, T + 1}, {shoulder, T + 1}, {R, p.middleY + 1}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{R - 1, p.middleY}, {shoulder, B - 1}, {L, B - 1}});
    } else {
        const int shoulder = L + R / 2 - R / 4;
        canvas.setPenColor(state.bordercolor);
        canvas.Polyline({{R, B}, {R, T}, {shoulder, T}, {L, p.middleY}, {shoulder, B}, {R, B}});
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 1, T + 1}, {shoulder, T + 1}, {L, p.middleY + 1}});
        canvas.setPenColor(state.color_shadow);
        // The end point at the upper right is not drawn, so the light line keeps that corner.
        canvas.Polyline({{L + 1, p.middleY}, {shoulder, B - 1}, {R - 1, B - 1}, {R - 1, T + 1}});
    }
}

void PaintFlatThumb(GdiCanvas& canvas, const SliderPaintState& state)
{
    const auto [L, T, R, B] = state.thumb;
    if (state.TickMarks == TTickMark::tmBoth) {
        canvas.setPenColor(state.color_light);
        // Right is taken as R - 1 here, so column R - 1 stays untouched: from 0 to 10, light is
        // column 0, the fill 1 to 7 and shadow 8.
        canvas.Rectangle(L, T, R - 1, B);
        canvas.setPenColor(state.color_shadow);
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
        canvas.Polyline({{R - 2, T}, {L, T}, {L, T + p.halfBottom - 2}, {p.middleX + 1, B - p.eighthBottom}});
        canvas.setPenColor(state.color_shadow);
        // Runs down column R - 1, just outside the fill, and turns one row below the light line's
        // shoulder.
        canvas.Polyline({{R - 1, T}, {R - 1, T + p.halfBottom - 1}, {p.middleX, B - p.eighthBottom - 1}});
    } else if (!isVertical(state)) {
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L, B - 1}, {L, T + p.quarterBottom - 1}, {p.middleX, T - p.eighthBottom}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline(
            {{L, B - 1}, {R - 1, B - 1}, {R - 1, T + p.quarterBottom - 1}, {p.middleX, T - p.eighthBottom}});
    } else if (bottomRight) {
        // As in the Special look but from R - 1: L 2 and R 22 give 2 + 10 + 5 = 17.
        const int shoulder = L + (R - 1) / 2 + (R - 1) / 4;
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{L, B - 1}, {L, T}, {shoulder, T}, {R - 1, p.middleY}});
        canvas.setPenColor(state.color_shadow);
        // The tip belongs to the shadow, since the light line ends there without drawing it; the
        // lower left corner stays light for the same reason.
        canvas.Polyline({{R - 1, p.middleY}, {shoulder, B - 1}, {L, B - 1}});
    } else {
        const int shoulder = L + (R - 1) / 2 - (R - 1) / 4;
        canvas.setPenColor(state.color_light);
        canvas.Polyline({{R - 1, T}, {shoulder, T}, {L, p.middleY}});
        canvas.setPenColor(state.color_shadow);
        canvas.Polyline({{L, p.middleY}, {shoulder, B - 1}, {R - 1, B - 1}, {R - 1, T}});
    }
}

void PaintGlyph(GdiCanvas& canvas, const SliderPaintState& state)
{
    // The key below is read from pixel 0, 0, so the glyph must have at least one.
    if (state.Glyph == nullptr || state.Glyph->Width() == 0 || state.Glyph->Height() == 0)
        return;
    const QImage glyph = toQImage(*state.Glyph);
    // The glyph's top-left pixel names the colour to replace. Pixels of that colour are painted
    // with the brush, which still holds thumbcolor from the thumb, so this has to run after it.
    // The glyph is stretched over the whole thumb rectangle and covers the lines drawn inside it.
    canvas.BrushCopy(state.thumb, glyph, glyph.rect(), glyph.pixel(0, 0));
}

} // namespace orvanta
