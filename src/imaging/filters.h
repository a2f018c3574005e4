// Whole-picture colour filters. Each returns a new bitmap and only reads its
// source.
#pragma once

#include "imaging/bitmap.h"

namespace orvanta {

// Same size and format, every pixel its gray level: the luma
// 0.299 R + 0.587 G + 0.114 B rounded to the nearest integer, so a pixel
// whose channels are equal keeps its value.
TBitmap GrayScale(const TBitmap& src);

// Same size and format, every channel c replaced by 255 - c.
TBitmap Negative(const TBitmap& src);

// Same size in the given format, every channel shifted by its offset and
// clamped to 0..255: red 200 with +100 gives 255, blue 10 with -50 gives 0.
// The source is converted to the format first, so the shift starts from the
// colours that format holds.
TBitmap OffsetColors(const TBitmap& src, int red, int green, int blue, PixelFormat format);

// The format Change Colors' shift gives: 24-bit, except that a picture with
// alpha keeps its format and its alpha (a 24-bit picture has none to keep).
PixelFormat shiftFormat(const TBitmap& src);

// Change Colors' shift: OffsetColors into shiftFormat, unless all three
// offsets are 0, which ask for no shift and give the picture unchanged, in
// its own format.
TBitmap shiftColors(const TBitmap& src, int red, int green, int blue);

// Hue/Saturation: each colour in HSL (hue 0 to 360 degrees, saturation and
// lightness 0 to 1), changed and brought back with every channel rounded to
// the nearest integer.
//   hue         degrees (the dialog's -180 .. 180; others count modulo
//               360): added to the hue, modulo 360;
//   saturation  -100 .. 100: S * (1 + s/100) at or below 0, S + (1 - S) s/100
//               above;
//   lightness   -100 .. 100: the same rule for L;
//   colorize:   the hue becomes `hue` (modulo 360) and the saturation
//               (s + 100) / 200, lightness as above.
// A gray (no hue) stays gray unless colorized. A saturation or lightness
// outside its range is held to it.
struct HslChange {
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    bool colorize = false;
    // No change at all: every colour stays as it is.
    bool none() const { return hue == 0 && saturation == 0 && lightness == 0 && !colorize; }
};
TColor changeHsl(TColor color, const HslChange& change);

// The same for every pixel, in the picture's own format (a palette picture
// changes its palette).
TBitmap HueSaturation(const TBitmap& src, const HslChange& change);

} // namespace orvanta
