// What one painting of the slider's drawn looks needs: the properties of the
// control and the two rectangles its style reports, read afresh each time.
// Nothing here knows about widgets, so the painting is tested on an image.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/color.h"

namespace orvanta {

enum class TrackbarLook { Normal = 0, Special = 1, Flat = 2 };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle { tsNone, tsAuto, tsManual };
enum class TTrackBarOrientation { trHorizontal, trVertical };

// A TColor with top byte 0xFF names a system colour by its index; the
// canvas resolves it through the widget's palette when it draws.
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clBtnShadow = 0xFF000010;
inline constexpr TColor clBtnHighlight = 0xFF000014;
inline constexpr TColor clBlack = 0x00000000;

// Left, top, right, bottom in client pixels; right and bottom are exclusive
// where a rectangle is filled.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

struct SliderPaintState {
    TrackbarLook Drawstyle = TrackbarLook::Normal;
    TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
    TTickMark TickMarks = TTickMark::tmBottomRight;
    TColor Color = clBtnFace;
    TColor thumbcolor = clBtnFace;
    TColor trackcolor = clBtnFace;
    TColor color_light = clBtnHighlight;
    TColor color_shadow = clBtnShadow;
    TColor bordercolor = clBlack;
    bool DrawFocusRect = true;
    bool focused = false;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TRect thumb;                    // the thumb at the current position
    TRect channel;                  // the groove the thumb moves in
    const TBitmap* Glyph = nullptr; // no picture when null or 0 x 0
};

} // namespace orvanta
