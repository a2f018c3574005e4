#include "imaging/palette.h"

namespace orvanta {

PaletteMatcher::PaletteMatcher(std::span<const TColor> palette) : m_palette(palette)
{
    m_keys.fill(InvalidColor); // no colour a caller passes has the top byte set
}

std::uint8_t PaletteMatcher::nearest(TColor color)
{
    color &= 0x00FFFFFF;
    const std::size_t slot = ((color * 2654435761u) >> 26) % CacheSize;
    if (m_keys[slot] == color)
        return m_values[slot];

    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    int best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < m_palette.size() && bestDistance != 0; ++i) {
        const TColor p = m_palette[i];
        const int dr = GetRValue(p) - r, dg = GetGValue(p) - g, db = GetBValue(p) - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    m_keys[slot] = color;
    m_values[slot] = static_cast<std::uint8_t>(best);
    return m_values[slot];
}

} // namespace orvanta
