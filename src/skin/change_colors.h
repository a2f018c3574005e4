// The Change Colors dialog's picture: the skin shifted by the three slider
// positions, which OK stores in the skin.
#pragma once

#include "imaging/bitmap.h"

namespace orvanta {

class ColorShiftPreview {
public:
    // At every activation: the skin is taken afresh and shown shifted by
    // the positions the sliders show now, so what the user sees is what OK
    // stores, also right after reopening with positions left from before.
    void activate(const TBitmap& skin, int red, int green, int blue);
    // A slider changed: the same skin shifted by the new positions. Always
    // from the activation's copy, so a position means one shift however the
    // slider got there.
    void change(int red, int green, int blue);

    // After an activation, shiftColors' picture: the skin itself while all
    // positions are 0. After a change, always a shift's 24-bit picture, also
    // at positions all 0.
    const TBitmap& picture() const { return m_picture; }

private:
    TBitmap m_skin;
    TBitmap m_picture;
};

} // namespace orvanta
