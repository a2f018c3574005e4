// What a secondary window reaches of the rest of the program: the user it
// asks, the skin it copies and hands back, and the main window, which shows
// the skin again once a window has changed it. The program hands it in, so
// no window here knows the windows above it.
#pragma once

#include "skin/prompts.h"
#include "skin/skin_document.h"

#include <functional>

namespace orvanta {

struct SkinAccess {
    Prompts& prompts;
    SkinEditor& editor;
    std::function<void()> showSkin;
    // Shows the picture on the main window in place of the skin, which does
    // not change; none shows the skin again, exactly as it is.
    std::function<void(const TBitmap*)> previewSkin;
    // Writes the skin's recovery copy now, where it holds unsaved work: work
    // that a window hands to the skin from a recovery copy of its own is
    // kept there before that copy goes.
    std::function<void()> keepSkin;
};

} // namespace orvanta
