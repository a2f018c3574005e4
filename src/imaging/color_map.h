// The colour loop for the layouts without 8-bit channels, shared by the
// filters and colour replacement. The 24- and 32-bit layouts have byte
// kernels of their own beside each routine.
#pragma once

#include "imaging/bitmap.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvanta {

// Replaces every pixel's colour c by f(c) in place. A palette format changes
// the palette entries its pixels use instead of its indices, so the result is
// exact there too; the 16-bit formats convert a row at a time and store the
// nearest colour they hold.
template <class F> void mapColors(TBitmap& bitmap, F f)
{
    if (isPaletteFormat(bitmap.PixelFormat())) {
        // Only the entries pixels refer to: the others are no colour of the
        // picture, and changing them would make a routine that changes no
        // pixel give another picture (Gray Scale of a gray skin a step).
        std::array<bool, 256> used{};
        for (const std::uint8_t index : bitmap.bits())
            used[index] = true;
        std::vector<TColor> palette = bitmap.palette();
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (used[i])
                palette[i] = f(palette[i]);
        bitmap.setPalette(palette);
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

// Storage of the 32-bit layouts: a little-endian word 0x00RRGGBB.
constexpr std::uint32_t toWord(TColor c)
{
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Unaligned 32-bit access for the byte kernels; compiles to a plain move.
inline std::uint32_t loadWord(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void storeWord(std::uint8_t* p, std::uint32_t w)
{
    std::memcpy(p, &w, 4);
}

} // namespace orvanta
