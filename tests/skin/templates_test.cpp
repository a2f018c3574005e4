/*
 * Exercises the body-part template pictures from three sides: the check made at activation, the
 * paths and sizes of the files, and pasting them into a skin. The activation cases build a
 * Templates folder in a temporary directory, run the check against fake prompts and compare the
 * recorded events in order. The pasting tests share a fixture whose editor looks in its own
 * temporary Templates folder, so each test installs the picture it needs before it pastes. Only
 * the size test reads the shipped pictures, through ORVANTA_TEMPLATES_SOURCE.
 */
#include "skin/skin_document.h"
#include "skin/templates.h"
#include "skin_test_support.h"
#include "test_pictures.h"

namespace orvanta::test {
namespace {

const std::string Corrupted = "message: File corrupted.";

// With Missing neither setup branch runs, so the check gets a path at which the test created
// nothing.
enum class FolderState { Present, Missing, IsAFile };

struct CheckCase {
    const char* name;
    FolderState folder;
    std::vector<BodyPart> missing;       // template files not written
    // Looked up before the missing list, so a part named in both gets a folder.
    std::vector<BodyPart> folderInstead; // a folder where the template file should be
    // The exact sequence expected; an empty list also stands for no end requested and status 0.
    std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class TemplateActivationCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TemplateActivationCheck, SaysFileCorruptedOnceAndRequestsTheEndForEachMissingPiece)
{
    const CheckCase& c = GetParam();
    TempDir dir;
    const auto templates = dir / "Templates";
    if (c.folder == FolderState::IsAFile)
        writeFile(templates, "not a folder");
    if (c.folder == FolderState::Present)
        for (BodyPart part : AllBodyParts) {
            const auto path = templatePath(templates, part);
            if (std::find(c.folderInstead.begin(), c.folderInstead.end(), part) != c.folderInstead.end())
                std::filesystem::create_directories(path);
            else if (std::find(c.missing.begin(), c.missing.end(), part) == c.missing.end())
                saveBmp(makePicture(2, 2, PixelFormat::Bit24), path);
        }

    FakePrompts prompts;
    activationCheck(templates, prompts);
    EXPECT_EQ(prompts.events, c.events);
    EXPECT_EQ(prompts.endRequested(), !c.events.empty());
    EXPECT_EQ(prompts.endStatus(), c.events.empty() ? 0 : 1); // a fault, not a success
    EXPECT_THAT(prompts.problems(), ::testing::IsEmpty());
}

// A missing folder requests the end, and so does each of the eight files
// missing with it; only the first message is seen.
const std::vector<std::string> NoFolderEvents{"beep", Corrupted, "end", "end", "end", "end",
                                              "end",  "end",     "end", "end", "end"};

// One message covers all the missing files, but each adds its own end: Face and Pants missing give
// one message and two ends. The beep is expected only when the folder itself is unusable. The
// names must stay unique and alphanumeric, since they become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateActivationCheck,
    ::testing::Values(CheckCase{"AllPresent", FolderState::Present, {}, {}, {}},
                      CheckCase{"FolderMissing", FolderState::Missing, {}, {}, NoFolderEvents},
                      CheckCase{"FolderIsAFile", FolderState::IsAFile, {}, {}, NoFolderEvents},
                      CheckCase{"HandMissing", FolderState::Present, {BodyPart::Hand}, {}, {Corrupted, "end"}},
                      CheckCase{"FaceAndPantsMissing",
                                FolderState::Present,
                                {BodyPart::Face, BodyPart::Pants},
                                {},
                                {Corrupted, "end", "end"}},
                      CheckCase{"HandIsAFolder", FolderState::Present, {}, {BodyPart::Hand}, {Corrupted, "end"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TemplateFiles, LieInTheRegionsFolderUnderTheTemplatesFolder)
{
    const std::filesystem::path templates = "/opt/orvanta/Templates";
    // A literal path pins the layout independently of the captions that the loop below relies on.
    EXPECT_EQ(templatePath(templates, BodyPart::Hand), "/opt/orvanta/Templates/Hand/Cindermark.bmp");
    for (const RegionCase& c : regionCases())
        EXPECT_EQ(templatePath(templates, c.part), templates / c.caption / "Cindermark.bmp") << c.name;
}

// The shipped design fills each region exactly, so pasting all eight gives a
// whole outfit and nothing spills into a neighbour.
TEST(ShippedTemplates, EachIsABitmapOfExactlyItsRegionsSize)
{
    for (const RegionCase& c : regionCases()) {
        TBitmap picture;
        picture.LoadFromFile(templatePath(ORVANTA_TEMPLATES_SOURCE, c.part));
        EXPECT_EQ(picture.Width(), c.width) << c.name;
        EXPECT_EQ(picture.Height(), c.height) << c.name;
    }
}

class TemplatePasting : public ScriptedUserTest {
protected:
    // The base class is constructed first, so prompts and dir already exist when the editor is
    // built from them. No template is written here.
    TemplatePasting() : editor(prompts, dir / "Templates") {}

    std::filesystem::path install(BodyPart part, const TBitmap& picture)
    {
        // Asks the editor for its folder, so the picture lands where pasteTemplate will look.
        return saveBmp(picture, templatePath(editor.templatesDir(), part));
    }

    SkinEditor editor;
};

TEST_F(TemplatePasting, DrawsTheWholeTemplateFromTheRegionsCornerEvenPastTheRegion)
{
    // Larger than the Hand region on purpose: pasted at column 56 and row 51, 40 pixels reach
    // column 95 and row 90.
    const TBitmap hand = makePicture(40, 40, PixelFormat::Bit24, 7);
    install(BodyPart::Hand, hand);
    editor.newSkin();
    editor.pasteTemplate(BodyPart::Hand);
    // Columns 56..95 and rows 51..90: two columns and seven rows past the Hand.
    EXPECT_TRUE(samePicture(editor.skin(), placed(TBitmap(256, 256, PixelFormat::Bit24), hand, 56, 51)));
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST_F(TemplatePasting, DropsWhatFallsOutsideTheSkin)
{
    // The paste starts at column 128 of a skin 256 wide, so 128 of the 140 columns fit and the
    // last 12 are dropped.
    const TBitmap face = makePicture(140, 10, PixelFormat::Bit24, 8);
    install(BodyPart::Face, face);
    editor.newSkin();
    editor.pasteTemplate(BodyPart::Face);
    TBitmap expected(256, 256, PixelFormat::Bit24);
    // Stops at x = 127, which lands on column 255, the last one of the skin.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 128; ++x)
            expected.SetPixels(128 + x, y, face.Pixels(x, y));
    EXPECT_TRUE(samePicture(editor.skin(), expected));
}

TEST_F(TemplatePasting, MissingTemplateLeavesTheSkinAsItWas)
{
    editor.newSkin();
    // Differs from the new skin, so a failed paste that reset or blanked the picture would show in
    // the final comparison.
    const TBitmap before = makePicture(256, 256, PixelFormat::Bit24, 9);
    editor.setSkin(before, "Test picture");
    EXPECT_EQ(errorOf([&] { editor.pasteTemplate(BodyPart::Hand); }),
              "Cannot open file " + quoted(dir / "Templates" / "Hand" / "Cindermark.bmp") +
                  ". No such file or directory");
    EXPECT_TRUE(samePicture(editor.skin(), before));
}

} // namespace
} // namespace orvanta::test
