#include "imaging/filters.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace orvanta::test {
namespace {

TBitmap onePixel(TColor c)
{
    TBitmap b(1, 1, PixelFormat::Bit24);
    b.SetPixels(0, 0, c);
    return b;
}

TEST(Negative, InvertsEveryChannel)
{
    EXPECT_EQ(Negative(onePixel(0x000000)).Pixels(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Negative(onePixel(0x123456)).Pixels(0, 0), 0xEDCBA9u);
}

TEST(GrayScale, UsesTheRoundedLuma)
{
    struct Case {
        TColor in;
        int level;
    };
    for (const Case& c : {Case{RGB(255, 0, 0), 76}, Case{RGB(0, 255, 0), 150}, Case{RGB(0, 0, 255), 29},
                          Case{RGB(200, 100, 50), 124}, Case{RGB(77, 77, 77), 77}, Case{RGB(255, 255, 255), 255}})
        EXPECT_EQ(GrayScale(onePixel(c.in)).Pixels(0, 0), RGB(c.level, c.level, c.level)) << std::hex << c.in;
}

TEST(GrayScale, MatchesTheRoundedLumaForEveryColour)
{
    for (PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit32}) {
        TBitmap all(4096, 4096, format);
        std::vector<TColor> row(4096);
        for (int y = 0; y < 4096; ++y) {
            for (int x = 0; x < 4096; ++x)
                row[x] = static_cast<TColor>(y * 4096 + x);
            all.writeRow(y, 0, 4096, row.data());
        }
        const TBitmap gray = GrayScale(all);
        int wrong = 0;
        for (int y = 0; y < 4096; ++y) {
            gray.readRow(y, 0, 4096, row.data());
            for (int x = 0; x < 4096; ++x) {
                const TColor c = static_cast<TColor>(y * 4096 + x);
                const int level = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000;
                wrong += row[x] != RGB(level, level, level);
            }
        }
        EXPECT_EQ(wrong, 0) << formatName(format);
    }
}

TEST(OffsetColors, SaturatesEachChannel)
{
    struct Case {
        TColor in;
        int r, g, b;
        TColor out;
    };
    for (const Case& c : {
             Case{RGB(200, 0, 0), 100, 0, 0, RGB(255, 0, 0)},
             Case{RGB(0, 0, 10), 0, 0, -50, RGB(0, 0, 0)},
             Case{RGB(1, 128, 254), 255, 255, 255, RGB(255, 255, 255)},
             Case{RGB(1, 128, 254), -255, -255, -255, RGB(0, 0, 0)},
             Case{RGB(10, 20, 30), 5, -5, 0, RGB(15, 15, 30)},
             Case{RGB(10, 20, 30), INT_MAX, INT_MIN, 0, RGB(255, 0, 30)},
         })
        EXPECT_EQ(OffsetColors(onePixel(c.in), c.r, c.g, c.b, PixelFormat::Bit24).Pixels(0, 0), c.out)
            << std::hex << c.in << std::dec << " " << c.r << "," << c.g << "," << c.b;
}

TEST(OffsetColors, NoOffsetCopiesThePicture)
{
    const TBitmap src = makePicture(13, 5, PixelFormat::Bit24);
    EXPECT_EQ(OffsetColors(src, 0, 0, 0, PixelFormat::Bit24), src);
}

TEST(ShiftColors, GivesA24BitShiftUnlessAllOffsetsAreZero)
{
    const TBitmap src = makePicture(3, 7, PixelFormat::Bit8);
    EXPECT_EQ(shiftColors(src, 0, 0, 0), src);
    EXPECT_EQ(shiftColors(src, 0, -1, 0), OffsetColors(src, 0, -1, 0, PixelFormat::Bit24));
}

TEST(Filters, EmptyPicturesStayEmpty)
{
    const TBitmap empty;
    for (const TBitmap& out : {GrayScale(empty), Negative(empty), OffsetColors(empty, 1, 2, 3, PixelFormat::Bit24)}) {
        EXPECT_EQ(out.Width(), 0);
        EXPECT_EQ(out.Height(), 0);
    }
}

// The colour each pixel must end with: exactly f(c) where the format's
// palette follows the filter, else the nearest colour the format holds.
TColor expectedColor(PixelFormat format, TColor c, const std::function<TColor(TColor)>& f)
{
    return isPaletteFormat(format) ? f(c) : stored(format, f(c));
}

class FiltersInEveryFormat : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(FiltersInEveryFormat, FiltersKeepSizeAndFormatAndChangeEachPixelByItself)
{
    const PixelFormat format = GetParam();
    const auto gray = [](TColor c) {
        const int g = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000;
        return RGB(g, g, g);
    };
    const auto negative = [](TColor c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); };

    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{64, 3}}) {
        const TBitmap src = makePicture(w, h, format);
        const TBitmap grayed = GrayScale(src), negated = Negative(src);
        for (const TBitmap* out : {&grayed, &negated}) {
            EXPECT_EQ(out->PixelFormat(), format);
            ASSERT_EQ(out->Width(), w);
            ASSERT_EQ(out->Height(), h);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(grayed.Pixels(x, y), expectedColor(format, src.Pixels(x, y), gray));
                EXPECT_EQ(negated.Pixels(x, y), expectedColor(format, src.Pixels(x, y), negative));
            }
        EXPECT_EQ(colorsOf(Negative(negated)), colorsOf(src)) << "negative twice is the identity";
    }
}

TEST_P(FiltersInEveryFormat, OffsetColorsConvertsFirstThenShifts)
{
    for (PixelFormat target : AllFormats) {
        SCOPED_TRACE(formatName(target));
        const TBitmap src = makePicture(5, 3, GetParam());
        const TBitmap out = OffsetColors(src, 40, -70, 0, target);
        TBitmap converted = src;
        converted.SetPixelFormat(target);
        const auto shift = [](TColor c) {
            return RGB(std::min(GetRValue(c) + 40, 255), std::max(GetGValue(c) - 70, 0), GetBValue(c));
        };
        EXPECT_EQ(out.PixelFormat(), target);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(out.Pixels(x, y), expectedColor(target, converted.Pixels(x, y), shift));
        EXPECT_EQ(src, makePicture(5, 3, GetParam())) << "the source changed";
    }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FiltersInEveryFormat, ::testing::ValuesIn(AllFormats),
                         [](const auto& p) { return formatName(p.param); });

} // namespace
} // namespace orvanta::test
