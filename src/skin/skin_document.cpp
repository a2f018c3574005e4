#include "skin/skin_document.h"

#include "imaging/error.h"
#include "imaging/filters.h"
#include "skin/region_io.h"
#include "skin/templates.h"

#include <utility>

namespace orvanta {

std::string statusText(const SkinDocument& document)
{
    return "Name: " + document.DisplayName;
}

TBitmap BlankSkin(TColor color, PixelFormat format)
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
    if (width < SkinSize && height < SkinSize)
        throw Error("Image is too small. Image must be 256 x 256.");
    if (width < SkinSize)
        throw Error("Width is too small. Width must be 256.");
    if (height < SkinSize)
        throw Error("Height is too small. Height must be 256.");
    if (width > SkinSize && height > SkinSize)
        throw Error("Image is too big. Image must be 256 x 256.");
    if (width > SkinSize)
        throw Error("Width is too big. Width must be 256.");
    if (height > SkinSize)
        throw Error("Height is too big. Height must be 256.");
}

SkinEditor::SkinEditor(Prompts& prompts, std::filesystem::path templatesDir)
    : m_prompts(prompts), m_templatesDir(std::move(templatesDir))
{
}

void SkinEditor::setSkin(const TBitmap& picture)
{
    m_skin = picture;
    changed();
}

void SkinEditor::newSkin()
{
    m_document.DisplayName = "Untitled.bmp";
    m_skin = BlankSkin(RGB(0, 0, 0), PixelFormat::Bit24);
    changed();
    m_document.SkinLoaded = true;
}

bool SkinEditor::openSkin()
{
    if (!m_prompts.execute(openSkinDialog))
        return false;
    TBitmap probe;
    probe.LoadFromFile(openSkinDialog.fileName);
    checkSkinSize(probe.Width(), probe.Height());

    m_document.CurrentPath = openSkinDialog.fileName;
    m_document.DisplayName = std::filesystem::path(openSkinDialog.fileName).filename().string();
    m_skin = std::move(probe);
    changed();
    m_document.SkinLoaded = true;
    return true;
}

void SkinEditor::saveSkin()
{
    if (m_prompts.execute(saveSkinDialog))
        m_skin.SaveToFile(saveSkinDialog.fileName);
}

bool SkinEditor::importRegion(BodyPart part)
{
    const bool imported = orvanta::importRegion(m_skin, part, importDialog, m_prompts);
    if (imported)
        changed();
    return imported;
}

void SkinEditor::exportRegion(BodyPart part)
{
    orvanta::exportRegion(m_skin, part, exportDialog, m_prompts);
}

void SkinEditor::pasteTemplate(BodyPart part)
{
    orvanta::pasteTemplate(m_skin, part, m_templatesDir);
    changed();
}

void SkinEditor::grayScale()
{
    m_skin = orvanta::GrayScale(m_skin);
    changed();
}

void SkinEditor::negative()
{
    m_skin = orvanta::Negative(m_skin);
    changed();
}

} // namespace orvanta
