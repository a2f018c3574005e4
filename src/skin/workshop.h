// The Workshop: work on a copy of the skin, read the colour under the
// pointer, place an overlay picture through a preview, list every pixel's
// colour and replace one colour by another.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/color_list.h"
#include "skin/prompts.h"

#include <optional>
#include <string>

namespace orvanta {

// The texts the pointer inspector shows for the pixel at (x, y); a point
// outside the picture reads as 0xFFFFFFFF.
struct InspectorTexts {
    std::string caption; // "Workshop [x - y]"
    TColor color;        // for the swatch
    std::string hex;     // "HeX: 0x" and eight digits
    std::string number;  // "Number: " and the value as a signed number
    std::string rgb;     // "RGB: r,g,b"
    std::string dollar;  // "HeX: $" and eight digits
};
InspectorTexts inspect(const TBitmap& picture, int x, int y);

// An overlay may be at most 256 x 256; throws Error otherwise.
void checkOverlaySize(int width, int height);

// The list Enumerate shows for the chosen notation (0 "Hex", 1 "Numbers",
// 2 "HTML", 3 "RGB") and Hex style (0 "Microsoft", 1 "Borland"), -1 meaning
// nothing chosen; none when the choice names no list.
std::optional<ColorList> enumerateColors(const TBitmap& picture, int notation, int style);
// The caption after Enumerate: the number of entries, one per pixel.
std::string enumerateCaption(std::size_t entries);

// The Workshop's picture, overlay and dialogs, with its commands.
class Workshop {
public:
    explicit Workshop(Prompts& prompts) : m_prompts(prompts) {}

    TBitmap picture;       // the workshop picture
    TBitmap OverlayBitmap; // empty until Open Image
    int ClickX = 0;        // the last press on the picture
    int ClickY = 0;
    // Program-wide: set when the skin was first copied in, never cleared.
    bool WorkshopLoaded = false;

    // The first activation of the run copies the skin in; later ones keep
    // the picture as it was left.
    void activate(const TBitmap& skin);
    // Stores the point; returns whether the preview is to be shown, which
    // it is only while an overlay is loaded.
    bool press(int x, int y);
    // Loads a BMP of at most 256 x 256 as the overlay. The dialog starts
    // empty every time.
    void openImage();
    void save();
    // Asks for the colour to replace and its replacement; a cancelled
    // dialog keeps its previous colour (black at first).
    void replaceColors();
    // Closing the window forgets the overlay.
    void close() { OverlayBitmap = TBitmap(); }

    FileDialog oi{FileDialog::Open, "", {}};
    FileDialog si{FileDialog::Save, "", {}};
    ColorDialog rcd;
    ColorDialog rwcd;

private:
    Prompts& m_prompts;
};

// The Preview: the workshop picture with the overlay drawn in at the last
// press, copy upon copy until OK hands it back.
class OverlayPreview {
public:
    TBitmap picture;
    // Program-wide: false again only after OK.
    bool PreviewLoaded = false;

    void activate(const Workshop& workshop);
    void ok(Workshop& workshop);
};

} // namespace orvanta
