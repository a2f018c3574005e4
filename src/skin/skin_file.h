// A skin's file: how a skin is read, the size it must have, and the blank
// skin New Skin makes.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/bmp.h"

#include <filesystem>

namespace orvanta {

// A 256 x 256 skin in the format, every pixel the colour (exactly, in a
// palette format too; in Bit15 and Bit16 the nearest they hold).
TBitmap blankSkin(TColor color, PixelFormat format);

// A skin must be exactly 256 x 256; throws Error with the first message that
// applies (small before big, both sides before one).
void checkSkinSize(int width, int height);

// Reads a skin as Open Skin does: the file's picture in its own format,
// refused with the loader's or checkSkinSize's message. The size is checked
// from the header before any pixel is decoded, so a small file that
// declares a huge picture costs nothing; the header checked and the pixels
// decoded come from one read of one open file (readBmpFile, bmp.h). Where
// declared is given, it receives what the header says of the picture.
TBitmap loadSkin(const std::filesystem::path& path, BmpInfo* declared = nullptr);

} // namespace orvanta
