// The one loop behind every routine that changes each pixel's colour by
// itself (filters, colour replacement).
#pragma once

#include "imaging/bitmap.h"

#include <vector>

namespace orvanta {

// Replaces every pixel's colour c by f(c) in place. A palette format changes
// its palette instead of its indices, so the result is exact there too; the
// 8-bit-channel formats run a tight loop over the buffer; the 16-bit formats
// convert a row at a time and store the nearest colour they hold.
template <class F> void mapColors(TBitmap& bitmap, F f)
{
    if (isPaletteFormat(bitmap.PixelFormat())) {
        std::vector<TColor> palette = bitmap.palette();
        for (TColor& c : palette)
            c = f(c);
        bitmap.setPalette(palette);
        return;
    }
    const int bpp = bitmap.bytesPerPixel();
    if (bpp >= 3) {
        std::uint8_t* p = bitmap.bits().data();
        std::uint8_t* const end = p + bitmap.bits().size();
        for (; p != end; p += bpp) {
            const TColor c = f(RGB(p[2], p[1], p[0]));
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
        return;
    }
    std::vector<TColor> row(static_cast<std::size_t>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        bitmap.readRow(y, 0, bitmap.Width(), row.data());
        for (TColor& c : row)
            c = f(c);
        bitmap.writeRow(y, 0, bitmap.Width(), row.data());
    }
}

} // namespace orvanta
