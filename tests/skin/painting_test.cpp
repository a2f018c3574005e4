#include "skin/painting.h"
#include "skin/skin_document.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <algorithm>
#include <functional>
#include <set>

namespace orvanta {

// Found by the tests' messages beside Pixel.
void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace test {
namespace {

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Odd = RGB(1, 2, 3); // in no default palette

// A line has no gap and no pixel twice, whichever way it runs.
class Line : public ::testing::TestWithParam<std::pair<Pixel, Pixel>> {};

TEST_P(Line, RunsFromEndToEndWithoutGapsOrDoubles)
{
    const auto [a, b] = GetParam();
    const std::vector<Pixel> line = linePixels(a, b);
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    ASSERT_EQ(line.size(), static_cast<std::size_t>(steps) + 1);
    EXPECT_EQ(line.front(), a);
    EXPECT_EQ(line.back(), b);
    const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    for (std::size_t i = 1; i < line.size(); ++i) {
        const int dx = std::abs(line[i].x - line[i - 1].x), dy = std::abs(line[i].y - line[i - 1].y);
        EXPECT_EQ(alongX ? dx : dy, 1) << "step " << i;
        EXPECT_LE(alongX ? dy : dx, 1) << "step " << i;
    }
    std::vector<Pixel> back = linePixels(b, a);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, line) << "the other way round gives other pixels";
}

INSTANTIATE_TEST_SUITE_P(Lines, Line,
                         ::testing::Values(std::pair{Pixel{3, 3}, Pixel{3, 3}}, std::pair{Pixel{0, 0}, Pixel{5, 0}},
                                           std::pair{Pixel{0, 0}, Pixel{0, -4}}, std::pair{Pixel{2, 3}, Pixel{9, 5}},
                                           std::pair{Pixel{9, 5}, Pixel{2, 3}}, std::pair{Pixel{0, 0}, Pixel{3, 7}},
                                           std::pair{Pixel{5, 5}, Pixel{-3, 1}}, std::pair{Pixel{0, 0}, Pixel{6, 6}},
                                           std::pair{Pixel{10, 0}, Pixel{0, 255}}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(Line, RoundsHalvesUp)
{
    EXPECT_EQ(linePixels({0, 0}, {4, 2}), (std::vector<Pixel>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

TEST(Rectangle, IsItsOutlineOrAllOfItEachPixelOnce)
{
    const struct {
        Pixel a, b;
        bool filled;
        std::size_t pixels;
    } cases[] = {
        {{1, 1}, {4, 3}, false, 10}, {{4, 3}, {1, 1}, false, 10}, {{1, 1}, {4, 3}, true, 12},
        {{2, 2}, {2, 2}, false, 1},  {{0, 5}, {3, 5}, false, 4},  {{0, 0}, {2, 2}, false, 8},
    };
    for (const auto& c : cases) {
        const std::vector<Pixel> pixels = rectanglePixels(c.a, c.b, c.filled);
        EXPECT_EQ(pixels.size(), c.pixels);
        std::set<std::pair<int, int>> distinct;
        for (Pixel p : pixels) {
            distinct.insert({p.x, p.y});
            EXPECT_TRUE(p.x >= std::min(c.a.x, c.b.x) && p.x <= std::max(c.a.x, c.b.x));
            EXPECT_TRUE(p.y >= std::min(c.a.y, c.b.y) && p.y <= std::max(c.a.y, c.b.y));
        }
        EXPECT_EQ(distinct.size(), pixels.size());
    }
    // The outline of a 3 x 3 square leaves its centre.
    const std::vector<Pixel> outline = rectanglePixels({0, 0}, {2, 2}, false);
    EXPECT_EQ(std::count(outline.begin(), outline.end(), Pixel{1, 1}), 0);
}

TEST(Brush, IsASquareCentredOnThePixel)
{
    EXPECT_EQ(brushSquare({10, 10}, 1), (PixelRect{10, 10, 11, 11}));
    EXPECT_EQ(brushSquare({10, 10}, 2), (PixelRect{10, 10, 12, 12}));
    EXPECT_EQ(brushSquare({10, 10}, 3), (PixelRect{9, 9, 12, 12}));
    EXPECT_EQ(brushSquare({10, 10}, 4), (PixelRect{9, 9, 13, 13}));
}

// Where a stroke may paint, by where it starts.
TEST(PaintArea, IsTheRegionsHoldingTheStartOrTheWholeSkin)
{
    const PaintArea hand({60, 60}, true, false);
    EXPECT_EQ(hand.bounds(), (PixelRect{56, 51, 94, 84}));
    EXPECT_TRUE(hand.contains({56, 51}));
    EXPECT_TRUE(hand.contains({93, 83}));
    EXPECT_FALSE(hand.contains({55, 51}));
    EXPECT_FALSE(hand.contains({94, 51}));
    EXPECT_FALSE(hand.contains({60, 84}));

    // Face and Shirt overlap at (150, 150): the union of both.
    const PaintArea overlap({150, 150}, true, false);
    EXPECT_TRUE(overlap.contains({250, 10}));   // Face only
    EXPECT_TRUE(overlap.contains({90, 250}));   // Shirt only
    EXPECT_FALSE(overlap.contains({50, 150}));  // Pants
    EXPECT_FALSE(overlap.contains({200, 200})); // neither

    // Started in a gap, or not kept inside: anywhere.
    for (const PaintArea& anywhere : {PaintArea({10, 78}, true, false), PaintArea({60, 60}, false, false)}) {
        EXPECT_TRUE(anywhere.contains({0, 0}));
        EXPECT_TRUE(anywhere.contains({255, 255}));
        EXPECT_FALSE(anywhere.contains({256, 0}));
        EXPECT_FALSE(anywhere.contains({0, -1}));
    }
}

TEST(PaintArea, MirrorsAcrossTheCentreOfTheRegionWhereTheStrokeStarted)
{
    const PaintArea hand({60, 60}, true, true); // Hand: columns 56 .. 93
    EXPECT_EQ(hand.mirrorOf({56, 60}), (Pixel{93, 60}));
    EXPECT_EQ(hand.mirrorOf({74, 70}), (Pixel{75, 70}));
    const PaintArea face({150, 150}, true, true); // Face first: columns 128 .. 255
    EXPECT_EQ(face.mirrorOf({128, 3}), (Pixel{255, 3}));
    const PaintArea gap({10, 78}, true, true); // the skin's centre
    EXPECT_EQ(gap.mirrorOf({0, 9}), (Pixel{255, 9}));
    EXPECT_EQ(PaintArea({60, 60}, true, false).mirrorOf({60, 60}), std::nullopt);
}

// What a stroke changes, read back from the skin.
std::vector<Pixel> pixelsOf(const TBitmap& skin, TColor color)
{
    std::vector<Pixel> found;
    for (int y = 0; y < skin.Height(); ++y)
        for (int x = 0; x < skin.Width(); ++x)
            if (skin.Pixels(x, y) == color)
                found.push_back({x, y});
    return found;
}

TEST(Stroke, PaintsOnlyInsideItsAreaAndKeepsWhatItChanged)
{
    TBitmap skin = filled(SkinSize, SkinSize, 0);
    Stroke stroke(skin, PaintArea({60, 60}, true, false), Red, 3);
    stroke.paintLine({60, 60}, {150, 60}); // out of the Hand to the right
    const std::vector<Pixel> red = pixelsOf(skin, Red);
    ASSERT_FALSE(red.empty());
    for (Pixel p : red)
        ASSERT_TRUE(PixelRect({56, 51, 94, 84}).contains(p)) << p.x << ", " << p.y;
    EXPECT_EQ(red.size(), std::size_t{(93 - 59 + 1) * 3}); // columns 59 .. 93, rows 59 .. 61
    EXPECT_EQ(stroke.changed(), (PixelRect{59, 59, 94, 62}));
}

TEST(Stroke, MirrorsEveryPixelItPaints)
{
    TBitmap skin = filled(SkinSize, SkinSize, 0);
    Stroke stroke(skin, PaintArea({57, 60}, true, true), Red);
    stroke.paintPixel({57, 60});
    stroke.paintPixel({74, 61}); // next to the centre line: its image is beside it
    EXPECT_EQ(pixelsOf(skin, Red), (std::vector<Pixel>{{57, 60}, {92, 60}, {74, 61}, {75, 61}}));
    EXPECT_EQ(stroke.changed(), (PixelRect{57, 60, 93, 62}));
}

// A stroke dragged off the picture paints to its edge, and its image to the
// image of that edge: what lies off the skin has no image on it. Both start
// in the Face, mirrored across its centre (x' = 383 - x); the images of
// columns 256 .. 290 would fall in the Shirt and the Pants.
TEST(Stroke, MirrorsNothingOfWhatLiesOffTheSkin)
{
    for (const bool keepInside : {true, false}) {
        SCOPED_TRACE(keepInside ? "kept inside the Face and the Shirt" : "anywhere");
        TBitmap skin = filled(SkinSize, SkinSize, 0);
        Stroke stroke(skin, PaintArea({150, 150}, keepInside, true), Red, 3);
        stroke.paintLine({250, 150}, {290, 150});
        for (Pixel p : pixelsOf(skin, Red))
            EXPECT_TRUE(p.x >= 249 || (p.x >= 128 && p.x <= 134)) << p.x << ", " << p.y;
        EXPECT_EQ(pixelsOf(skin, Red).size(), std::size_t{2 * 7 * 3}); // columns 249 .. 255 and their images
    }
}

// Started where the Face and the Shirt overlap, a stroke is kept to both and
// mirrored across the Face's centre, so the image of a pixel of neither can
// fall in the Shirt: the gap below the Face (columns 192 .. 255 from row
// 185) has its image in columns 128 .. 191. What the stroke cannot paint has
// no image either.
TEST(Stroke, MirrorsNothingOfWhatLiesOutsideItsArea)
{
    struct Case {
        const char* what;
        int brush;
        std::function<void(Stroke&)> paint;
        std::vector<Pixel> red;
    };
    const Case cases[] = {
        {"a pixel in the gap",
         1,
         [](Stroke& s) {
             s.paintPixel({200, 200});
         },
         {}},
        {"a brush across the Face's lower edge",
         4,
         [](Stroke& s) {
             s.paintBrush({200, 184});
         },
         {{199, 183},
          {200, 183},
          {201, 183},
          {202, 183},
          {181, 183},
          {182, 183},
          {183, 183},
          {184, 183},
          {199, 184},
          {200, 184},
          {201, 184},
          {202, 184},
          {181, 184},
          {182, 184},
          {183, 184},
          {184, 184}}},
        {"a line from the Face into the gap",
         1,
         [](Stroke& s) {
             s.paintLine({250, 183}, {250, 187});
         },
         {{250, 183}, {133, 183}, {250, 184}, {133, 184}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap skin = filled(SkinSize, SkinSize, 0);
        Stroke stroke(skin, PaintArea({150, 150}, true, true), Red, c.brush);
        c.paint(stroke);
        std::vector<Pixel> red = pixelsOf(skin, Red), expected = c.red;
        const auto order = [](Pixel a, Pixel b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); };
        std::sort(red.begin(), red.end(), order);
        std::sort(expected.begin(), expected.end(), order);
        EXPECT_EQ(red, expected);
    }
}

// A filled rectangle dragged far off the picture paints what it covers of
// its area, mirror images included.
TEST(Stroke, AFilledRectangleReachingFarOffTheSkinPaintsWhatItCoversOfItsArea)
{
    const struct {
        const char* what;
        Pixel start, corner;
        bool mirror;
        std::vector<PixelRect> red;
    } cases[] = {
        {"in the Face", {200, 150}, {-2000, -2000}, false, {{128, 0, 201, 151}}},
        {"in the Hand, mirrored", {60, 60}, {3000, 3000}, true, {{56, 60, 94, 84}}},
        {"in the Hand, mirrored, up and left", {60, 60}, {-500, -500}, true, {{56, 51, 61, 61}, {89, 51, 94, 61}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap skin = filled(SkinSize, SkinSize, 0);
        Stroke stroke(skin, PaintArea(c.start, true, c.mirror), Red);
        stroke.paintRectangle(c.start, c.corner, true);
        std::vector<Pixel> expected;
        for (int y = 0; y < SkinSize; ++y)
            for (int x = 0; x < SkinSize; ++x)
                if (std::any_of(c.red.begin(), c.red.end(), [&](const PixelRect& r) { return r.contains({x, y}); }))
                    expected.push_back({x, y});
        EXPECT_EQ(pixelsOf(skin, Red), expected);
    }
}

// A Hand of two colours split by a blue column, in a skin of the first
// colour everywhere else too.
TBitmap splitHand(PixelFormat format)
{
    TBitmap skin = filled(SkinSize, SkinSize, 0, format);
    for (int y = 51; y < 84; ++y)
        skin.SetPixels(70, y, Blue);
    return skin;
}

TEST(Fill, StopsAtOtherColoursAndAtTheRegionsEdge)
{
    for (const PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit8}) {
        SCOPED_TRACE(formatName(format));
        TBitmap skin = splitHand(format);
        Stroke fill(skin, PaintArea({60, 60}, true, false), Red);
        fill.fill({60, 60}, false);
        const std::vector<Pixel> red = pixelsOf(skin, Red);
        EXPECT_EQ(red.size(), std::size_t{(70 - 56) * 33}); // columns 56 .. 69 of the Hand
        EXPECT_EQ(fill.changed(), (PixelRect{56, 51, 70, 84}));
        EXPECT_EQ(skin.Pixels(55, 60), TColor{0}) << "spilled out of the Hand";
        EXPECT_EQ(skin.Pixels(71, 60), TColor{0}) << "went past the blue column";

        // With every pixel of the colour: both sides, still in the Hand.
        TBitmap all = splitHand(format);
        Stroke fillAll(all, PaintArea({60, 60}, true, false), Red);
        fillAll.fill({60, 60}, true);
        EXPECT_EQ(pixelsOf(all, Red).size(), std::size_t{(38 - 1) * 33});
        EXPECT_EQ(all.Pixels(55, 60), TColor{0});
        EXPECT_EQ(all.Pixels(70, 60), Blue);
    }
}

TEST(Fill, OfAShapeThatWindsFillsAllOfIt)
{
    // A spiral wall in the Pants: the fill must follow the corridor round.
    TBitmap skin = filled(SkinSize, SkinSize, 0);
    const PixelRect pants{0, 85, 84, 256};
    std::size_t wall = 0;
    for (int y = pants.top; y < pants.bottom; ++y)
        for (int x = pants.left; x < pants.right; ++x)
            if ((y - pants.top) % 4 == 2 && (x % 80 != ((y - pants.top) / 4 % 2 ? 1 : 78))) {
                skin.SetPixels(x, y, Blue);
                ++wall;
            }
    Stroke fill(skin, PaintArea({40, 85}, true, false), Red);
    fill.fill({40, 85}, false);
    EXPECT_EQ(pixelsOf(skin, Red).size(), std::size_t{84 * 171} - wall);
}

TEST(Fill, WithAMirrorPaintsTheImagesToo)
{
    TBitmap skin = filled(SkinSize, SkinSize, 0);
    for (int y = 51; y < 84; ++y)
        skin.SetPixels(60, y, Blue); // a wall at column 60 of the Hand, whose image is 89
    Stroke fill(skin, PaintArea({57, 60}, true, true), Red);
    fill.fill({57, 60}, false);
    EXPECT_EQ(pixelsOf(skin, Red).size(), std::size_t{2 * 4 * 33}); // columns 56 .. 59 and 90 .. 93
    EXPECT_EQ(skin.Pixels(92, 60), Red);
    EXPECT_EQ(skin.Pixels(80, 60), TColor{0});
}

// Alpha is no part of a pixel's colour: a fill crosses pixels of the colour
// whatever their alpha, and keeps it.
TEST(Fill, TakesPixelsOfTheColourWhateverTheirAlpha)
{
    for (const PixelFormat format : {PixelFormat::Bit32, PixelFormat::Bit15}) {
        SCOPED_TRACE(formatName(format));
        TBitmap skin(SkinSize, SkinSize, format); // black
        skin.setAlpha(std::vector<std::uint8_t>(56));
        const int bpp = skin.bytesPerPixel();
        for (int y = 51; y < 84; ++y)
            for (int x = 56; x < 75; ++x) // the Hand's left half is opaque
                skin.scanLine(y)[x * bpp + bpp - 1] |= skin.alphaBits();
        Stroke fill(skin, PaintArea({80, 60}, true, false), Red);
        fill.fill({80, 60}, false);
        EXPECT_EQ(pixelsOf(skin, Red).size(), std::size_t{38 * 33}) << "stopped where the alpha changes";
        EXPECT_EQ(skin.scanLine(60)[60 * bpp + bpp - 1] & skin.alphaBits(), skin.alphaBits()) << "alpha lost";
    }
}

// On a palette skin a colour the palette lacks takes an entry no pixel
// uses; with none free, the nearest colour is painted and the stroke says so.
TEST(Stroke, OnAPaletteSkinTakesAFreeEntryOrTheNearest)
{
    TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit8); // every pixel entry 0
    Stroke exact(skin, PaintArea({60, 60}, true, false), Odd);
    exact.paintPixel({60, 60});
    EXPECT_EQ(skin.Pixels(60, 60), Odd);
    EXPECT_FALSE(exact.nearestOnly());
    EXPECT_EQ(skin.Pixels(0, 0), TColor{0}) << "a used entry changed";

    TBitmap full(SkinSize, SkinSize, PixelFormat::Bit8);
    for (int i = 0; i < 256; ++i)
        full.scanLine(0)[i] = static_cast<std::uint8_t>(i);
    const std::vector<TColor> palette = full.palette();
    Stroke nearest(full, PaintArea({60, 60}, true, false), Odd);
    nearest.paintPixel({60, 60});
    EXPECT_TRUE(nearest.nearestOnly());
    EXPECT_EQ(full.palette(), palette);
    EXPECT_EQ(full.Pixels(60, 60), TColor{0}) << "not the nearest colour";
}

// Each stroke through the editor is one step, which Undo takes back to the
// exact skin it was painted on, palette and all, and Redo puts again.
constexpr const char* ToolNames[] = {"Pencil", "Line", "Rectangle", "Fill"};

class PaintStep : public ScriptedUserTestWithParam<std::tuple<SkinEditor::PaintTool, PixelFormat>> {};

TEST_P(PaintStep, UndoRestoresExactlyAndRedoPaintsAgain)
{
    const auto [tool, format] = GetParam();
    SkinEditor editor(prompts, dir / "Templates");
    const auto path = saveBmp(makePicture(SkinSize, SkinSize, format, 11), dir / "skin.bmp");
    prompts.expectFile(FileDialog::Open, "Open skin.", "", path.string());
    ASSERT_TRUE(editor.openSkin());
    const TBitmap before = editor.skin();

    const SkinEditor::PaintStyle style{Odd, 2, true, true, false};
    editor.beginPaint(tool, {60, 60}, style);
    editor.paintTo({70, 75});
    editor.paintTo({90, 66});
    editor.endPaint();
    const TBitmap after = editor.skin();
    ASSERT_FALSE(after == before) << "nothing was painted";
    EXPECT_EQ(editor.history().undoName(), ToolNames[static_cast<int>(tool)]);
    EXPECT_TRUE(editor.modified());

    editor.undo();
    EXPECT_TRUE(editor.skin() == before);
    EXPECT_FALSE(editor.modified());
    editor.redo();
    EXPECT_TRUE(editor.skin() == after);

    // A stroke that changes nothing is no step.
    const std::size_t steps = editor.history().steps();
    editor.beginPaint(tool, {60, 60}, {editor.skin().Pixels(60, 60), 1, true, false, false});
    editor.endPaint();
    EXPECT_EQ(editor.history().steps(), steps);
    // Cancelled, a stroke leaves the skin as it was.
    editor.beginPaint(SkinEditor::PaintTool::Pencil, {60, 60}, style);
    editor.paintTo({80, 80});
    editor.cancelPaint();
    EXPECT_TRUE(editor.skin() == after);
    EXPECT_EQ(editor.history().steps(), steps);
}

INSTANTIATE_TEST_SUITE_P(
    ToolsAndFormats, PaintStep,
    ::testing::Combine(::testing::Values(SkinEditor::PaintTool::Pencil, SkinEditor::PaintTool::Line,
                                         SkinEditor::PaintTool::Rectangle, SkinEditor::PaintTool::Fill),
                       ::testing::Values(PixelFormat::Bit8, PixelFormat::Bit24)),
    [](const auto& c) {
        return std::string(ToolNames[static_cast<int>(std::get<0>(c.param))]) + formatName(std::get<1>(c.param));
    });

} // namespace
} // namespace test
} // namespace orvanta
