#include "imaging/pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvanta {

namespace {

// Whether the raw bytes of one bitmap mean the same colours in the other.
bool rawCompatible(const TBitmap& a, const TBitmap& b)
{
    return a.bytesPerPixel() == b.bytesPerPixel() && (a.bytesPerPixel() != 2 || a.PixelFormat() == b.PixelFormat()) &&
           a.palette() == b.palette();
}

// Copies the part of row sy of src from column sx, n pixels, to row dy of dst
// from column dx. The caller clips both rectangles.
void copySpan(const TBitmap& src, int sx, int sy, TBitmap& dst, int dx, int dy, int n, bool raw,
              std::vector<TColor>& buffer)
{
    if (raw) {
        // memmove: a bitmap may be drawn onto itself.
        const int bpp = src.bytesPerPixel();
        std::memmove(dst.scanLine(dy) + static_cast<std::size_t>(dx) * bpp,
                     src.scanLine(sy) + static_cast<std::size_t>(sx) * bpp, static_cast<std::size_t>(n) * bpp);
        return;
    }
    buffer.resize(static_cast<std::size_t>(n));
    src.readRow(sy, sx, n, buffer.data());
    dst.writeRow(dy, dx, n, buffer.data());
}

} // namespace

TColor PixelAt(const TBitmap& bitmap, TPoint point)
{
    return bitmap.Pixels(point.X, point.Y);
}

TBitmap CropBitmap(const TBitmap& src, int left, int top, int width, int height, PixelFormat format)
{
    TBitmap out = TBitmap::withUndefinedPixels(width, height, format);
    if (width == 0 || height == 0)
        return out;
    // Every row starts white, in the format's own bytes; columns [x0, x1)
    // then get their source pixels.
    TBitmap white(width, 1, format);
    const std::vector<TColor> whites(static_cast<std::size_t>(width), RGB(255, 255, 255));
    white.writeRow(0, 0, width, whites.data());

    const auto x0 = static_cast<int>(std::clamp<std::int64_t>(-std::int64_t{left}, 0, width));
    const auto x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{src.Width()} - left, x0, width));
    const bool raw = rawCompatible(src, out);
    std::vector<TColor> buffer;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.scanLine(y), white.scanLine(0), out.stride());
        const std::int64_t sy = std::int64_t{top} + y;
        if (sy >= 0 && sy < src.Height() && x0 < x1)
            copySpan(src, left + x0, static_cast<int>(sy), out, x0, y, x1 - x0, raw, buffer);
    }
    return out;
}

void DrawBitmapAt(const TBitmap& src, TBitmap& dst, int left, int top)
{
    const auto x0 = std::max<std::int64_t>(left, 0);
    const auto x1 = std::min<std::int64_t>(std::int64_t{left} + src.Width(), dst.Width());
    const auto y0 = std::max<std::int64_t>(top, 0);
    const auto y1 = std::min<std::int64_t>(std::int64_t{top} + src.Height(), dst.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool raw = rawCompatible(src, dst);
    std::vector<TColor> buffer;
    for (auto y = y0; y < y1; ++y)
        copySpan(src, static_cast<int>(x0 - left), static_cast<int>(y - top), dst, static_cast<int>(x0),
                 static_cast<int>(y), static_cast<int>(x1 - x0), raw, buffer);
}

void PasteBitmap(TBitmap& dst, const std::filesystem::path& path, int x, int y)
{
    TBitmap loaded;
    loaded.LoadFromFile(path);
    DrawBitmapAt(loaded, dst, x, y);
}

} // namespace orvanta
