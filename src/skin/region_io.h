// Import and export of one body-part region: the user works on a part in
// another paint program and brings it back.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/png.h"
#include "skin/layout.h"

#include <filesystem>

namespace orvanta {

struct FileDialog;
class Prompts;

// The import's drawing: a picture larger than the region is refused with the
// region's size message before any pixel is drawn; one that fits is drawn
// into the skin at the region's top-left pixel, its clear pixels leaving the
// skin's and its partly clear ones blended over them (drawPicture).
void importPicture(TBitmap& skin, BodyPart part, const Picture& picture);

// The import's picture file, a BMP or a PNG (loadPicture): one too big for
// the region is refused with the region's size message from its header,
// before any pixel is decoded.
Picture loadRegionPicture(const std::filesystem::path& path, BodyPart part);

// The export's picture: the region's rectangle of the skin, in the skin's
// pixel format.
TBitmap regionPicture(const TBitmap& skin, BodyPart part);

} // namespace orvanta
