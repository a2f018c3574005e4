#include "skin/skin_file.h"

#include "imaging/bmp.h"
#include "imaging/error.h"
#include "skin/layout.h"

#include <algorithm>
#include <vector>

namespace orvanta {

TBitmap blankSkin(TColor color, PixelFormat format)
{
    TBitmap skin(SkinSize, SkinSize, format);
    if (isPaletteFormat(format)) {
        // No pixel keeps any other colour, so a default palette that lacks
        // this one gives it its first entry rather than a near colour.
        std::vector<TColor> palette = skin.palette();
        if (std::find(palette.begin(), palette.end(), color) == palette.end())
            palette.front() = color;
        skin.setPalette(palette);
    }
    for (int x = 0; x < SkinSize; ++x)
        for (int y = 0; y < SkinSize; ++y)
            skin.SetPixels(x, y, color);
    return skin;
}

void checkSkinSize(int width, int height)
{
    // A picture too small on one side and too big on the other is reported
    // as too small.
    refuseSides(width < SkinSize, height < SkinSize, "Image is too small. Image must be 256 x 256.",
                "Width is too small. Width must be 256.", "Height is too small. Height must be 256.");
    refuseSides(width > SkinSize, height > SkinSize, "Image is too big. Image must be 256 x 256.",
                "Width is too big. Width must be 256.", "Height is too big. Height must be 256.");
}

TBitmap loadSkin(const std::filesystem::path& path, BmpInfo* declared)
{
    // One read takes as many bytes as any skin's file holds with nothing
    // between its headers, palette and rows. A longer file (a gap before the
    // rows, bytes after them) has the rest of its picture read once its size
    // is known to be right.
    constexpr std::size_t ReadAhead = BmpHeaderBytes + 256 * 4 + std::size_t{SkinSize} * SkinSize * 4;
    return readBmpFile(path, ReadAhead, [declared](const BmpInfo& info) {
        checkSkinSize(info.width, info.height);
        if (declared)
            *declared = info;
    });
}

} // namespace orvanta
