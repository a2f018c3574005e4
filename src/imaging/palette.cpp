/*
 * Turns colours into palette indices, either by a cached nearest-colour search or by rewriting
 * spare entries to hold new colours exactly. Allocation first reserves the entries of colours the
 * palette already holds, then hands out the free ones, and leaves the rest to the search. Indices
 * are bytes and the in-use table has 256 places, so a palette must not exceed 256 entries.
 */
#include "imaging/palette.h"

#include <algorithm>
#include <unordered_map>

namespace orvanta {

PaletteMatcher::PaletteMatcher(std::span<const TColor> palette) : m_palette(palette)
{
    m_keys.fill(InvalidColor); // no colour a caller passes has the top byte set
}

std::uint8_t PaletteMatcher::nearest(TColor color)
{
    color &= 0x00FFFFFF;
    // Two colours can share a slot; the later one overwrites the earlier, which costs a new scan
    // but never a wrong index.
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

std::vector<std::uint8_t> allocateEntries(std::vector<TColor>& palette, EntriesInUse inUse,
                                          std::span<const ColorCount> colors)
{
    std::unordered_map<TColor, std::uint8_t> held; // each colour's first entry
    for (std::size_t i = 0; i < palette.size(); ++i)
        held.try_emplace(palette[i], static_cast<std::uint8_t>(i));

    std::vector<std::uint8_t> entries(colors.size());
    std::vector<std::uint32_t> missing;
    for (std::uint32_t k = 0; k < colors.size(); ++k) {
        if (const auto it = held.find(colors[k].color); it != held.end()) {
            entries[k] = it->second;
            // Marks this function's own copy, so the free list built below cannot give the entry
            // away.
            inUse[it->second] = true;
        } else {
            missing.push_back(k);
        }
    }

    std::vector<std::uint8_t> free;
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (!inUse[i])
            free.push_back(static_cast<std::uint8_t>(i));
    // Only the colours that get an entry need their order.
    const std::size_t given = std::min(free.size(), missing.size());
    // With one free entry and missing colours counted 5 and 9, the second gets the entry and the
    // first its nearest match.
    std::partial_sort(missing.begin(), missing.begin() + static_cast<std::ptrdiff_t>(given), missing.end(),
                      [&](std::uint32_t a, std::uint32_t b) {
                          return colors[a].count != colors[b].count ? colors[a].count > colors[b].count : a < b;
                      });
    for (std::size_t k = 0; k < given; ++k) {
        palette[free[k]] = colors[missing[k]].color;
        entries[missing[k]] = free[k];
    }
    // Built only now because the matcher views the palette and caches answers, which later writes
    // would make stale.
    PaletteMatcher matcher(palette);
    for (std::size_t k = given; k < missing.size(); ++k)
        entries[missing[k]] = matcher.nearest(colors[missing[k]].color);
    return entries;
}

} // namespace orvanta
