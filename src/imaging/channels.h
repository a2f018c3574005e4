// 5- and 6-bit channel arithmetic for the 16-bit formats.
#pragma once

#include "imaging/color.h"

#include <array>
#include <cstdint>

namespace orvanta::channels {

// Widens an n-bit channel value (1 <= n <= 8) to 8 bits by repeating its bit
// pattern, so the largest value becomes 255 and 0 stays 0.
constexpr std::uint8_t widen(std::uint32_t v, int n)
{
    std::uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << n) | v;
        filled += n;
    }
    return static_cast<std::uint8_t>(out >> (filled - 8));
}

// For each 8-bit value, the n-bit value whose widened form lies nearest.
template <int N> constexpr std::array<std::uint8_t, 256> makeNearest()
{
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        int best = 0;
        for (int v = 1; v < (1 << N); ++v) {
            const int d = widen(v, N) - c, bestD = widen(best, N) - c;
            if (d * d < bestD * bestD)
                best = v;
        }
        table[c] = static_cast<std::uint8_t>(best);
    }
    return table;
}
inline constexpr auto nearest5 = makeNearest<5>();
inline constexpr auto nearest6 = makeNearest<6>();

// Bit15 words: red in bits 10-14, green 5-9, blue 0-4.
constexpr std::uint16_t encode555(TColor c)
{
    return static_cast<std::uint16_t>((nearest5[GetRValue(c)] << 10) | (nearest5[GetGValue(c)] << 5) |
                                      nearest5[GetBValue(c)]);
}
constexpr TColor decode555(std::uint16_t w)
{
    return RGB(widen((w >> 10) & 31, 5), widen((w >> 5) & 31, 5), widen(w & 31, 5));
}

// Bit16 words: red in bits 11-15, green 5-10, blue 0-4.
constexpr std::uint16_t encode565(TColor c)
{
    return static_cast<std::uint16_t>((nearest5[GetRValue(c)] << 11) | (nearest6[GetGValue(c)] << 5) |
                                      nearest5[GetBValue(c)]);
}
constexpr TColor decode565(std::uint16_t w)
{
    return RGB(widen((w >> 11) & 31, 5), widen((w >> 5) & 63, 6), widen(w & 31, 5));
}

} // namespace orvanta::channels
