// Moving pixels between bitmaps.
#pragma once

#include "imaging/bitmap.h"

#include <filesystem>

namespace orvanta {

// The pixel at the point, unchanged: InvalidColor outside the bitmap.
TColor PixelAt(const TBitmap& bitmap, TPoint point);

// A new width x height bitmap in the given format holding the source's
// rectangle from (left, top). A crop into the source's own palette format
// keeps the source's palette and indices; any other crop stores each colour
// as the nearest its format's new palette holds. Source pixels outside the
// source land as white, or the nearest colour the palette holds.
TBitmap CropBitmap(const TBitmap& src, int left, int top, int width, int height, PixelFormat format);

// Copies every source pixel to the destination with the source's top-left
// pixel at (left, top): no transparency, no blending. Pixels that fall
// outside the destination are dropped; the destination keeps its size. A
// bitmap may be drawn onto itself.
//
// A palette destination keeps as many colours exact as it has room for: each
// colour its palette lacks takes an entry that no pixel outside the drawn
// rectangle refers to, the most frequent colours first (ties: the colour met
// first, row by row from the top), and only the rest are stored as the
// nearest colour of the palette as it then is. A colour the palette holds
// keeps its entry, and a source with the same palette is copied index for
// index.
void DrawBitmapAt(const TBitmap& src, TBitmap& dst, int left, int top);

// Loads the BMP file and draws it into the destination at (x, y). A load
// failure reaches the caller and leaves the destination unchanged. It stays
// for code that draws a file as it is; the editor's commands check a
// picture's size first, and so load it themselves (skin/region_io.h).
void PasteBitmap(TBitmap& dst, const std::filesystem::path& path, int x, int y);

} // namespace orvanta
