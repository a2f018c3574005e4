#include "imaging/filters.h"

#include "imaging/color_map.h"
#include "imaging/simd.h"

#include <algorithm>

namespace orvanta {

namespace {

// (299 r + 587 g + 114 b + 500) / 1000 in one multiply-add chain without a
// division; equal for every 8-bit r, g and b (the tests check all 2^24).
constexpr std::uint32_t luma(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (5016388u * r + 9848226u * g + 1912603u * b + 8388608u) >> 24;
}

// The 32-bit kernels keep the fourth byte, which is 0 or the pixel's alpha.

// Four pixels at a time as three little-endian words (B0 G0 R0 B1, G1 R1 B2
// G2, R2 B3 G3 R3): word lanes vectorise far better than three-byte strides.
ORVANTA_VECTOR_CLONES void gray24(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const std::size_t groups = pixels / 4;
    for (std::size_t i = 0; i < 12 * groups; i += 12) {
        const std::uint32_t w0 = loadWord(s + i), w1 = loadWord(s + i + 4), w2 = loadWord(s + i + 8);
        const std::uint32_t l0 = luma(w0 >> 16 & 0xFF, w0 >> 8 & 0xFF, w0 & 0xFF);
        const std::uint32_t l1 = luma(w1 >> 8 & 0xFF, w1 & 0xFF, w0 >> 24);
        const std::uint32_t l2 = luma(w2 & 0xFF, w1 >> 24, w1 >> 16 & 0xFF);
        const std::uint32_t l3 = luma(w2 >> 24, w2 >> 16 & 0xFF, w2 >> 8 & 0xFF);
        storeWord(d + i, l0 * 0x010101u | l1 << 24);
        storeWord(d + i + 4, l1 * 0x0101u | l2 * 0x01010000u);
        storeWord(d + i + 8, l2 | l3 * 0x01010100u);
    }
    for (std::size_t i = 12 * groups; i < 3 * pixels; i += 3)
        d[i] = d[i + 1] = d[i + 2] = static_cast<std::uint8_t>(luma(s[i + 2], s[i + 1], s[i]));
}

ORVANTA_VECTOR_CLONES void gray32(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    for (std::size_t i = 0; i < 4 * pixels; i += 4) {
        const std::uint32_t w = loadWord(s + i);
        storeWord(d + i, luma(w >> 16 & 0xFF, w >> 8 & 0xFF, w & 0xFF) * 0x010101u | (w & 0xFF000000u));
    }
}

ORVANTA_VECTOR_CLONES void negate24(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    for (std::size_t i = 0; i < 3 * pixels; ++i)
        d[i] = static_cast<std::uint8_t>(~s[i]);
}

ORVANTA_VECTOR_CLONES void negate32(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    for (std::size_t i = 0; i < 4 * pixels; i += 4)
        storeWord(d + i, loadWord(s + i) ^ 0x00FFFFFFu);
}

// Adds a per-byte offset, saturating. 16-bit lanes keep the loop vectorised
// on the baseline, which has no 32-bit minimum and maximum.
ORVANTA_VECTOR_CLONES void offsetBytes(const std::uint8_t* s, std::uint8_t* d, const std::int16_t* offsets,
                                       std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto v = static_cast<std::int16_t>(s[i] + offsets[i]);
        d[i] = static_cast<std::uint8_t>(std::min<std::int16_t>(std::max<std::int16_t>(v, 0), 255));
    }
}

// Applies a byte kernel to the 24- and 32-bit layouts; the others go through
// mapColors with the same colour function.
template <class F> TBitmap filter(const TBitmap& src, void (*kernel24)(const std::uint8_t*, std::uint8_t*, std::size_t),
                                  void (*kernel32)(const std::uint8_t*, std::uint8_t*, std::size_t), F f)
{
    const int bpp = src.bytesPerPixel();
    if (bpp < 3) {
        TBitmap out = src;
        mapColors(out, f);
        return out;
    }
    TBitmap out = TBitmap::withUndefinedPixels(src.Width(), src.Height(), src.PixelFormat());
    (bpp == 3 ? kernel24 : kernel32)(src.bits().data(), out.bits().data(), src.bits().size() / bpp);
    out.takeAlphaOf(src);
    return out;
}

} // namespace

TBitmap GrayScale(const TBitmap& src)
{
    return filter(src, gray24, gray32, [](TColor c) {
        const auto level = static_cast<int>(luma(GetRValue(c), GetGValue(c), GetBValue(c)));
        return RGB(level, level, level);
    });
}

TBitmap Negative(const TBitmap& src)
{
    return filter(src, negate24, negate32, [](TColor c) { return c ^ 0x00FFFFFF; });
}

TBitmap OffsetColors(const TBitmap& src, int red, int green, int blue, PixelFormat format)
{
    // A colour shift that wrapped (200 + 100 giving 44) would be a plainly
    // wrong result, so each channel saturates. An offset past 255 acts as 255.
    const auto r = static_cast<std::int16_t>(std::clamp(red, -255, 255));
    const auto g = static_cast<std::int16_t>(std::clamp(green, -255, 255));
    const auto b = static_cast<std::int16_t>(std::clamp(blue, -255, 255));

    TBitmap converted;
    const TBitmap* from = &src;
    if (src.PixelFormat() != format) {
        converted = src;
        converted.SetPixelFormat(format);
        from = &converted;
    }
    const int bpp = from->bytesPerPixel();
    if (bpp < 3) {
        TBitmap out = *from;
        mapColors(out, [=](TColor c) {
            return RGB(std::clamp(GetRValue(c) + r, 0, 255), std::clamp(GetGValue(c) + g, 0, 255),
                       std::clamp(GetBValue(c) + b, 0, 255));
        });
        return out;
    }

    // One row of offsets in storage order: blue, green, red (and 0 for the
    // fourth byte of the 32-bit layouts, which keeps it).
    std::vector<std::int16_t> offsets(from->stride());
    for (std::size_t i = 0; i < offsets.size(); i += bpp)
        offsets[i] = b, offsets[i + 1] = g, offsets[i + 2] = r;
    TBitmap out = TBitmap::withUndefinedPixels(from->Width(), from->Height(), format);
    for (int y = 0; y < from->Height(); ++y)
        offsetBytes(from->scanLine(y), out.scanLine(y), offsets.data(), offsets.size());
    out.takeAlphaOf(*from);
    return out;
}

TBitmap shiftColors(const TBitmap& src, int red, int green, int blue)
{
    if (red == 0 && green == 0 && blue == 0)
        return src;
    return OffsetColors(src, red, green, blue, PixelFormat::Bit24);
}

} // namespace orvanta
