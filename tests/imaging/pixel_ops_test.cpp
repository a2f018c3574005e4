#include "imaging/bmp.h"
#include "imaging/pixel_ops.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

namespace orvanta::test {
namespace {

constexpr TColor White = 0xFFFFFF;

TColor repack(TColor c)
{
    return RGB(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The routines one pixel at a time, the way they are defined; the real ones
// take faster roads that must end at the same colours.
TBitmap cropOneByOne(const TBitmap& src, int left, int top, int width, int height, PixelFormat format)
{
    TBitmap out(width, height, format);
    for (int x = left; x < left + width; ++x)
        for (int y = top; y < top + height; ++y)
            out.SetPixels(x - left, y - top, repack(src.Pixels(x, y)));
    return out;
}

void drawOneByOne(const TBitmap& src, TBitmap& dst, int left, int top)
{
    for (int x = left; x < left + src.Width(); ++x)
        for (int y = top; y < top + src.Height(); ++y)
            dst.SetPixels(x, y, repack(src.Pixels(x - left, y - top)));
}

void expectSamePicture(const TBitmap& a, const TBitmap& b)
{
    EXPECT_EQ(a.PixelFormat(), b.PixelFormat());
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    EXPECT_EQ(colorsOf(a), colorsOf(b));
}

TEST(CropBitmap, PixelsPastTheSourceLandWhite)
{
    const TBitmap src = makePicture(10, 10, PixelFormat::Bit24);
    const TBitmap out = CropBitmap(src, 5, 0, 10, 10, PixelFormat::Bit24);
    ASSERT_EQ(out.Width(), 10);
    ASSERT_EQ(out.Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(out.Pixels(x, y), x < 5 ? src.Pixels(x + 5, y) : White) << x << "," << y;
}

TEST(CropBitmap, ZeroSizeGivesAnEmptyBitmapOfThatSize)
{
    const TBitmap src = makePicture(4, 4, PixelFormat::Bit24);
    const TBitmap out = CropBitmap(src, 1, 1, 0, 3, PixelFormat::Bit8);
    EXPECT_EQ(out.Width(), 0);
    EXPECT_EQ(out.Height(), 3);
    EXPECT_EQ(out.PixelFormat(), PixelFormat::Bit8);
}

TEST(DrawBitmapAt, DrawsOnlyWhatFallsInside)
{
    const TBitmap src = makePicture(20, 20, PixelFormat::Bit24, 7);
    const TBitmap before = makePicture(256, 256, PixelFormat::Bit24, 3);
    TBitmap dst = before;
    DrawBitmapAt(src, dst, 250, 250);
    ASSERT_EQ(dst.Width(), 256);
    ASSERT_EQ(dst.Height(), 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool inside = x >= 250 && y >= 250;
            ASSERT_EQ(dst.Pixels(x, y), inside ? src.Pixels(x - 250, y - 250) : before.Pixels(x, y)) << x << "," << y;
        }
}

TEST(DrawBitmapAt, AnEmptySourceOrOneFarAwayChangesNothing)
{
    const TBitmap before = makePicture(8, 8, PixelFormat::Bit24);
    TBitmap dst = before;
    DrawBitmapAt(TBitmap(), dst, 2, 2);
    DrawBitmapAt(makePicture(3, 3, PixelFormat::Bit24), dst, 8, 0);
    DrawBitmapAt(makePicture(3, 3, PixelFormat::Bit24), dst, -3, 0);
    DrawBitmapAt(makePicture(3, 3, PixelFormat::Bit24), dst, 2147483647, -2147483647 - 1);
    EXPECT_EQ(dst, before);
}

// Every pair of formats, odd sizes, offsets on each side of the edges.
class AcrossFormats : public ::testing::TestWithParam<std::tuple<PixelFormat, PixelFormat>> {};

TEST_P(AcrossFormats, CropAndDrawMatchThePixelByPixelDefinition)
{
    const auto [from, to] = GetParam();
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 7}, std::pair{33, 5}})
        for (auto [left, top] : {std::pair{0, 0}, std::pair{-2, 1}, std::pair{2, -3}}) {
            SCOPED_TRACE(::testing::Message() << w << " x " << h << " at " << left << ", " << top);
            const TBitmap src = makePicture(w, h, from);
            expectSamePicture(CropBitmap(src, left, top, w + 1, h, to), cropOneByOne(src, left, top, w + 1, h, to));

            const TBitmap canvas = makePicture(9, 6, to, 5);
            TBitmap fast = canvas, slow = canvas;
            DrawBitmapAt(src, fast, left, top);
            drawOneByOne(src, slow, left, top);
            expectSamePicture(fast, slow);
        }
}

INSTANTIATE_TEST_SUITE_P(Pairs, AcrossFormats,
                         ::testing::Combine(::testing::ValuesIn(AllFormats), ::testing::ValuesIn(AllFormats)),
                         [](const auto& p) {
                             return formatName(std::get<0>(p.param)) + "_to_" + formatName(std::get<1>(p.param));
                         });

TEST(PasteBitmap, DrawsTheFileAndLeavesTheDestinationAloneOnFailure)
{
    const auto path = std::filesystem::temp_directory_path() / "orvanta-paste-test.bmp";
    const TBitmap picture = makePicture(3, 2, PixelFormat::Bit8);
    picture.SaveToFile(path);

    const TBitmap before = makePicture(6, 6, PixelFormat::Bit24);
    TBitmap dst = before;
    PasteBitmap(dst, path, 4, 1);
    TBitmap expected = before;
    drawOneByOne(picture, expected, 4, 1);
    EXPECT_EQ(dst, expected);

    std::ofstream(path) << "BM broken";
    dst = before;
    EXPECT_THROW(PasteBitmap(dst, path, 0, 0), Error);
    EXPECT_EQ(dst, before);
    std::filesystem::remove(path);
}

} // namespace
} // namespace orvanta::test
