// Choosing palette entries for colours.
#pragma once

#include "imaging/color.h"

#include <array>
#include <cstdint>
#include <span>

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

} // namespace orvanta
