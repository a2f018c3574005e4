/*
 * Checks how TBitmap stores, converts, copies and resizes pixels, and how colours pack into a
 * TColor with red in the low byte. The tests of BitmapInEveryFormat run once for each entry of
 * AllFormats, and mostly compare what Pixels reads back with the nearest colour the format can
 * hold. The rest pin exact values: widened 16-bit channels, the palettes of new bitmaps, and the
 * black of pixels added by a resize.
 */
#include "imaging/bitmap.h"
#include "imaging/pixel_ops.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orvanta::test {
namespace {

TEST(Color, PacksAndUnpacksChannels)
{
    // 300 is 0x12C and leaves 0x2C in red, -1 leaves 0xFF in green, and 256 leaves 0 in blue.
    static_assert(RGB(300, -1, 256) == 0x0000FF2C); // each channel cut to its low 8 bits
    static_assert(RGB(0x12, 0x34, 0x56) == 0x00563412);
    static_assert(GetRValue(0x00563412) == 0x12 && GetGValue(0x00563412) == 0x34 && GetBValue(0x00563412) == 0x56);
    // All three channels of InvalidColor read 255, so once split it looks like white; test for it
    // on the whole value.
    static_assert(RGB(GetRValue(InvalidColor), GetGValue(InvalidColor), GetBValue(InvalidColor)) == 0x00FFFFFF);
}

TEST(Bitmap, StartsEmptyInDeviceFormat)
{
    const TBitmap b;
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.PixelFormat(), PixelFormat::Device);
    EXPECT_EQ(b.Pixels(0, 0), InvalidColor);
}

class BitmapInEveryFormat : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(BitmapInEveryFormat, ReadsOutsideAreInvalidAndWritesOutsideAreIgnored)
{
    TBitmap b = makePicture(256, 256, GetParam());
    const TBitmap before = b;
    // One step past each edge: with 256 columns, x = 256 is the first outside.
    for (auto [x, y] : {std::pair{256, 0}, std::pair{0, 256}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(b.Pixels(x, y), InvalidColor);
        EXPECT_EQ(PixelAt(b, {x, y}), InvalidColor);
        b.SetPixels(x, y, 0x123456);
    }
    // Comparing the whole bitmap also catches a stray write that lands on another pixel, such as x
    // = 256 running into the next row.
    EXPECT_EQ(b, before);
    EXPECT_NE(PixelAt(b, {255, 255}), InvalidColor);
    EXPECT_EQ(PixelAt(b, {255, 255}), b.Pixels(255, 255));
}

// A written colour reads back as the nearest colour the format holds: itself
// when the format holds it, and never a top byte.
TEST_P(BitmapInEveryFormat, StoresTheNearestColourItHolds)
{
    const PixelFormat f = GetParam();
    TBitmap b(1, 1, f);
    // The last colour has its top byte set, and must be stored as 0x123456.
    for (TColor c : {0x000000u, 0xFFFFFFu, 0x0A141Eu, 0x7F8081u, 0xFF123456u}) {
        b.SetPixels(0, 0, c);
        const TColor got = b.Pixels(0, 0);
        EXPECT_EQ(got >> 24, 0u);
        const auto distance = [&](TColor a) {
            const int dr = GetRValue(a) - GetRValue(c), dg = GetGValue(a) - GetGValue(c),
                      db = GetBValue(a) - GetBValue(c);
            return dr * dr + dg * dg + db * db;
        };
        // No palette entry may lie nearer than the one chosen; a tie between entries is allowed.
        if (isPaletteFormat(f)) {
            for (TColor entry : b.palette())
                EXPECT_LE(distance(got), distance(entry)) << std::hex << c;
        } else if (f == PixelFormat::Bit15 || f == PixelFormat::Bit16) {
            // Five bits give steps of about 8 (255 / 31), so the nearest is at most 4 away;
            // six-bit green has steps of about 4, so at most 2.
            EXPECT_LE(std::abs(GetRValue(got) - GetRValue(c)), 4);
            EXPECT_LE(std::abs(GetGValue(got) - GetGValue(c)), f == PixelFormat::Bit16 ? 2 : 4);
            EXPECT_LE(std::abs(GetBValue(got) - GetBValue(c)), 4);
        } else {
            EXPECT_EQ(got, c & 0x00FFFFFF);
        }
        // What a format holds it keeps exactly.
        b.SetPixels(0, 0, got);
        EXPECT_EQ(b.Pixels(0, 0), got);
    }
}

TEST_P(BitmapInEveryFormat, ConvertsToTheNearestColoursOfAnotherFormat)
{
    // Seven pixels do not fill whole bytes at 1 or 4 bits, so the ends of rows are tried too.
    const TBitmap source = makePicture(7, 3, PixelFormat::Bit24);
    TBitmap converted = source;
    converted.SetPixelFormat(GetParam());
    EXPECT_EQ(converted.PixelFormat(), GetParam());
    ASSERT_EQ(converted.Width(), 7);
    ASSERT_EQ(converted.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(converted.Pixels(x, y), stored(GetParam(), source.Pixels(x, y)));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, BitmapInEveryFormat, ::testing::ValuesIn(AllFormats),
                         [](const auto& p) { return formatName(p.param); });

TEST(Bitmap, SixteenBitChannelsWidenByBitReplication)
{
    TBitmap b15(1, 1, PixelFormat::Bit15), b16(1, 1, PixelFormat::Bit16);
    // Replication repeats the high bits below: 16 of 31 becomes 16 * 8 + 16 / 4 = 132.
    b15.SetPixels(0, 0, RGB(255, 132, 8));
    EXPECT_EQ(b15.Pixels(0, 0), RGB(255, 132, 8)); // 31, 16 and 1 of 31
    b16.SetPixels(0, 0, RGB(255, 130, 8));
    EXPECT_EQ(b16.Pixels(0, 0), RGB(255, 130, 8)); // green 32 of 63 widens to 130
    // Cutting off low bits would give 0, 0 and 255 here, so this tells rounding from truncation.
    b16.SetPixels(0, 0, RGB(6, 3, 250));
    EXPECT_EQ(b16.Pixels(0, 0), RGB(8, 4, 247)); // 250 lies nearer 30 of 31 than 31
}

TEST(Bitmap, NewPalettesAreTheDocumentedOnes)
{
    EXPECT_EQ(TBitmap(1, 1, PixelFormat::Bit1).palette(), (std::vector<TColor>{0x000000, 0xFFFFFF}));
    const auto vga = TBitmap(1, 1, PixelFormat::Bit4).palette();
    ASSERT_EQ(vga.size(), 16u);
    EXPECT_EQ(vga[1], RGB(128, 0, 0));
    EXPECT_EQ(vga[7], RGB(192, 192, 192));
    EXPECT_EQ(vga[12], RGB(0, 0, 255));
    const auto cube = TBitmap(1, 1, PixelFormat::Bit8).palette();
    ASSERT_EQ(cube.size(), 256u);
    EXPECT_EQ(cube[0], 0u);
    // The colour cube has 6 * 6 * 6 = 216 entries, from black at 0 to white at 215.
    EXPECT_EQ(cube[215], 0xFFFFFFu);
    // The last 40 entries are grays. Cube levels are multiples of 51, so a gray divisible by 51
    // would repeat one.
    for (std::size_t i = 216; i < 256; ++i) {
        EXPECT_TRUE(GetRValue(cube[i]) == GetGValue(cube[i]) && GetGValue(cube[i]) == GetBValue(cube[i]));
        EXPECT_NE(GetRValue(cube[i]) % 51, 0) << "a gray the cube already has";
    }
    EXPECT_TRUE(TBitmap(1, 1, PixelFormat::Bit24).palette().empty());
}

TEST(Bitmap, ACopyIsIndependent)
{
    TBitmap original = makePicture(4, 4, PixelFormat::Bit8);
    TBitmap copy;
    copy.Assign(original);
    EXPECT_EQ(copy, original);
    const TColor before = original.Pixels(1, 1);
    // Inverting the colour makes the write visible in the original if the two shared their pixels.
    copy.SetPixels(1, 1, before ^ 0xFFFFFF);
    EXPECT_EQ(original.Pixels(1, 1), before);
    original.SetWidth(1);
    EXPECT_EQ(copy.Width(), 4);
}

TEST(Bitmap, ResizingKeepsTheSharedPixelsAndBlackensTheRest)
{
    TBitmap b = makePicture(3, 2, PixelFormat::Bit24);
    const TBitmap before = b;
    // Columns 3 and 4 are new and row 1 is dropped, so the shared part is the first three pixels
    // of row 0.
    b.SetWidth(5);
    b.SetHeight(1);
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 1);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(b.Pixels(x, 0), before.Pixels(x, 0));
    EXPECT_EQ(b.Pixels(4, 0), 0u);
    EXPECT_THROW(b.SetWidth(-1), std::invalid_argument);
}

} // namespace
} // namespace orvanta::test
