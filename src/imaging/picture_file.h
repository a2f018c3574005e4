// Pictures as files of either kind the program reads and writes for the
// user's other tools: BMP and PNG. The skin itself is always a BMP
// (TBitmap::LoadFromFile and SaveToFile).
#pragma once

#include "imaging/png.h"

#include <filesystem>
#include <functional>

namespace orvanta {

enum class PictureType { Bmp, Png };

// The largest picture file the loader opens, of either kind.
inline constexpr std::uint64_t MaxPictureFileBytes = std::uint64_t{512} * 1024 * 1024;

// A BMP as LoadFromFile reads it (opaque) or a PNG as readPng does, told
// apart by the file's first bytes, not its name. Failures throw Error with
// the same messages as LoadFromFile's, naming the file's full path where the
// file itself cannot be read.
//
// Where there is a checkSize, it is given the width and height the file's
// header declares before any pixel is decoded, and refuses the picture by
// throwing: a picture too big for its place costs no more than its header.
// A file whose header cannot be read is refused by its reader, as without
// one. The picture decoded has the size checked.
Picture loadPicture(const std::filesystem::path& path,
                    const std::function<void(int width, int height)>& checkSize = {});

// Whether the file starts as a PNG does; false for one that cannot be read.
bool isPngFile(const std::filesystem::path& path);

// The type a file name asks for: its extension (.bmp or .png, in any case),
// else the given one.
PictureType pictureTypeOf(const std::filesystem::path& path, PictureType otherwise);

// Writes the picture as a file of that type, as SaveToFile does: through
// writeFileSafely, so a failed save leaves what was there.
void savePicture(const TBitmap& picture, const std::filesystem::path& path, PictureType type);

// Draws the picture with its top-left pixel at (left, top), as DrawBitmapAt
// does where it is opaque. Where it is not, each pixel is blended over the
// destination's by its opacity (straight alpha, each channel rounded to
// nearest): a clear pixel leaves the destination's as it is. Pixels outside
// the destination are dropped.
void drawPicture(const Picture& picture, TBitmap& dst, int left, int top);

} // namespace orvanta
