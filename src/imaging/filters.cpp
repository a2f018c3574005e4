#include "imaging/filters.h"

#include "imaging/color_map.h"

#include <algorithm>
#include <array>

namespace orvanta {

TBitmap GrayScale(const TBitmap& src)
{
    TBitmap out = src;
    mapColors(out, [](TColor c) {
        const int level = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000;
        return RGB(level, level, level);
    });
    return out;
}

TBitmap Negative(const TBitmap& src)
{
    TBitmap out = src;
    mapColors(out, [](TColor c) { return c ^ 0x00FFFFFF; });
    return out;
}

TBitmap OffsetColors(const TBitmap& src, int red, int green, int blue, PixelFormat format)
{
    // A colour shift that wrapped (200 + 100 giving 44) would be a plainly
    // wrong result, so each channel saturates; tables keep the loop to three
    // lookups a pixel and make any offset, however large, safe.
    const auto table = [](int offset) {
        std::array<std::uint8_t, 256> t{};
        const int shift = std::clamp(offset, -255, 255);
        for (int c = 0; c < 256; ++c)
            t[c] = static_cast<std::uint8_t>(std::clamp(c + shift, 0, 255));
        return t;
    };
    const auto r = table(red), g = table(green), b = table(blue);

    TBitmap out = src;
    out.SetPixelFormat(format);
    mapColors(out, [&](TColor c) { return RGB(r[GetRValue(c)], g[GetGValue(c)], b[GetBValue(c)]); });
    return out;
}

} // namespace orvanta
