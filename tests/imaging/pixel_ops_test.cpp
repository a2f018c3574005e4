#include "imaging/bmp.h"
#include "imaging/filters.h"
#include "imaging/pixel_ops.h"
#include "temp_dir.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

namespace orvanta::test {
namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Olive = RGB(128, 128, 0); // in the 16-colour palette
// Colours none of the new palettes holds.
constexpr TColor Rust = RGB(183, 65, 14);
constexpr TColor Moss = RGB(74, 93, 35);
constexpr TColor Plum = RGB(142, 69, 133);
constexpr TColor Sand = RGB(194, 178, 128);

TColor repack(TColor c)
{
    return RGB(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The routines one pixel at a time, the way they are defined; the real ones
// take faster roads that must end at the same colours. A crop into the
// source's own format starts from the source's palette.
TBitmap cropOneByOne(const TBitmap& src, int left, int top, int width, int height, PixelFormat format)
{
    TBitmap out(width, height, format);
    if (format == src.PixelFormat())
        out.setPalette(src.palette());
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

// The colours of the pixels outside the width x height rectangle at (left,
// top), row by row.
std::vector<TColor> colorsOutside(const TBitmap& b, int left, int top, int width, int height)
{
    std::vector<TColor> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (x < left || x >= left + width || y < top || y >= top + height)
                out.push_back(b.Pixels(x, y));
    return out;
}

// A 24-bit picture of the colours, width to a row.
TBitmap pictureOf(int width, const std::vector<TColor>& colors)
{
    TBitmap b(width, static_cast<int>(colors.size()) / width, PixelFormat::Bit24);
    for (int y = 0; y < b.Height(); ++y)
        b.writeRow(y, 0, width, colors.data() + static_cast<std::size_t>(y) * width);
    return b;
}

// A palette picture of the format whose palette shares no colour with the
// new palettes: entry i is RGB(i, 255 - i, 77), except that the last entry,
// RGB(250, 245, 240), is the nearest to white. The indices run through every
// entry.
TBitmap ownPalettePicture(int width, int height, PixelFormat format)
{
    TBitmap b(width, height, format);
    std::vector<TColor> palette(b.palette().size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = RGB(static_cast<int>(i), 255 - static_cast<int>(i), 77);
    palette.back() = RGB(250, 245, 240);
    b.setPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.scanLine(y)[x] = static_cast<std::uint8_t>((3 * x + 5 * y) % palette.size());
    return b;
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

class CropIntoItsOwnFormat : public ::testing::TestWithParam<PixelFormat> {};

// Exporting a region of a palette skin writes exactly the skin's pixels.
TEST_P(CropIntoItsOwnFormat, KeepsThePaletteAndEveryIndex)
{
    const PixelFormat format = GetParam();
    const TBitmap src = ownPalettePicture(9, 6, format);
    // Two columns on the left and one on the right lie outside the source.
    const TBitmap out = CropBitmap(src, -2, 1, 12, 5, format);
    ASSERT_EQ(out.palette(), src.palette());
    const auto nearestWhite = static_cast<std::uint8_t>(src.palette().size() - 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x) {
            const int sx = x - 2, sy = y + 1;
            const std::uint8_t expected = sx >= 0 && sx < 9 ? src.scanLine(sy)[sx] : nearestWhite;
            ASSERT_EQ(out.scanLine(y)[x], expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(PaletteFormats, CropIntoItsOwnFormat,
                         ::testing::Values(PixelFormat::Bit1, PixelFormat::Bit4, PixelFormat::Bit8),
                         [](const auto& p) { return formatName(p.param); });

TEST(CropBitmap, IntoAnotherPaletteFormatTakesTheNearestColoursOfItsNewPalette)
{
    for (auto [from, to] :
         {std::pair{PixelFormat::Bit8, PixelFormat::Bit4}, std::pair{PixelFormat::Bit4, PixelFormat::Bit8},
          std::pair{PixelFormat::Bit8, PixelFormat::Bit1}}) {
        SCOPED_TRACE(formatName(from) + " to " + formatName(to));
        const TBitmap src = ownPalettePicture(5, 4, from);
        const TBitmap out = CropBitmap(src, 0, 0, 6, 4, to);
        EXPECT_EQ(out.palette(), defaultPalette(to));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(out.Pixels(x, y), x < 5 ? stored(to, src.Pixels(x, y)) : White) << x << "," << y;
    }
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
            // A palette destination may give drawn colours entries of their
            // own, but never one that a pixel left alone refers to.
            slow.setPalette(fast.palette());
            drawOneByOne(src, slow, left, top);
            expectSamePicture(fast, slow);
            EXPECT_EQ(colorsOutside(fast, left, top, w, h), colorsOutside(canvas, left, top, w, h));
        }
}

INSTANTIATE_TEST_SUITE_P(Pairs, AcrossFormats,
                         ::testing::Combine(::testing::ValuesIn(AllFormats), ::testing::ValuesIn(AllFormats)),
                         [](const auto& p) {
                             return formatName(std::get<0>(p.param)) + "_to_" + formatName(std::get<1>(p.param));
                         });

// A draw into a 256 x 2 palette picture in its new palette. Row 0 refers to
// entries 0 .. inUse - 1 (and 0 past them), so those entries must keep their
// colours. The source, one row, lands at the start of row 1, where the pixels
// it covers first refer to entries inUse .. inUse + coveredOnly - 1, which no
// other pixel uses; the rest of row 1 refers to entry 0.
struct PaletteDrawCase {
    const char* name;
    PixelFormat format;
    int inUse;
    int coveredOnly;
    std::vector<TColor> source;
    std::vector<TColor> expected; // what the drawn pixels read afterwards
};

void PrintTo(const PaletteDrawCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawIntoPalette : public ::testing::TestWithParam<PaletteDrawCase> {};

TEST_P(DrawIntoPalette, MissingColoursTakeEntriesNoPixelLeftAloneUses)
{
    const PaletteDrawCase& c = GetParam();
    TBitmap before(256, 2, c.format);
    for (int x = 0; x < 256; ++x) {
        before.scanLine(0)[x] = static_cast<std::uint8_t>(x < c.inUse ? x : 0);
        before.scanLine(1)[x] = static_cast<std::uint8_t>(x < c.coveredOnly ? c.inUse + x : 0);
    }
    const int n = static_cast<int>(c.source.size());
    TBitmap dst = before;
    DrawBitmapAt(pictureOf(n, c.source), dst, 0, 1);

    for (int x = 0; x < n; ++x) {
        EXPECT_EQ(dst.Pixels(x, 1), c.expected[x]) << x;
        // A colour the palette held keeps the first entry that held it.
        const auto held = std::find(before.palette().begin(), before.palette().end(), c.expected[x]);
        if (held != before.palette().end()) {
            EXPECT_EQ(dst.scanLine(1)[x], held - before.palette().begin()) << x;
        }
    }
    for (int y = 0; y < 2; ++y)
        for (int x = y == 1 ? n : 0; x < 256; ++x) {
            ASSERT_EQ(dst.scanLine(y)[x], before.scanLine(y)[x]) << x << "," << y;
            ASSERT_EQ(dst.Pixels(x, y), before.Pixels(x, y)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawIntoPalette,
    ::testing::Values(
        PaletteDrawCase{"Bit1_TakesTheFreeEntry", PixelFormat::Bit1, 1, 0, {Rust, Rust}, {Rust, Rust}},
        PaletteDrawCase{"Bit1_FullPaletteGivesTheNearest", PixelFormat::Bit1, 2, 0, {Rust, Sand}, {Black, White}},
        PaletteDrawCase{"Bit1_MostFrequentFirst", PixelFormat::Bit1, 1, 0, {Sand, Rust, Rust}, {Rust, Rust, Rust}},
        PaletteDrawCase{
            "Bit1_HeldColourIsNotGivenAway", PixelFormat::Bit1, 1, 0, {White, Rust, Rust}, {White, Black, Black}},
        PaletteDrawCase{"Bit4_MissingColoursTakeFreeEntries",
                        PixelFormat::Bit4,
                        8,
                        0,
                        {Rust, Moss, Plum, Rust, White},
                        {Rust, Moss, Plum, Rust, White}},
        PaletteDrawCase{"Bit4_TiesGoToTheColourMetFirst",
                        PixelFormat::Bit4,
                        15,
                        0,
                        {Moss, Rust, Rust, Moss},
                        {Moss, Olive, Olive, Moss}},
        PaletteDrawCase{
            "Bit4_EntriesOnlyTheDrawCoversAreFree", PixelFormat::Bit4, 14, 2, {Rust, Moss, Rust}, {Rust, Moss, Rust}},
        PaletteDrawCase{"Bit8_MissingColoursTakeFreeEntries",
                        PixelFormat::Bit8,
                        250,
                        0,
                        {Rust, Moss, Plum, Sand, Black, White},
                        {Rust, Moss, Plum, Sand, Black, White}},
        PaletteDrawCase{
            "Bit8_MostFrequentFirst", PixelFormat::Bit8, 255, 0, {Plum, Sand, Sand}, {RGB(153, 51, 153), Sand, Sand}},
        PaletteDrawCase{
            "Bit8_EntriesOnlyTheDrawCoversAreFree", PixelFormat::Bit8, 253, 3, {Rust, Moss, Plum}, {Rust, Moss, Plum}},
        PaletteDrawCase{
            "Bit8_FullPaletteGivesTheNearest", PixelFormat::Bit8, 256, 0, {Rust, Red}, {RGB(204, 51, 0), Red}}),
    [](const auto& p) { return std::string(p.param.name); });

// An 8-bit skin whose pixels refer to entries 0 .. inUse - 1, after Gray
// Scale: every palette entry is gray.
TBitmap graySkin(int inUse)
{
    TBitmap skin(256, 256, PixelFormat::Bit8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            skin.scanLine(y)[x] = static_cast<std::uint8_t>((x + y) % inUse);
    return GrayScale(skin);
}

TEST(DrawBitmapAt, RedStaysRedOnAGraySkinUnlessEveryEntryIsInUse)
{
    const TBitmap red = pictureOf(10, std::vector<TColor>(100, Red));
    for (const int inUse : {4, 256}) {
        SCOPED_TRACE(::testing::Message() << inUse << " entries in use");
        const TBitmap skin = graySkin(inUse);
        TBitmap dst = skin;
        DrawBitmapAt(red, dst, 20, 30);

        TColor expected = Red;
        if (inUse == 256) {
            // The nearest gray, as a single-pixel write stores it.
            TBitmap one = skin;
            one.SetPixels(0, 0, Red);
            expected = one.Pixels(0, 0);
            EXPECT_EQ(dst.palette(), skin.palette());
        }
        EXPECT_EQ(colorsOf(CropBitmap(dst, 20, 30, 10, 10, PixelFormat::Bit24)), std::vector<TColor>(100, expected));
        EXPECT_EQ(colorsOutside(dst, 20, 30, 10, 10), colorsOutside(skin, 20, 30, 10, 10));
    }
}

// A 3 x 3 source over a corner of a 6 x 6 picture with 16 entries, all in
// use: the 2 x 2 pixels it covers are the only ones that use entries 14 and
// 15. The four pixels that land are Rust and Moss; the five clipped away
// are Plum, more frequent, and must not take the free entries.
TEST(DrawBitmapAt, OnlyThePixelsThatLandCountAtEveryEdge)
{
    for (auto [left, top] : {std::pair{-1, -1}, std::pair{4, -1}, std::pair{-1, 4}, std::pair{4, 4}}) {
        SCOPED_TRACE(::testing::Message() << "at " << left << ", " << top);
        const int coverLeft = std::max(left, 0), coverTop = std::max(top, 0);
        TBitmap before(6, 6, PixelFormat::Bit4);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool covered = x >= coverLeft && x < coverLeft + 2 && y >= coverTop && y < coverTop + 2;
                before.scanLine(y)[x] = static_cast<std::uint8_t>(covered ? 14 + (x + y) % 2 : (x + 6 * y) % 14);
            }
        std::vector<TColor> colors;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const int dx = left + x, dy = top + y;
                const bool lands = dx >= 0 && dx < 6 && dy >= 0 && dy < 6;
                colors.push_back(!lands ? Plum : (x + y) % 2 == 0 ? Rust : Moss);
            }
        const TBitmap src = pictureOf(3, colors);

        TBitmap dst = before;
        DrawBitmapAt(src, dst, left, top);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(dst.Pixels(coverLeft + x, coverTop + y), src.Pixels(coverLeft + x - left, coverTop + y - top))
                    << x << "," << y;
        EXPECT_EQ(colorsOutside(dst, coverLeft, coverTop, 2, 2), colorsOutside(before, coverLeft, coverTop, 2, 2));
    }
}

TEST(DrawBitmapAt, OntoItselfGivesWhatDrawingACopyGives)
{
    for (const PixelFormat format : {PixelFormat::Bit4, PixelFormat::Bit8, PixelFormat::Bit16, PixelFormat::Bit24})
        for (auto [left, top] : {std::pair{1, 2}, std::pair{-2, -1}, std::pair{2, -1}, std::pair{-1, 2}}) {
            SCOPED_TRACE(::testing::Message() << formatName(format) << " at " << left << ", " << top);
            TBitmap picture = isPaletteFormat(format) ? ownPalettePicture(7, 5, format) : makePicture(7, 5, format);
            TBitmap expected = picture;
            DrawBitmapAt(TBitmap(picture), expected, left, top);
            DrawBitmapAt(picture, picture, left, top);
            EXPECT_EQ(picture, expected);
        }
}

TEST(PasteBitmap, DrawsTheFileAndLeavesTheDestinationAloneOnFailure)
{
    const TempDir dir;
    const auto path = dir / "paste.bmp";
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
}

} // namespace
} // namespace orvanta::test
