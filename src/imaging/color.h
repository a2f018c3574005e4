// Colour values as the skin files and the whole program use them.
#pragma once

#include <cstdint>

namespace orvanta {

// A pixel colour 0x00BBGGRR: red in bits 0-7, green 8-15, blue 16-23, top
// byte zero. The one value with a non-zero top byte a picture ever yields is
// InvalidColor, the answer to a read outside a bitmap.
using TColor = std::uint32_t;
constexpr TColor InvalidColor = 0xFFFFFFFF;

constexpr std::uint8_t GetRValue(TColor c)
{
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GetGValue(TColor c)
{
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(TColor c)
{
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// Packs three channels, each cut to its low 8 bits: values wrap (300 -> 44,
// -1 -> 255), they are never clamped. Routines that want saturation clamp
// before they pack.
constexpr TColor RGB(int r, int g, int b)
{
    return (static_cast<TColor>(r) & 0xFF) | ((static_cast<TColor>(g) & 0xFF) << 8) |
           ((static_cast<TColor>(b) & 0xFF) << 16);
}

struct TPoint {
    int X = 0, Y = 0;
};

} // namespace orvanta
