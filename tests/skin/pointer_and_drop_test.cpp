// What lies under the pointer, and what a file dropped on the skin does.
#include "skin/skin_document.h"
#include "skin_test_support.h"
#include "test_pictures.h"

namespace orvanta::test {
namespace {

// The readouts are compared as a whole list, so their order and number matter: a named region
// gives three entries, a gap between regions two, and a point outside the skin just its position.
struct PointCase {
    const char* name;
    int x;
    int y;
    std::vector<std::string> readouts; // of a black skin with one sienna pixel at (140, 40), fullest first
};

void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointerReadout : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointerReadout, NamesTheRegionsThePositionAndTheColour)
{
    // Black everywhere but at one pixel, so #A0522D can only come from reading exactly (140, 40);
    // swapping x and y would read #000000.
    TBitmap skin = filled(256, 256, RGB(0, 0, 0));
    skin.SetPixels(140, 40, RGB(0xA0, 0x52, 0x2D));
    EXPECT_EQ(pointerReadouts(skin, GetParam().x, GetParam().y), GetParam().readouts);
}

// The skin is 256 x 256, so x = 300 has no pixel to read and the colour drops out of the readout.
// At (130, 150) two regions overlap, and both are named, Face first.
INSTANTIATE_TEST_SUITE_P(
    Points, PointerReadout,
    ::testing::Values(
        PointCase{"Face", 140, 40, {"Face  140, 40  #A0522D", "140, 40  #A0522D", "#A0522D"}},
        PointCase{"FaceAndShirt", 130, 150, {"Face, Shirt  130, 150  #000000", "130, 150  #000000", "#000000"}},
        PointCase{"Gap", 30, 84, {"30, 84  #000000", "#000000"}},
        PointCase{"HandEdge", 93, 83, {"Hand  93, 83  #000000", "93, 83  #000000", "#000000"}},
        PointCase{"RightForeArmStart", 94, 0, {"Right Fore Arm  94, 0  #000000", "94, 0  #000000", "#000000"}},
        PointCase{"OutsideTheSkin", 300, 5, {"300, 5"}}),
    [](const auto& p) { return std::string(p.param.name); });

// A picture dropped on the skin pixel (x, y).
struct DropCase {
    const char* name;
    std::vector<std::pair<int, int>> pictures; // sizes; "text" files where 0 x 0
    int x;
    int y;
    std::string message;                    // "" when it worked
    std::optional<std::pair<int, int>> red; // a skin pixel the drop turned red
};

void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

class Drop : public ScriptedUserTestWithParam<DropCase> {};

TEST_P(Drop, OpensASkinImportsARegionOrSaysWhyNot)
{
    const DropCase& c = GetParam();
    SkinEditor editor(prompts, dir / "Templates");
    editor.newSkin();
    std::vector<std::string> paths;
    // The count of paths so far numbers the files, drop0.bmp then drop1.bmp, so that TwoFiles
    // passes two different paths.
    for (auto [width, height] : c.pictures) {
        const auto path = dir / ("drop" + std::to_string(paths.size()) + ".bmp");
        // The text is saved under a .bmp name too, so the refusal has to come from the content and
        // not from the extension.
        if (width == 0)
            writeFile(path, "not a picture");
        else
            saveBmp(filled(width, height, RGB(255, 0, 0)), path);
        paths.push_back(path.string());
    }
    // Taken after newSkin and before the drop, so a refused drop can be shown to have left the
    // whole skin as it was.
    const TBitmap before = editor.skin();
    EXPECT_EQ(errorOf([&] { editor.dropFiles(paths, c.x, c.y); }), c.message);
    if (c.red)
        EXPECT_EQ(editor.skin().Pixels(c.red->first, c.red->second), RGB(255, 0, 0));
    else
        EXPECT_TRUE(editor.skin() == before);
}

// The region decides where a picture lands, not the pointer: the 10 x 10 one dropped at (130, 150)
// turns (128, 0) red. The sizes refused are one pixel over the limit, 129 against 128 and 39
// against 38.
INSTANTIATE_TEST_SUITE_P(
    Drops, Drop,
    ::testing::Values(
        DropCase{"WholeSkinOpens", {{256, 256}}, 5, 5, "", std::pair{200, 250}},
        DropCase{"HandImports", {{38, 33}}, 60, 60, "", std::pair{56, 51}},
        DropCase{"SmallOnTheOverlapGoesToTheFace", {{10, 10}}, 130, 150, "", std::pair{128, 0}},
        DropCase{"TooWideForBothOnTheOverlap",
                 {{129, 10}},
                 130,
                 150,
                 "Face's width is too big. Width must be 128.",
                 std::nullopt},
        DropCase{"TooBigForTheRegion", {{39, 33}}, 60, 60, "Hand's width is too big. Width must be 38.", std::nullopt},
        DropCase{
            "OnAGap", {{10, 10}}, 30, 84, "Drop the picture on a region of the skin to import it there.", std::nullopt},
        DropCase{"TwoFiles", {{10, 10}, {10, 10}}, 60, 60, "Drop one picture at a time.", std::nullopt},
        DropCase{"NotABitmap", {{0, 0}}, 60, 60, "Bitmap image is not valid", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orvanta::test
