#include "skin/skin_file.h"

#include "imaging/bmp.h"
#include "imaging/error.h"
#include "skin/layout.h"

namespace orvanta {

TBitmap blankSkin(TColor color, PixelFormat format)
{
    TBitmap skin(SkinSize, SkinSize, format);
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

TBitmap loadSkin(const std::filesystem::path& path)
{
    const BmpInfo declared = readBmpInfo(path);
    checkSkinSize(declared.width, declared.height);
    TBitmap skin;
    skin.LoadFromFile(path);
    // Again: the file may have changed since its header was read.
    checkSkinSize(skin.Width(), skin.Height());
    return skin;
}

} // namespace orvanta
