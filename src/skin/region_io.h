// Import and export of one body-part region: the user works on a part in
// another paint program and brings it back.
#pragma once

#include "imaging/bitmap.h"
#include "skin/layout.h"

namespace orvanta {

struct FileDialog;
class Prompts;

// The import's drawing: a picture larger than the region is refused with the
// region's size message before any pixel is drawn; one that fits is drawn
// into the skin at the region's top-left pixel.
void importPicture(TBitmap& skin, BodyPart part, const TBitmap& picture);

// The export's picture: the region's rectangle of the skin, in the skin's
// pixel format.
TBitmap regionPicture(const TBitmap& skin, BodyPart part);

// Asks for a BMP with the region's open title and imports it
// (importPicture). The dialog's file name is empty again afterwards,
// whatever happened. Returns whether the skin changed.
bool importRegion(TBitmap& skin, BodyPart part, FileDialog& dialog, Prompts& prompts);

// Asks for a file name with the region's save title and writes the region's
// picture (regionPicture) to exactly that name. The dialog's file name is
// empty again afterwards.
void exportRegion(const TBitmap& skin, BodyPart part, FileDialog& dialog, Prompts& prompts);

} // namespace orvanta
