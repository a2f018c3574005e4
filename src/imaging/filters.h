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

// Change Colors' shift: OffsetColors into a 24-bit picture, unless all three
// offsets are 0, which ask for no shift and give the picture unchanged, in
// its own format.
TBitmap shiftColors(const TBitmap& src, int red, int green, int blue);

} // namespace orvanta
