// The body parts picked to work on, and the effects that then act on them
// alone. A selection is a view setting: it never changes the skin and is no
// step of its history.
#pragma once

#include "imaging/bitmap.h"
#include "skin/layout.h"

#include <bitset>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

class RegionSelection {
public:
    RegionSelection() = default;
    RegionSelection(std::initializer_list<BodyPart> parts);
    static RegionSelection all();

    bool empty() const { return m_parts.none(); }
    bool contains(BodyPart part) const { return m_parts.test(static_cast<std::size_t>(part)); }
    void add(BodyPart part) { m_parts.set(static_cast<std::size_t>(part)); }
    void remove(BodyPart part) { m_parts.reset(static_cast<std::size_t>(part)); }
    void toggle(BodyPart part) { m_parts.flip(static_cast<std::size_t>(part)); }
    void clear() { m_parts.reset(); }
    // In the region table's order.
    std::vector<BodyPart> parts() const;
    // The parts' captions in that order: "Face, Hand".
    std::string caption() const;
    // Rectangles that do not overlap and together cover exactly the selected
    // regions (the Face and the Shirt overlap): for work that must touch each
    // pixel once.
    std::vector<PixelRect> rects() const;
    // Whether a selected region holds the skin pixel.
    bool holds(Pixel p) const;

    bool operator==(const RegionSelection&) const = default;

private:
    std::bitset<AllBodyParts.size()> m_parts;
};

// What a click with the pointer does to the selection. A click selects the
// first region (in the region table's order) holding the pixel, and a click
// in a gap clears the selection; Ctrl+click (toggle) adds or removes that
// region instead, and does nothing in a gap. Where regions overlap, another
// click on the same regions steps to the next of them: a plain click selects
// it in place of the last, a Ctrl+click takes back its last change and
// toggles the next region.
class RegionPicker {
public:
    void click(RegionSelection& selection, Pixel at, bool toggle);
    // The next click starts afresh (after Select All, Select None, a new
    // skin).
    void forget() { m_last.reset(); }

private:
    struct Pick {
        std::vector<BodyPart> under;
        std::size_t index;
        bool toggle;
    };
    std::optional<Pick> m_last;
};

// A whole-picture colour effect (Gray Scale, Negative, Hue/Saturation ...).
using PictureEffect = std::function<TBitmap(const TBitmap&)>;

// The skin with the effect inside the selected regions and as it was
// outside, in the skin's own format and size; each pixel is changed once,
// where regions overlap too. On a palette skin an entry that only pixels
// inside use changes its colour in place; pixels whose entry is also used
// outside take the colour as drawing does (an entry that holds it, a free
// one, else the nearest). An empty selection gives the skin unchanged.
TBitmap applyInside(const TBitmap& skin, const RegionSelection& selection, const PictureEffect& effect);

// The effect's picture of the whole skin with nothing selected (as it has
// always been, in the format the effect gives), else applyInside's.
TBitmap applyEffect(const TBitmap& skin, const RegionSelection& selection, const PictureEffect& effect);

} // namespace orvanta
