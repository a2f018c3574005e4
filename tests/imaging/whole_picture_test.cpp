// The whole-picture routines' fast paths against the plain per-pixel rule on
// the layouts with 8-bit channels, at every width that ends a row or a
// picture inside a vector block.
#include "imaging/color_list.h"
#include "imaging/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

// The colour ReplaceColor looks for, stored blue, green, red.
constexpr TColor Old = RGB(0x33, 0x66, 0x99);
constexpr TColor New = RGB(0x0A, 0xB0, 0xFF);
constexpr std::uint8_t OldBytes[] = {0x99, 0x66, 0x33};

// Random pixels, a third of them the old colour and a third one channel off
// it; some pixels end with the old colour's first two bytes and are followed
// by one that starts with its third, so a comparison that lost its place
// between pixels would find a match that is not one.
TBitmap picture(int width, int height, PixelFormat format, bool alpha, std::uint32_t seed)
{
    TBitmap b(width, height, format);
    const std::size_t bpp = static_cast<std::size_t>(b.bytesPerPixel());
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < b.bits().size(); ++i)
        b.bits()[i] = bpp == 4 && i % 4 == 3 && !alpha ? 0 : static_cast<std::uint8_t>(random());
    const std::size_t pixels = b.bits().size() / bpp;
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = b.bits().data() + i * bpp;
        switch (random() % 4) {
        case 0: std::copy_n(OldBytes, 3, p); break;
        case 1:
            std::copy_n(OldBytes, 3, p);
            p[random() % 3] ^= static_cast<std::uint8_t>(1 + random() % 255);
            break;
        case 2:
            p[1] = OldBytes[0], p[2] = OldBytes[1];
            if (i + 1 < pixels)
                p[bpp] = OldBytes[2];
            break;
        default: break;
        }
    }
    if (alpha)
        b.setAlpha(std::vector<std::uint8_t>(124));
    return b;
}

std::uint8_t clampedSum(std::uint8_t v, int offset)
{
    return static_cast<std::uint8_t>(std::clamp(v + offset, 0, 255));
}

struct Routine {
    const char* name;
    std::function<TBitmap(const TBitmap&)> fast;
    // The rule on one pixel's blue, green and red bytes, in place.
    std::function<void(std::uint8_t*)> rule;
};

const Routine Routines[] = {
    {"GrayScale", GrayScale,
     [](std::uint8_t* p) {
         const auto level = static_cast<std::uint8_t>((114 * p[0] + 587 * p[1] + 299 * p[2] + 500) / 1000);
         p[0] = p[1] = p[2] = level;
     }},
    {"Negative", Negative,
     [](std::uint8_t* p) {
         for (int c = 0; c < 3; ++c)
             p[c] = static_cast<std::uint8_t>(255 - p[c]);
     }},
    {"OffsetColors up and down", [](const TBitmap& b) { return OffsetColors(b, 100, -70, 3, b.PixelFormat()); },
     [](std::uint8_t* p) { p[0] = clampedSum(p[0], 3), p[1] = clampedSum(p[1], -70), p[2] = clampedSum(p[2], 100); }},
    {"OffsetColors to the ends", [](const TBitmap& b) { return OffsetColors(b, -255, 255, -1, b.PixelFormat()); },
     [](std::uint8_t* p) { p[0] = clampedSum(p[0], -1), p[1] = 255, p[2] = 0; }},
    {"ReplaceColor",
     [](const TBitmap& b) {
         TBitmap out = b;
         return ReplaceColor(out, Old, New);
     },
     [](std::uint8_t* p) {
         if (std::equal(p, p + 3, OldBytes))
             p[0] = GetBValue(New), p[1] = GetGValue(New), p[2] = GetRValue(New);
     }},
};

TEST(WholePictureRoutines, MatchThePerPixelRuleAtEveryWidth)
{
    struct Layout {
        PixelFormat format;
        bool alpha;
    };
    for (const Routine& routine : Routines)
        for (const Layout layout :
             {Layout{PixelFormat::Bit24, false}, Layout{PixelFormat::Bit32, false}, Layout{PixelFormat::Bit32, true}})
            for (const int height : {1, 2, 5})
                for (int width = 1; width <= 70; ++width) {
                    const TBitmap src = picture(width, height, layout.format, layout.alpha,
                                                static_cast<std::uint32_t>(width * 8 + height));
                    TBitmap want = src;
                    const std::size_t bpp = static_cast<std::size_t>(want.bytesPerPixel());
                    for (std::size_t i = 0; i < want.bits().size(); i += bpp)
                        routine.rule(want.bits().data() + i);
                    const TBitmap got = routine.fast(src);
                    const std::vector<std::uint8_t> gotBytes(got.bits().begin(), got.bits().end());
                    const std::vector<std::uint8_t> wantBytes(want.bits().begin(), want.bits().end());
                    const auto [g, w] =
                        std::mismatch(gotBytes.begin(), gotBytes.end(), wantBytes.begin(), wantBytes.end());
                    ASSERT_TRUE(g == gotBytes.end() && w == wantBytes.end())
                        << routine.name << ", " << (layout.format == PixelFormat::Bit24 ? "24" : "32") << "-bit"
                        << (layout.alpha ? " with alpha" : "") << ", " << width << " x " << height << ": byte "
                        << (g - gotBytes.begin()) << " of " << gotBytes.size();
                    EXPECT_EQ(got, want) << routine.name << " " << width << " x " << height;
                }
}

} // namespace
} // namespace orvanta::test
