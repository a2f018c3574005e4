#include "imaging/picture_file.h"

#include "imaging/bmp.h"
#include "imaging/file_io.h"
#include "imaging/pixel_ops.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvanta {

bool isPngFile(const std::filesystem::path& path)
{
    try {
        std::array<std::byte, 8> head{};
        const InputFile file(path, MaxPictureFileBytes);
        return isPng(std::span(head).first(file.read(0, head)));
    } catch (const Error&) {
        return false;
    }
}

Picture loadPicture(const std::filesystem::path& path, const std::function<void(int width, int height)>& checkSize)
{
    if (isPngFile(path)) {
        const InputFile file(path, MaxPictureFileBytes);
        std::array<std::byte, 24> head{};
        if (const auto size = pngSize(std::span(head).first(file.read(0, head))); size && checkSize)
            checkSize(size->first, size->second);
        std::vector<std::byte> bytes(static_cast<std::size_t>(file.size()));
        bytes.resize(file.read(0, bytes));
        return readPng(bytes);
    }
    // Anything else, a file that cannot be read too, is the BMP loader's to
    // open or refuse, as TBitmap::LoadFromFile does.
    std::function<void(const BmpInfo&)> checkHeader;
    if (checkSize)
        checkHeader = [&](const BmpInfo& info) { checkSize(info.width, info.height); };
    return Picture(readBmpFile(path, BmpHeaderBytes, checkHeader));
}

PictureType pictureTypeOf(const std::filesystem::path& path, PictureType otherwise)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" ? PictureType::Png : extension == ".bmp" ? PictureType::Bmp : otherwise;
}

void savePicture(const TBitmap& picture, const std::filesystem::path& path, PictureType type)
{
    if (type == PictureType::Png)
        writeFileSafely(path, writePng(picture));
    else
        picture.SaveToFile(path);
}

void drawPicture(const Picture& picture, TBitmap& dst, int left, int top)
{
    const TBitmap& src = picture.picture;
    if (picture.opaque()) {
        DrawBitmapAt(src, dst, left, top);
        return;
    }
    // The covered rectangle of the destination, blended in colours and drawn
    // back as a picture, so a palette destination takes the new colours as
    // any drawing does.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = std::min(left + src.Width(), dst.Width()), y1 = std::min(top + src.Height(), dst.Height());
    if (x1 <= x0 || y1 <= y0)
        return;
    const int width = x1 - x0;
    const auto opacityRow = [&](int y) {
        return picture.opacity.data() + static_cast<std::size_t>(y - top) * src.Width() + (x0 - left);
    };
    TBitmap blended = CropBitmap(dst, x0, y0, width, y1 - y0, PixelFormat::Bit24);
    std::vector<TColor> under(static_cast<std::size_t>(width)), over(under.size());
    for (int y = y0; y < y1; ++y) {
        blended.readRow(y - y0, 0, width, under.data());
        src.readRow(y - top, x0 - left, width, over.data());
        const std::uint8_t* opacity = opacityRow(y);
        for (int x = 0; x < width; ++x) {
            const int a = opacity[x];
            const auto mix = [a](int back, int front) { return (front * a + back * (255 - a) + 127) / 255; };
            const TColor b = under[x], f = over[x];
            under[x] =
                RGB(mix(GetRValue(b), GetRValue(f)), mix(GetGValue(b), GetGValue(f)), mix(GetBValue(b), GetBValue(f)));
        }
        blended.writeRow(y - y0, 0, width, under.data());
    }
    if (!isPaletteFormat(dst.PixelFormat())) {
        DrawBitmapAt(blended, dst, x0, y0);
        return;
    }
    // Drawn back by colour, a clear pixel of a palette skin would take the
    // first entry of its colour where the palette holds that colour twice.
    // It keeps its own entry wherever the drawing left that as it was.
    const TBitmap before = CropBitmap(dst, x0, y0, width, y1 - y0, dst.PixelFormat());
    DrawBitmapAt(blended, dst, x0, y0);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* opacity = opacityRow(y);
        const std::uint8_t* was = before.scanLine(y - y0);
        std::uint8_t* now = dst.scanLine(y) + x0;
        for (int x = 0; x < width; ++x)
            if (opacity[x] == 0 && dst.palette()[was[x]] == before.palette()[was[x]])
                now[x] = was[x];
    }
}

} // namespace orvanta
