/*
 * Keeps a set of body parts, turns it into skin rectangles and runs colour effects on those pixels
 * alone. parts() fixes the order that caption() and rects() build on, and rects() splits
 * overlapping regions into separate pieces, which applyInside clips to the skin. From there a
 * palette skin goes through paletteInside, which recolours entries or remaps pixels, while other
 * formats are cropped, changed and drawn back piece by piece. RegionPicker edits a selection from
 * clicks and remembers the last one to step through overlaps.
 */
#include "skin/selection.h"

#include "imaging/palette.h"
#include "imaging/pixel_ops.h"

#include <algorithm>
#include <array>

namespace orvanta {
namespace {

// What is left of p with a taken out: up to four bands.
std::vector<PixelRect> without(const PixelRect& p, const PixelRect& a)
{
    const PixelRect cut{std::max(p.left, a.left), std::max(p.top, a.top), std::min(p.right, a.right),
                        std::min(p.bottom, a.bottom)};
    if (cut.empty())
        return {p};
    std::vector<PixelRect> left;
    // The bands above and below take p's full width, the side ones only the height of the cut, so
    // no two overlap. Taking 4,4,6,6 out of 0,0,10,10 leaves areas of 40, 40, 8 and 8: 96 of the
    // 100 pixels. If a covers p, every band is empty and so is the result.
    for (const PixelRect& band :
         {PixelRect{p.left, p.top, p.right, cut.top}, PixelRect{p.left, cut.bottom, p.right, p.bottom},
          PixelRect{p.left, cut.top, cut.left, cut.bottom}, PixelRect{cut.right, cut.top, p.right, cut.bottom}})
        if (!band.empty())
            left.push_back(band);
    return left;
}

PixelRect clipped(const PixelRect& r, const TBitmap& skin)
{
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, skin.Width()),
            std::min(r.bottom, skin.Height())};
}

// The palette skin's path: entries change in place where only pixels inside
// use them; the rest are drawn as colours.
TBitmap paletteInside(const TBitmap& skin, const std::vector<PixelRect>& rects, const PictureEffect& effect)
{
    const std::vector<TColor>& palette = skin.palette();
    const int entries = static_cast<int>(palette.size());
    // What the effect makes of each entry's colour.
    TBitmap colours(entries, 1, PixelFormat::Bit24);
    colours.writeRow(0, 0, entries, palette.data());
    std::vector<TColor> to(palette.size());
    // The palette is passed as a picture one pixel high, so the effect must work out each pixel
    // from its own colour alone.
    effect(colours).readRow(0, 0, entries, to.data());

    TBitmap out = skin;
    const auto width = static_cast<std::size_t>(skin.Width());
    // One flag per pixel, indexed in step with bits(). The rectangles must already be clipped to
    // the skin, or the fill would run past the buffer.
    std::vector<std::uint8_t> inside(width * static_cast<std::size_t>(skin.Height()));
    for (const PixelRect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(inside.begin() + static_cast<std::ptrdiff_t>(y * width + r.left), r.width(), std::uint8_t{1});
    std::array<std::uint32_t, 256> usedInside{}, usedOutside{};
    const std::span<std::uint8_t> bits = out.bits();
    for (std::size_t i = 0; i < bits.size(); ++i)
        ++(inside[i] ? usedInside : usedOutside)[bits[i]];

    std::vector<TColor> changed = palette;
    EntriesInUse inUse{};
    for (int e = 0; e < entries; ++e) {
        // Entries used on either side are marked, so that allocateEntries does not take them for
        // free ones.
        inUse[e] = usedOutside[e] > 0 || usedInside[e] > 0;
        if (usedInside[e] > 0 && usedOutside[e] == 0)
            changed[e] = to[e];
    }
    // Entries shared with pixels outside keep their colour; the pixels
    // inside take theirs as drawing would, the most frequent first.
    std::vector<ColorCount> wanted;
    std::array<int, 256> wantedOf{};
    for (int e = 0; e < entries; ++e) {
        wantedOf[e] = -1;
        if (usedInside[e] == 0 || usedOutside[e] == 0 || to[e] == palette[e])
            continue;
        const auto same =
            std::find_if(wanted.begin(), wanted.end(), [&](const ColorCount& c) { return c.color == to[e]; });
        // Set before the push_back: when the colour is new, the distance to end() is the index it
        // is about to get. Two entries turning into one colour share a slot, with counts of 30 and
        // 12 adding up to 42.
        wantedOf[e] = static_cast<int>(same - wanted.begin());
        if (same == wanted.end())
            wanted.push_back({to[e], usedInside[e]});
        else
            same->count += usedInside[e];
    }
    if (!wanted.empty()) {
        const std::vector<std::uint8_t> given = allocateEntries(changed, inUse, wanted);
        std::array<std::uint8_t, 256> remap{};
        // The e < entries test is needed because wantedOf stays 0 past the palette's end, which
        // would read as the first wanted colour.
        for (int e = 0; e < 256; ++e)
            remap[e] = e < entries && wantedOf[e] >= 0 ? given[wantedOf[e]] : static_cast<std::uint8_t>(e);
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (inside[i])
                bits[i] = remap[bits[i]];
    }
    out.setPalette(changed);
    return out;
}

} // namespace

RegionSelection::RegionSelection(std::initializer_list<BodyPart> parts)
{
    for (BodyPart part : parts)
        add(part);
}

RegionSelection RegionSelection::all()
{
    RegionSelection selection;
    selection.m_parts.set();
    return selection;
}

std::vector<BodyPart> RegionSelection::parts() const
{
    std::vector<BodyPart> parts;
    for (BodyPart part : AllBodyParts)
        if (contains(part))
            parts.push_back(part);
    return parts;
}

std::string RegionSelection::caption() const
{
    std::string text;
    for (BodyPart part : parts()) {
        if (!text.empty())
            text += ", ";
        text += regionOf(part).caption;
    }
    return text;
}

std::vector<PixelRect> RegionSelection::rects() const
{
    std::vector<PixelRect> taken;
    for (BodyPart part : parts()) {
        std::vector<PixelRect> pieces{rectOf(part)};
        // Each region gives up what earlier ones already cover, so the first stays whole and a
        // later one may end up in several pieces or none.
        for (const PixelRect& before : std::vector<PixelRect>(taken)) {
            std::vector<PixelRect> left;
            for (const PixelRect& piece : pieces)
                for (const PixelRect& rest : without(piece, before))
                    left.push_back(rest);
            pieces = std::move(left);
        }
        taken.insert(taken.end(), pieces.begin(), pieces.end());
    }
    return taken;
}

bool RegionSelection::holds(Pixel p) const
{
    return std::any_of(AllBodyParts.begin(), AllBodyParts.end(),
                       [&](BodyPart part) { return contains(part) && rectOf(part).contains(p); });
}

void RegionPicker::click(RegionSelection& selection, Pixel at, bool toggle)
{
    const std::vector<BodyPart> under = regionsAt(at.x, at.y);
    if (under.empty()) {
        if (!toggle)
            selection.clear();
        m_last.reset();
        return;
    }
    // Compares the regions, not the pixel, so the pointer may move within an overlap and still
    // step on: with two regions the index runs 0, 1, 0. A single region is left out because a
    // second Ctrl+click would take back the first and toggle it again, and the region could not be
    // deselected that way.
    const bool again = m_last && m_last->under == under && m_last->toggle == toggle && under.size() > 1;
    const std::size_t index = again ? (m_last->index + 1) % under.size() : 0;
    if (toggle) {
        if (again)
            selection.toggle(under[m_last->index]);
        selection.toggle(under[index]);
    } else {
        selection.clear();
        selection.add(under[index]);
    }
    m_last = Pick{under, index, toggle};
}

TBitmap applyInside(const TBitmap& skin, const RegionSelection& selection, const PictureEffect& effect)
{
    std::vector<PixelRect> rects;
    for (const PixelRect& r : selection.rects())
        if (const PixelRect inSkin = clipped(r, skin); !inSkin.empty())
            rects.push_back(inSkin);
    if (rects.empty())
        return skin;
    if (isPaletteFormat(skin.PixelFormat()))
        return paletteInside(skin, rects, effect);
    TBitmap out = skin;
    // Crops come from the untouched skin, not from out, so no piece sees another's result.
    for (const PixelRect& r : rects)
        DrawBitmapAt(effect(CropBitmap(skin, r.left, r.top, r.width(), r.height(), skin.PixelFormat())), out, r.left,
                     r.top);
    return out;
}

TBitmap applyEffect(const TBitmap& skin, const RegionSelection& selection, const PictureEffect& effect)
{
    return selection.empty() ? effect(skin) : applyInside(skin, selection, effect);
}

} // namespace orvanta
