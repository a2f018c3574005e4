#include "imaging/filters.h"
#include "skin/change_colors.h"
#include "skin/selection.h"
#include "skin/skin_document.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <array>

namespace orvanta::test {
namespace {

bool inRegion(const RegionCase& r, int x, int y)
{
    return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

// Every one of the 256 selections: its rectangles cover each selected pixel
// exactly once and nothing else, so an effect never acts twice where the
// Face and the Shirt overlap.
TEST(RegionSelection, RectanglesCoverTheSelectedRegionsOnce)
{
    // Which regions hold each pixel, one bit each.
    std::array<std::array<unsigned, SkinSize>, SkinSize> holders{};
    for (const RegionCase& r : regionCases())
        for (int y = 0; y < SkinSize; ++y)
            for (int x = 0; x < SkinSize; ++x)
                holders[y][x] |= inRegion(r, x, y) ? 1u << static_cast<unsigned>(r.part) : 0u;
    for (unsigned bits = 0; bits < 256; ++bits) {
        RegionSelection selection;
        for (const RegionCase& r : regionCases())
            if (bits & (1u << static_cast<unsigned>(r.part)))
                selection.add(r.part);
        std::array<std::array<int, SkinSize>, SkinSize> covered{};
        for (const PixelRect& rect : selection.rects())
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x)
                    ++covered[y][x];
        for (int y = 0; y < SkinSize; ++y)
            for (int x = 0; x < SkinSize; ++x) {
                const bool selected = (holders[y][x] & bits) != 0;
                ASSERT_EQ(covered[y][x], selected ? 1 : 0) << "selection " << bits << " at " << x << ", " << y;
                ASSERT_EQ(selection.holds({x, y}), selected);
            }
    }
}

TEST(RegionSelection, NamesItsRegionsInTheTablesOrder)
{
    EXPECT_EQ(RegionSelection({BodyPart::Hand, BodyPart::Face}).caption(), "Face, Hand");
    EXPECT_EQ(RegionSelection({BodyPart::Pants}).caption(), "Pants");
    EXPECT_EQ(RegionSelection().caption(), "");
    EXPECT_EQ(RegionSelection::all().caption(),
              "Face, Shirt, Foot Solb, Foot Upper, Hand, Left Fore Arm, Right Fore Arm, Pants");
}

// Clicks one after another, each with the selection it leaves.
TEST(RegionPicker, SelectsStepsThroughOverlapsAndToggles)
{
    constexpr Pixel FaceOnly{200, 20}, Overlap{150, 150}, HandOnly{70, 70}, Gap{100, 100};
    const struct {
        Pixel at;
        bool toggle;
        RegionSelection after;
    } clicks[] = {
        {FaceOnly, false, RegionSelection({BodyPart::Face})},
        {HandOnly, false, RegionSelection({BodyPart::Hand})},
        {Overlap, false, RegionSelection({BodyPart::Face})},  // the first in the table's order
        {Overlap, false, RegionSelection({BodyPart::Shirt})}, // again: the next
        {Overlap, false, RegionSelection({BodyPart::Face})},  // and round
        {HandOnly, true, RegionSelection({BodyPart::Face, BodyPart::Hand})},
        {HandOnly, true, RegionSelection({BodyPart::Face})}, // one region there: Ctrl+click again removes it
        {Overlap, true, RegionSelection()},                  // Face was selected: removed
        {Overlap, true,
         RegionSelection({BodyPart::Face, BodyPart::Shirt})},            // again: Face back, the Shirt toggled instead
        {Gap, true, RegionSelection({BodyPart::Face, BodyPart::Shirt})}, // Ctrl+click in a gap keeps the selection
        {Gap, false, RegionSelection()},                                 // a click there clears it
    };
    RegionSelection selection;
    RegionPicker picker;
    int step = 0;
    for (const auto& c : clicks) {
        picker.click(selection, c.at, c.toggle);
        EXPECT_EQ(selection.caption(), c.after.caption()) << "click " << step;
        ++step;
    }
}

// Inside the selection the effect's pixels, outside the skin's, in the
// skin's format; the overlap of the Face and the Shirt changes once.
TEST(ApplyInside, ChangesOnlyTheSelectedRegionsOnce)
{
    for (PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit32, PixelFormat::Bit16, PixelFormat::Bit8}) {
        SCOPED_TRACE(formatName(format));
        const TBitmap skin = makePicture(SkinSize, SkinSize, format, 5);
        const RegionSelection selection = RegionSelection({BodyPart::Face, BodyPart::Shirt});
        const TBitmap out = applyInside(skin, selection, [](const TBitmap& b) { return Negative(b); });
        ASSERT_EQ(out.PixelFormat(), format);
        const TBitmap whole = Negative(skin);
        for (int y = 0; y < SkinSize; ++y)
            for (int x = 0; x < SkinSize; ++x)
                ASSERT_EQ(out.Pixels(x, y), selection.holds({x, y}) ? whole.Pixels(x, y) : skin.Pixels(x, y))
                    << x << ", " << y;
    }
}

// A palette skin: an entry only the selection uses changes in place; one the
// pixels outside share keeps its colour, and the pixels inside take a free
// entry.
TEST(ApplyInside, OnAPaletteSkinChangesOwnEntriesAndDrawsSharedOnes)
{
    TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit8);
    std::vector<TColor> palette = skin.palette();
    palette[1] = RGB(10, 20, 30);   // the Hand's alone
    palette[2] = RGB(200, 100, 50); // the Hand's and the Pants'
    skin.setPalette(palette);
    const auto paint = [&](const RegionCase& r, std::uint8_t index) {
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x)
                skin.scanLine(y)[x] = index;
    };
    const RegionCase& hand = regionCases()[static_cast<int>(BodyPart::Hand)];
    const RegionCase& pants = regionCases()[static_cast<int>(BodyPart::Pants)];
    paint(hand, 1);
    for (int x = hand.left; x < hand.left + hand.width; ++x)
        skin.scanLine(hand.top)[x] = 2;
    paint(pants, 2);

    const TBitmap out =
        applyInside(skin, RegionSelection({BodyPart::Hand}), [](const TBitmap& b) { return Negative(b); });
    EXPECT_EQ(out.palette()[1], RGB(245, 235, 225)) << "the Hand's own entry changes in place";
    EXPECT_EQ(out.scanLine(hand.top + 1)[hand.left], 1);
    EXPECT_EQ(out.palette()[2], RGB(200, 100, 50)) << "the shared entry keeps its colour";
    EXPECT_EQ(out.Pixels(pants.left, pants.top), RGB(200, 100, 50));
    EXPECT_EQ(out.Pixels(hand.left, hand.top), RGB(55, 155, 205)) << "the Hand's share of it took another entry";
    EXPECT_EQ(out.Pixels(0, 0), skin.Pixels(0, 0));
}

class SelectionCommands : public ScriptedUserTest {
protected:
    void SetUp() override
    {
        const auto path = saveBmp(makePicture(SkinSize, SkinSize, PixelFormat::Bit24, 3), dir / "skin.bmp");
        prompts.expectFile(FileDialog::Open, "Open skin.", "", path.string());
        ASSERT_TRUE(editor.openSkin());
    }

    // The skin pixels that differ between two pictures all lie inside the
    // selection, and some do.
    void expectChangedOnlyInside(const TBitmap& before, const TBitmap& after, const RegionSelection& selection)
    {
        int inside = 0;
        for (int y = 0; y < SkinSize; ++y)
            for (int x = 0; x < SkinSize; ++x)
                if (before.Pixels(x, y) != after.Pixels(x, y)) {
                    ASSERT_TRUE(selection.holds({x, y})) << x << ", " << y;
                    ++inside;
                }
        EXPECT_GT(inside, 0);
    }

    SkinEditor editor{prompts, dir / "Templates"};
};

// Selecting is no step and leaves the modified mark; a command on the
// selection is one step that keeps only the selected rectangles and that
// Undo takes back exactly.
TEST_F(SelectionCommands, EffectsActInsideTheSelectionAsOneStep)
{
    const TBitmap before = editor.skin();
    const std::uint64_t revision = editor.revision();
    const std::size_t steps = editor.history().steps();
    editor.clickRegion({70, 70}, false);
    EXPECT_EQ(editor.selection(), RegionSelection({BodyPart::Hand}));
    EXPECT_EQ(editor.revision(), revision);
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(editor.history().steps(), steps);

    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Gray Scale", [&] { editor.grayScale(); }},
        {"Negative", [&] { editor.negative(); }},
        {"Hue/Saturation",
         [&] {
             editor.hueSaturation({120, 20, 0, false});
         }},
        {"Change Colors",
         [&] {
             ColorShiftPreview preview;
             preview.activate(editor.skin(), editor.selection(), 40, -20, 0);
             editor.applyEffect("Change Colors", preview.effect());
             EXPECT_TRUE(editor.skin() == preview.picture()) << "OK stores what the preview shows";
         }},
    };
    for (const auto& [step, command] : commands) {
        SCOPED_TRACE(step);
        const std::size_t bytes = editor.history().bytes();
        command();
        EXPECT_EQ(editor.history().undoName(), step);
        EXPECT_EQ(editor.skin().PixelFormat(), PixelFormat::Bit24);
        expectChangedOnlyInside(before, editor.skin(), editor.selection());
        EXPECT_LT(editor.history().bytes() - bytes, std::size_t{38 * 33 * 3 + 4096}) << "more than the Hand was kept";
        editor.undo();
        EXPECT_TRUE(editor.skin() == before);
        EXPECT_FALSE(editor.modified());
    }

    // With nothing selected, the whole skin as always.
    editor.select({});
    editor.negative();
    EXPECT_TRUE(editor.skin() == Negative(before));
}

TEST_F(SelectionCommands, AFillOfEveryPixelOfTheColourStaysInsideTheSelection)
{
    TBitmap plain = filled(SkinSize, SkinSize, RGB(9, 9, 9));
    editor.setSkin(plain, "Plain");
    editor.select(RegionSelection({BodyPart::Face, BodyPart::Pants}));
    // Clicked outside the selection: the colour is the pixel's, the pixels
    // changed the selection's.
    editor.beginPaint(SkinEditor::PaintTool::Fill, {70, 70}, {RGB(1, 2, 3), 1, true, false, true});
    expectChangedOnlyInside(plain, editor.skin(), editor.selection());
    for (const Pixel p : {Pixel{130, 2}, Pixel{2, 250}})
        EXPECT_EQ(editor.skin().Pixels(p.x, p.y), RGB(1, 2, 3));
}

// Mirrored, every pixel of the colour in a selected region is painted again
// across that region's own centre, never across the clicked one's into
// another region. A black skin with blue pixels in the Face (columns 128 ..
// 255, its images at x' = 383 - x), the Shirt (84 .. 191: 275 - x), the Hand
// (56 .. 93: 149 - x) and the Pants (0 .. 83: 83 - x).
TEST_F(SelectionCommands, AMirroredFillOfEveryPixelOfTheColourMirrorsEachRegionInItself)
{
    constexpr TColor Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0);
    TBitmap skin = filled(SkinSize, SkinSize, 0);
    for (const Pixel p : {Pixel{130, 10}, Pixel{100, 200}, Pixel{60, 60}, Pixel{10, 150}})
        skin.SetPixels(p.x, p.y, Blue);
    const struct {
        const char* what;
        RegionSelection selection;
        Pixel click;
        std::vector<Pixel> red;
        bool wholeSelection = false;
    } cases[] = {
        {"clicked in the Hand",
         {BodyPart::Shirt, BodyPart::Hand, BodyPart::Pants},
         {60, 60},
         {{60, 60}, {89, 60}, {100, 200}, {175, 200}, {10, 150}, {73, 150}}},
        {"clicked outside the selection",
         {BodyPart::Face, BodyPart::Pants},
         {60, 60},
         {{130, 10}, {253, 10}, {10, 150}, {73, 150}}},
        // Black, whose image is black in either region: both are red all
        // over, the Face's blue pixel too.
        {"clicked in a gap, of the gap's colour", {BodyPart::Face, BodyPart::Pants}, {10, 78}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor.setSkin(skin, "Marked");
        editor.select(c.selection);
        editor.beginPaint(SkinEditor::PaintTool::Fill, c.click, {Red, 1, true, true, true});
        // The first pixel that is not as it should be, in each case.
        [&] {
            for (int y = 0; y < SkinSize; ++y)
                for (int x = 0; x < SkinSize; ++x) {
                    const bool painted = c.wholeSelection
                                             ? c.selection.holds({x, y})
                                             : std::find(c.red.begin(), c.red.end(), Pixel{x, y}) != c.red.end();
                    ASSERT_EQ(editor.skin().Pixels(x, y), painted ? Red : skin.Pixels(x, y)) << x << ", " << y;
                }
        }();
    }
}

TEST_F(SelectionCommands, ANewDocumentStartsWithNothingSelected)
{
    editor.select(RegionSelection::all());
    editor.negative();
    EXPECT_FALSE(editor.selection().empty()) << "a command keeps the selection";
    editor.undo();
    EXPECT_FALSE(editor.selection().empty()) << "so does Undo";
    editor.newSkin();
    EXPECT_TRUE(editor.selection().empty());
}

} // namespace
} // namespace orvanta::test
