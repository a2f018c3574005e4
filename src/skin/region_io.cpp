#include "skin/region_io.h"

#include "imaging/pixel_ops.h"
#include "skin/prompts.h"

namespace orvanta {

void importPicture(TBitmap& skin, BodyPart part, const TBitmap& picture)
{
    const BodyPartRegion& region = regionOf(part);
    checkRegionSize(region, picture.Width(), picture.Height());
    DrawBitmapAt(picture, skin, region.left, region.top);
}

TBitmap regionPicture(const TBitmap& skin, BodyPart part)
{
    const BodyPartRegion& region = regionOf(part);
    return CropBitmap(skin, region.left, region.top, region.width, region.height, skin.PixelFormat());
}

bool importRegion(TBitmap& skin, BodyPart part, FileDialog& dialog, Prompts& prompts)
{
    const BodyPartRegion& region = regionOf(part);
    dialog.title = region.openTitle;
    if (!prompts.execute(dialog) || dialog.fileName.empty())
        return false;
    ClearFileName clear(dialog);

    // The file is read once: the picture that passed the size check is the
    // one drawn, even if the file changes meanwhile.
    TBitmap picture;
    picture.LoadFromFile(dialog.fileName);
    importPicture(skin, part, picture);
    return true;
}

void exportRegion(const TBitmap& skin, BodyPart part, FileDialog& dialog, Prompts& prompts)
{
    const BodyPartRegion& region = regionOf(part);
    dialog.title = region.saveTitle;
    ClearFileName clear(dialog);
    if (!chooseFileToSave(prompts, dialog, {}) || dialog.fileName.empty())
        return;

    regionPicture(skin, part).SaveToFile(dialog.fileName);
}

} // namespace orvanta
