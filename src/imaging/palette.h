// Choosing palette entries for colours.
#pragma once

#include "imaging/color.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orvanta {

// Finds the palette entry nearest a colour (least squared RGB distance,
// lowest index on a tie) and remembers recent answers, so runs of one colour
// cost one lookup.
class PaletteMatcher {
public:
    explicit PaletteMatcher(std::span<const TColor> palette);
    std::uint8_t nearest(TColor color);

private:
    std::span<const TColor> m_palette;
    static constexpr int CacheSize = 64;
    std::array<TColor, CacheSize> m_keys;
    std::array<std::uint8_t, CacheSize> m_values{};
};

// A colour about to be drawn into a palette picture and how many pixels take
// it.
struct ColorCount {
    TColor color;
    std::uint32_t count;
};

// Marks, by index, the palette entries that must keep their colour because
// pixels the draw leaves alone refer to them.
using EntriesInUse = std::array<bool, 256>;

// Chooses the entry each of the distinct colours (given in the order that
// breaks ties) is written as, changing the palette so that as many colours
// as possible are kept exactly:
// - a colour the palette holds uses the first entry that holds it, and that
//   entry keeps its colour;
// - the colours it lacks take the free entries (neither in use nor used by
//   a colour the palette holds), lowest index first, the most frequent
//   colours first and tied colours in the given order;
// - the colours left over take the nearest entry of the palette as it is
//   after that.
// Returns the entries, one per colour.
std::vector<std::uint8_t> allocateEntries(std::vector<TColor>& palette, EntriesInUse inUse,
                                          std::span<const ColorCount> colors);

} // namespace orvanta
