#include "imaging/filters.h"

#include "imaging/color_map.h"
#include "imaging/simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// The AVX-512 kernel's blocks where the processor has it, then the plain loop
// for the rest (all of it elsewhere).
void grayRun24(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const std::size_t done = wide::gray24(s, d, pixels);
    gray24(s + 3 * done, d + 3 * done, pixels - done);
}

void grayRun32(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels)
{
    const std::size_t done = wide::gray32(s, d, pixels);
    gray32(s + 4 * done, d + 4 * done, pixels - done);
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

// A colour shift as byte operations on every layout with 8-bit channels:
// min(v, 255 - up) + up, then max(v, down) - down, with one of up and down 0,
// is v + up - down held to 0..255. A block of 96 bytes is whole pixels of 3
// and of 4 bytes, and three AVX2 vectors.
struct ByteOffsets {
    static constexpr std::size_t Block = 96;
    std::uint8_t cap[Block], up[Block], down[Block];
};

ORVANTA_VECTOR_CLONES void offsetBytes(const std::uint8_t* __restrict s, std::uint8_t* __restrict d,
                                       const ByteOffsets& o, std::size_t bytes)
{
    const auto shift = [&o](std::uint8_t v, std::size_t j) {
        return static_cast<std::uint8_t>(std::max<std::uint8_t>(std::min(v, o.cap[j]) + o.up[j], o.down[j]) -
                                         o.down[j]);
    };
    std::size_t i = 0;
    for (; i + ByteOffsets::Block <= bytes; i += ByteOffsets::Block)
        for (std::size_t j = 0; j < ByteOffsets::Block; ++j)
            d[i + j] = shift(s[i + j], j);
    for (std::size_t j = 0; i + j < bytes; ++j)
        d[i + j] = shift(s[i + j], j);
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
    return filter(src, grayRun24, grayRun32, [](TColor c) {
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
    const int r = std::clamp(red, -255, 255);
    const int g = std::clamp(green, -255, 255);
    const int b = std::clamp(blue, -255, 255);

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

    // Storage order: blue, green, red (and nothing for the fourth byte of the
    // 32-bit layouts, which keeps it).
    ByteOffsets o;
    for (std::size_t j = 0; j < ByteOffsets::Block; ++j) {
        const std::size_t channel = j % static_cast<std::size_t>(bpp);
        const int offset = channel == 0 ? b : channel == 1 ? g : channel == 2 ? r : 0;
        o.up[j] = static_cast<std::uint8_t>(std::max(offset, 0));
        o.down[j] = static_cast<std::uint8_t>(std::max(-offset, 0));
        o.cap[j] = static_cast<std::uint8_t>(255 - o.up[j]);
    }
    TBitmap out = TBitmap::withUndefinedPixels(from->Width(), from->Height(), format);
    offsetBytes(from->bits().data(), out.bits().data(), o, from->bits().size());
    out.takeAlphaOf(*from);
    return out;
}

namespace {

// The rule's numbers: channels 0 to 255, hues in twelfths of the circle (the
// unit of CSS Color 4's way back to RGB: f(n) = L - a max(-1, min(k - 3,
// 9 - k, 1)), k = (n + H/30) mod 12, a = S min(L, 1 - L)).
struct HslFactors {
    float hueTwelfths; // the hue's shift, or with colorize the hue itself
    float saturation;  // s / 100
    float lightness;   // l / 100
    bool colorize;
};

HslFactors factorsOf(const HslChange& change)
{
    // Within -180 and 180 for a shift, 0 to 360 for colorize.
    const int degrees = ((change.hue % 360) + 360) % 360;
    const int hue = change.colorize || degrees <= 180 ? degrees : degrees - 360;
    return {static_cast<float>(hue) / 30.f, static_cast<float>(std::clamp(change.saturation, -100, 100)) / 100.f,
            static_cast<float>(std::clamp(change.lightness, -100, 100)) / 100.f, change.colorize};
}

inline std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::max(0.f, std::min(v + 0.5f, 255.f)));
}

// max(-1, min(k - 3, 9 - k, 1)) for k taken modulo 12; k is never negative
// here, so the modulo is a truncation, which plain SSE2 has in vector form.
inline float hueShape(float k)
{
    const float wrapped = k - 12.f * static_cast<float>(static_cast<int>(k * (1.f / 12.f)));
    return std::max(-1.f, std::min(3.f - std::abs(wrapped - 6.f), 1.f));
}

// The rule on many pixels at once: channels deinterleaved into floats, a
// chunk at a time. Every step is arithmetic, a select, a minimum or a maximum
// (no branch), so the compiler turns the loop into vector instructions.
template <bool Colorize> [[gnu::always_inline]] inline void
changeChunk(const HslFactors& f, float* __restrict r, float* __restrict g, float* __restrict b, std::size_t n)
{
    // The saturation and lightness rules as X' = X keep + add (1 - X), one
    // form for both signs of s and l (for L on 0 to 255, 255 - X). Channels
    // stay whole numbers until they change, so a lightness that falls on a
    // half (a gray of (max + min) / 2) rounds up every time.
    const float sat = f.saturation, light = f.lightness;
    const float keepS = sat <= 0 ? 1 + sat : 1, addS = sat <= 0 ? 0 : sat;
    const float keepL = light <= 0 ? 1 + light : 1, addL = light <= 0 ? 0 : light;
    // 24 twelfths keep every k positive: the hue below is at least -2 - 6.
    const float turn = f.hueTwelfths + 24.f;
    for (std::size_t i = 0; i < n; ++i) {
        const float red = r[i], green = g[i], blue = b[i];
        const float mx = std::max(red, std::max(green, blue)), mn = std::min(red, std::min(green, blue));
        const float d = mx - mn;
        const float l = (mx + mn) * 0.5f;
        const float lightness = l * keepL + addL * (255 - l);
        float s, hue;
        if constexpr (Colorize) {
            s = (sat + 1) * 0.5f;
            hue = turn;
        } else {
            // A gray has d = 0: no saturation, and its hue does not matter.
            const float span = 255 - std::abs(2 * l - 255);
            const float s0 = d / std::max(span, 1.f);
            const float changed = s0 * keepS + addS * (1 - s0);
            s = d > 0 ? changed : 0.f;
            const float greenOrBlue = mx == green ? blue - red : red - green;
            const float part = mx == red ? green - blue : greenOrBlue;
            const float sectorGreenOrBlue = mx == green ? 4.f : 8.f;
            const float sector = mx == red ? 0.f : sectorGreenOrBlue;
            hue = part * (2.f / std::max(d, 1.f)) + sector + turn;
        }
        const float a = s * std::min(lightness, 255 - lightness);
        r[i] = lightness - a * hueShape(hue);
        g[i] = lightness - a * hueShape(hue + 8.f);
        b[i] = lightness - a * hueShape(hue + 4.f);
    }
}

// Rows of 3- or 4-byte pixels (blue, green, red first); the fourth byte stays.
template <int Bpp, bool Colorize> [[gnu::always_inline]] inline void hslRows(const std::uint8_t* s, std::uint8_t* d,
                                                                             std::size_t pixels, const HslFactors& f)
{
    constexpr std::size_t Chunk = 256;
    alignas(32) float r[Chunk], g[Chunk], b[Chunk];
    for (std::size_t start = 0; start < pixels; start += Chunk) {
        const std::size_t n = std::min(Chunk, pixels - start);
        const std::uint8_t* p = s + start * Bpp;
        std::uint8_t* q = d + start * Bpp;
        if constexpr (Bpp == 4) {
            // Whole little-endian words, which the compiler does many at a
            // time; the fourth byte is carried over as it is.
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t w;
                std::memcpy(&w, p + i * 4, 4);
                b[i] = static_cast<float>(w & 0xFF);
                g[i] = static_cast<float>((w >> 8) & 0xFF);
                r[i] = static_cast<float>((w >> 16) & 0xFF);
            }
            changeChunk<Colorize>(f, r, g, b, n);
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t w;
                std::memcpy(&w, p + i * 4, 4);
                w = (w & 0xFF000000u) | std::uint32_t{toByte(r[i])} << 16 | std::uint32_t{toByte(g[i])} << 8 |
                    toByte(b[i]);
                std::memcpy(q + i * 4, &w, 4);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                b[i] = p[i * 3];
                g[i] = p[i * 3 + 1];
                r[i] = p[i * 3 + 2];
            }
            changeChunk<Colorize>(f, r, g, b, n);
            for (std::size_t i = 0; i < n; ++i) {
                q[i * 3] = toByte(b[i]);
                q[i * 3 + 1] = toByte(g[i]);
                q[i * 3 + 2] = toByte(r[i]);
            }
        }
    }
}

// One function for all four kinds, as the compiler clones no template.
ORVANTA_FLOAT_VECTOR_CLONES void hslPixels(const std::uint8_t* s, std::uint8_t* d, std::size_t pixels, int bpp,
                                           const HslFactors& f)
{
    if (bpp == 3 && f.colorize)
        hslRows<3, true>(s, d, pixels, f);
    else if (bpp == 3)
        hslRows<3, false>(s, d, pixels, f);
    else if (f.colorize)
        hslRows<4, true>(s, d, pixels, f);
    else
        hslRows<4, false>(s, d, pixels, f);
}

} // namespace

TColor changeHsl(TColor color, const HslChange& change)
{
    float r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const HslFactors f = factorsOf(change);
    if (f.colorize)
        changeChunk<true>(f, &r, &g, &b, 1);
    else
        changeChunk<false>(f, &r, &g, &b, 1);
    return RGB(toByte(r), toByte(g), toByte(b));
}

TBitmap HueSaturation(const TBitmap& src, const HslChange& change)
{
    if (change.none())
        return src;
    const int bpp = src.bytesPerPixel();
    if (bpp < 3) {
        TBitmap out = src;
        mapColors(out, [&](TColor c) { return changeHsl(c, change); });
        return out;
    }
    TBitmap out = TBitmap::withUndefinedPixels(src.Width(), src.Height(), src.PixelFormat());
    const std::size_t pixels = src.bits().size() / static_cast<std::size_t>(bpp);
    const HslFactors f = factorsOf(change);
    hslPixels(src.bits().data(), out.bits().data(), pixels, bpp, f);
    out.takeAlphaOf(src);
    return out;
}

PixelFormat shiftFormat(const TBitmap& src)
{
    return src.hasAlpha() ? src.PixelFormat() : PixelFormat::Bit24;
}

TBitmap shiftColors(const TBitmap& src, int red, int green, int blue)
{
    if (red == 0 && green == 0 && blue == 0)
        return src;
    return OffsetColors(src, red, green, blue, shiftFormat(src));
}

} // namespace orvanta
