// The Change Colors dialog's picture: the skin shifted by the three slider
// positions (inside the selected regions while some are), which OK stores
// in the skin.
#pragma once

#include "imaging/bitmap.h"
#include "skin/selection.h"

namespace orvanta {

class ColorShiftPreview {
public:
    // At every activation: the skin and the selection are taken afresh and
    // the skin shown shifted by the positions the sliders show now, so what
    // the user sees is what OK stores, also right after reopening with
    // positions left from before.
    void activate(const TBitmap& skin, const RegionSelection& selection, int red, int green, int blue);
    // A slider changed: the same skin shifted by the new positions. Always
    // from the activation's copy, so a position means one shift however the
    // slider got there.
    void change(int red, int green, int blue);

    // With nothing selected: after an activation, shiftColors' picture (the
    // skin itself while all positions are 0); after a change, always a
    // shift's picture in shiftFormat (24-bit, or 32-bit with the skin's
    // alpha), also at positions all 0. With a selection, the skin in its own
    // format, shifted inside the selection.
    const TBitmap& picture() const { return m_picture; }
    // What makes the picture from the skin, for OK to apply as a step.
    const PictureEffect& effect() const { return m_effect; }

private:
    void show();

    TBitmap m_skin;
    RegionSelection m_selection;
    PictureEffect m_effect;
    TBitmap m_picture;
};

} // namespace orvanta
