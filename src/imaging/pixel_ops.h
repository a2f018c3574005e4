// Moving pixels between bitmaps.
#pragma once

#include "imaging/bitmap.h"

#include <filesystem>

namespace orvanta {

// The pixel at the point, unchanged: InvalidColor outside the bitmap.
TColor PixelAt(const TBitmap& bitmap, TPoint point);

// A new width x height bitmap in the given format holding the source's
// rectangle from (left, top). Source pixels outside the source read as
// InvalidColor and so land as white.
TBitmap CropBitmap(const TBitmap& src, int left, int top, int width, int height, PixelFormat format);

// Copies every source pixel to the destination with the source's top-left
// pixel at (left, top): no transparency, no blending. Pixels that fall
// outside the destination are dropped; the destination keeps its size.
void DrawBitmapAt(const TBitmap& src, TBitmap& dst, int left, int top);

// Loads the BMP file and draws it into the destination at (x, y). A load
// failure reaches the caller and leaves the destination unchanged.
void PasteBitmap(TBitmap& dst, const std::filesystem::path& path, int x, int y);

} // namespace orvanta
