/*
 * Brings a picture into one region of the skin and cuts one out again, both placed by the layout's
 * rectangle for that region.
 */
#include "skin/region_io.h"

#include "imaging/picture_file.h"
#include "imaging/pixel_ops.h"
#include "skin/prompts.h"

namespace orvanta {

void importPicture(TBitmap& skin, BodyPart part, const Picture& picture)
{
    const BodyPartRegion& region = regionOf(part);
    // Checked here as well as in loadRegionPicture, since a pasted picture reaches this point
    // without going through that loader.
    checkRegionSize(region, picture.picture.Width(), picture.picture.Height());
    drawPicture(picture, skin, region.left, region.top);
}

Picture loadRegionPicture(const std::filesystem::path& path, BodyPart part)
{
    return loadPicture(path, [&](int width, int height) { checkRegionSize(regionOf(part), width, height); });
}

TBitmap regionPicture(const TBitmap& skin, BodyPart part)
{
    const BodyPartRegion& region = regionOf(part);
    return CropBitmap(skin, region.left, region.top, region.width, region.height, skin.PixelFormat());
}

} // namespace orvanta
