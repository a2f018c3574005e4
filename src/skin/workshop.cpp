#include "skin/workshop.h"

#include "imaging/error.h"
#include "imaging/pixel_ops.h"

#include <cstdio>

namespace orvanta {
namespace {

constexpr int MaxOverlaySide = 256;

std::string hex8(TColor value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
    return digits;
}

} // namespace

InspectorTexts inspect(const TBitmap& picture, int x, int y)
{
    const TColor p = PixelAt(picture, {x, y});
    const std::string digits = hex8(p);
    return {"Workshop [" + std::to_string(x) + " - " + std::to_string(y) + "]",
            p,
            "HeX: 0x" + digits,
            "Number: " + std::to_string(static_cast<std::int32_t>(p)),
            "RGB: " + std::to_string(GetRValue(p)) + "," + std::to_string(GetGValue(p)) + "," +
                std::to_string(GetBValue(p)),
            "HeX: $" + digits};
}

void checkOverlaySize(int width, int height)
{
    if (width > MaxOverlaySide && height > MaxOverlaySide)
        throw Error("The image is too big. Image must be maximum 256 x 256.");
    if (width > MaxOverlaySide)
        throw Error("Images width is too big. Width must be maximum 256.");
    if (height > MaxOverlaySide)
        throw Error("Images height is too big. Height must be maximum 256.");
}

std::optional<ColorList> enumerateColors(const TBitmap& picture, int notation, int style)
{
    switch (notation) {
    case 0:
        if (style == 0 || style == 1)
            return ListColors(picture, static_cast<HexStyle>(style)).HexList;
        return std::nullopt;
    case 1: return ListColors(picture, 0).NumberList;
    case 2: return ListColors(picture, 0).HtmlList;
    case 3: return ListColors(picture, 0).RgbList;
    default: return std::nullopt;
    }
}

std::string enumerateCaption(std::size_t entries)
{
    return "Tintavel [DEMO] - " + std::to_string(entries) + " Colors";
}

void Workshop::activate(const TBitmap& skin)
{
    if (!WorkshopLoaded) {
        picture = skin;
        WorkshopLoaded = true;
    }
}

bool Workshop::press(int x, int y)
{
    ClickX = x;
    ClickY = y;
    return OverlayBitmap.Width() != 0 && OverlayBitmap.Height() != 0;
}

void Workshop::openImage()
{
    if (!m_prompts.execute(oi) || oi.fileName.empty())
        return;
    ClearFileName clear(oi);
    TBitmap overlay;
    overlay.LoadFromFile(oi.fileName);
    checkOverlaySize(overlay.Width(), overlay.Height());
    OverlayBitmap = std::move(overlay);
}

void Workshop::save()
{
    if (m_prompts.execute(si))
        picture.SaveToFile(si.fileName);
}

void Workshop::replaceColors()
{
    m_prompts.execute(rcd);
    m_prompts.execute(rwcd);
    ReplaceColor(picture, rcd.color, rwcd.color);
}

void OverlayPreview::activate(const Workshop& workshop)
{
    if (!PreviewLoaded) {
        picture = workshop.picture;
        PreviewLoaded = true;
    }
    DrawBitmapAt(workshop.OverlayBitmap, picture, workshop.ClickX, workshop.ClickY);
}

void OverlayPreview::ok(Workshop& workshop)
{
    workshop.picture = picture;
    PreviewLoaded = false;
}
} // namespace orvanta
