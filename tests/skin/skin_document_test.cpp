/*
 * Drives a SkinEditor through scripted file dialogs and checks the document, the status text and
 * the picture left behind by creating, opening, saving and filtering a skin. A test first queues
 * the dialog it expects in prompts, with its start name and its answer, and then calls the editor,
 * which consumes that answer. Failures a test expects go through runGuarded, which returns false
 * and leaves an error line in prompts.events. Tests that nothing changed take a DocumentState
 * before the call and compare it with one taken after. The fixture's TearDown fails a test whose
 * script was not followed exactly.
 */
#include "imaging/bmp.h"
#include "skin/skin_document.h"
#include "skin_test_support.h"
#include "test_pictures.h"

namespace orvanta::test {
namespace {

// The document and everything the editor shows of it.
struct DocumentState {
    SkinDocument document;
    std::string status;
    TBitmap skin;
};

// The snapshot holds members by value, not references into the editor, so one taken before a call
// can be compared with one taken after it.
DocumentState stateOf(const SkinEditor& editor)
{
    return {editor.document(), statusText(editor.document()), editor.skin()};
}

// Leaves the picture out, so the filter tests can use it where the pixels are meant to change.
void expectSameDocument(const DocumentState& actual, const DocumentState& expected)
{
    EXPECT_EQ(actual.document.CurrentPath, expected.document.CurrentPath);
    EXPECT_EQ(actual.document.DisplayName, expected.document.DisplayName);
    EXPECT_EQ(actual.document.SkinLoaded, expected.document.SkinLoaded);
    EXPECT_EQ(actual.status, expected.status);
}

void expectSameState(const DocumentState& actual, const DocumentState& expected)
{
    expectSameDocument(actual, expected);
    EXPECT_TRUE(samePicture(actual.skin, expected.skin));
}

class SkinEditorTest : public ScriptedUserTest {
protected:
    // prompts and dir belong to the base class, so they exist before the editor is built from them
    // and outlive it.
    SkinEditorTest() : editor(prompts, dir / "Templates") {}

    // Opens the file through the Open Skin dialog, which must start at the
    // name it was last given.
    bool open(const std::filesystem::path& path)
    {
        // The expected start name is read from the dialog itself, so the helper serves a first
        // open as well as a later one. Tests that check the start name script the dialog
        // themselves with a literal value.
        prompts.expectFile(FileDialog::Open, "Open skin.", editor.openSkinDialog.fileName, path.string());
        return runGuarded(prompts, [&] { editor.openSkin(); });
    }

    SkinEditor editor;
};

using SkinEditorNewSkin = SkinEditorTest;

TEST_F(SkinEditorNewSkin, GivesAnUntitledBlack24BitSkin)
{
    EXPECT_FALSE(editor.document().SkinLoaded);
    editor.newSkin();
    EXPECT_TRUE(samePicture(editor.skin(), TBitmap(256, 256, PixelFormat::Bit24)));
    EXPECT_EQ(editor.document().DisplayName, "Untitled.bmp");
    EXPECT_EQ(statusText(editor.document()), "Name: Untitled.bmp");
    EXPECT_TRUE(editor.document().SkinLoaded);
    // With nothing opened before, an untitled skin has a display name but an empty path.
    EXPECT_EQ(editor.document().CurrentPath, "");
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST_F(SkinEditorNewSkin, KeepsThePathOfTheSkinOpenedBefore)
{
    const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit24), dir / "mine.bmp");
    ASSERT_TRUE(open(path));
    editor.newSkin();
    EXPECT_TRUE(samePicture(editor.skin(), TBitmap(256, 256, PixelFormat::Bit24)));
    // newSkin replaces the picture and the display name but leaves the path at mine.bmp, so the
    // two fields no longer name the same file.
    EXPECT_EQ(editor.document().CurrentPath, path.string());
    EXPECT_EQ(editor.document().DisplayName, "Untitled.bmp");
}

using SkinEditorOpenSkin = SkinEditorTest;

TEST_F(SkinEditorOpenSkin, OpensASkinFileInItsOwnFormatAndNamesTheDocumentAfterIt)
{
    // With an 8-bit picture, a load that converted the skin to 24 bits would fail below, because
    // samePicture compares the pixel format too.
    const TBitmap picture = makePicture(256, 256, PixelFormat::Bit8, 3);
    const auto path = saveBmp(picture, dir / "skins" / "My Skin.bmp");
    prompts.expectFile(FileDialog::Open, "Open skin.", "", path.string());
    EXPECT_TRUE(editor.openSkin());

    EXPECT_TRUE(samePicture(editor.skin(), picture));
    EXPECT_EQ(editor.document().CurrentPath, path.string());
    EXPECT_EQ(editor.document().DisplayName, "My Skin.bmp");
    EXPECT_EQ(statusText(editor.document()), "Name: My Skin.bmp");
    EXPECT_TRUE(editor.document().SkinLoaded);

    // The dialog offers the same name the next time.
    prompts.expectFile(FileDialog::Open, "Open skin.", path.string(), std::nullopt);
    // std::nullopt is the user's Cancel, which openSkin reports by returning false.
    EXPECT_FALSE(editor.openSkin());
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST_F(SkinEditorOpenSkin, CancelChangesNothingAndDoesNotRereadTheFile)
{
    const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit24, 4), dir / "mine.bmp");
    ASSERT_TRUE(open(path));
    const DocumentState before = stateOf(editor);
    // The file now holds a different picture from the one in the editor, so a cancelled open that
    // read it again would show up in the comparison.
    saveBmp(makePicture(256, 256, PixelFormat::Bit24, 5), path);

    prompts.expectFile(FileDialog::Open, "Open skin.", path.string(), std::nullopt);
    EXPECT_FALSE(editor.openSkin());
    expectSameState(stateOf(editor), before);
    EXPECT_EQ(editor.openSkinDialog.fileName, path.string());

    // With the file gone, a cancelled open that still tried to read it would raise an error
    // instead of returning false.
    std::filesystem::remove(path);
    prompts.expectFile(FileDialog::Open, "Open skin.", path.string(), std::nullopt);
    EXPECT_FALSE(editor.openSkin());
    expectSameState(stateOf(editor), before);
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

// Each kind needs its own branch in the switch of the test below, which prepares the file and the
// error expected for it.
enum class BadSkin { WrongSize, NotABitmap, Missing };

struct FailedOpenCase {
    const char* name;
    BadSkin kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailedOpenCase& c, std::ostream* os)
{
    *os << c.name;
}

// The bool tells whether a good skin is opened before the bad one, so each error is tried on an
// empty editor and on one that has something to lose.
class SkinEditorFailedOpen : public ScriptedUserFixture<::testing::TestWithParam<std::tuple<FailedOpenCase, bool>>> {
protected:
    SkinEditorFailedOpen() : editor(prompts, dir / "Templates") {}
    SkinEditor editor;
};

TEST_P(SkinEditorFailedOpen, ShowsTheErrorAndChangesNothing)
{
    const auto& [c, afterAnOpen] = GetParam();
    // The name the dialog must offer: empty on a first open, the good file's path after an open.
    std::string start;
    if (afterAnOpen) {
        const auto good = saveBmp(makePicture(256, 256, PixelFormat::Bit24, 6), dir / "good.bmp");
        prompts.expectFile(FileDialog::Open, "Open skin.", "", good.string());
        ASSERT_TRUE(editor.openSkin());
        start = good.string();
    }
    // Must follow the optional open above, or the good skin itself would count as a change.
    const DocumentState before = stateOf(editor);

    const auto bad = dir / "bad.bmp";
    std::string error;
    switch (c.kind) {
    case BadSkin::WrongSize:
        // Only the width is wrong, so the message names the width and not the whole image.
        saveBmp(makePicture(255, 256, PixelFormat::Bit24), bad);
        error = "Width is too small. Width must be 256.";
        break;
    case BadSkin::NotABitmap:
        writeFile(bad, "This is a text file, not a picture.\n");
        // The loader's text has no final period, but the error is shown to the user with one.
        error = std::string(bmp_messages::NotValid) + ".";
        break;
    // No file is written here; the path alone is handed to the dialog.
    case BadSkin::Missing: error = "Cannot open file " + quoted(bad) + ". No such file or directory."; break;
    }

    prompts.expectFile(FileDialog::Open, "Open skin.", start, bad.string());
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.openSkin(); }));
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: " + error));
    expectSameState(stateOf(editor), before);
    // A failed first open must leave SkinLoaded false, while a failure after a good open must
    // leave it true.
    EXPECT_EQ(editor.document().SkinLoaded, afterAnOpen);
}

// Three kinds times two values of the bool give six tests, with names such as WrongSizeFirst and
// WrongSizeAfterAnOpen.
INSTANTIATE_TEST_SUITE_P(Cases, SkinEditorFailedOpen,
                         ::testing::Combine(::testing::Values(FailedOpenCase{"WrongSize", BadSkin::WrongSize},
                                                              FailedOpenCase{"NotABitmap", BadSkin::NotABitmap},
                                                              FailedOpenCase{"Missing", BadSkin::Missing}),
                                            ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "AfterAnOpen" : "First");
                         });

using SkinEditorSaveSkin = SkinEditorTest;

TEST_F(SkinEditorSaveSkin, WritesTheSkinInItsFormatUnderTheNameTheDocumentTakes)
{
    const TBitmap picture = makePicture(256, 256, PixelFormat::Bit8, 10);
    const auto opened = saveBmp(picture, dir / "in" / "mine.bmp");
    ASSERT_TRUE(open(opened));

    // The dialog starts at the document's own file.
    const auto target = dir / "out.bmp";
    prompts.expectFile(FileDialog::Save, "Save skin.", opened.string(), target.string());
    editor.saveSkin();
    // Reading the file back checks what reached the disk, including that the 8-bit format was
    // kept.
    EXPECT_TRUE(samePicture(loadBmp(target), picture));
    EXPECT_EQ(editor.document().CurrentPath, target.string());
    EXPECT_EQ(statusText(editor.document()), "Name: out.bmp");
    // Saving clears the modified flag.
    EXPECT_FALSE(editor.modified());

    // A second save offers the new name and overwrites the file.
    editor.negative();
    // The negative before this save makes the skin differ from what out.bmp holds, so a save that
    // wrote nothing would fail the comparison below.
    prompts.expectFile(FileDialog::Save, "Save skin.", target.string(), target.string());
    editor.saveSkin();
    EXPECT_TRUE(samePicture(loadBmp(target), editor.skin()));
    // The exact list also proves that two saves left no temporary or backup file beside out.bmp.
    // The folder "in" comes from the file opened at the start.
    EXPECT_THAT(dir.entries(), ::testing::ElementsAre("in", "out.bmp"));
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST_F(SkinEditorSaveSkin, CancelWritesNothing)
{
    editor.newSkin();
    // A skin without a path has only its display name to offer, so the dialog starts at
    // Untitled.bmp.
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", std::nullopt);
    editor.saveSkin();
    EXPECT_THAT(dir.entries(), ::testing::IsEmpty());
}

TEST_F(SkinEditorSaveSkin, WritesExactlyTheNameGivenWithoutAddingAnExtension)
{
    editor.newSkin();
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", (dir / "skin").string());
    editor.saveSkin();
    EXPECT_THAT(dir.entries(), ::testing::ElementsAre("skin"));
    EXPECT_TRUE(samePicture(loadBmp(dir / "skin"), editor.skin()));
}

TEST_F(SkinEditorSaveSkin, SaveIntoAMissingFolderFailsAndCreatesNothing)
{
    editor.newSkin();
    const DocumentState before = stateOf(editor);
    // The folder is deliberately not created; saveBmp would have made it, but the editor's save
    // must not.
    const auto target = dir / "nowhere" / "skin.bmp";
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", target.string());
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.saveSkin(); }));
    EXPECT_THAT(prompts.events,
                ::testing::ElementsAre("error: Cannot create file " + quoted(target) + ". No such file or directory."));
    EXPECT_THAT(dir.entries(), ::testing::IsEmpty());
    expectSameState(stateOf(editor), before);
}

// A save that fails must leave the file it was to replace as it was.
class SkinEditorFailedSave : public SkinEditorTest {
protected:
    // The caller must already have written Original to the target and made it impossible to
    // replace. Afterwards prompts.events holds exactly one error, which the caller can examine
    // further.
    void expectTargetSurvives(const std::filesystem::path& target)
    {
        ASSERT_EQ(readFile(target), Original);
        editor.newSkin();
        // Refused before the question whether to replace it: its Yes could
        // not be kept.
        prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", target.string());
        EXPECT_FALSE(runGuarded(prompts, [&] { editor.saveSkin(); }));
        // The count is asserted first because the next line indexes the list.
        ASSERT_EQ(prompts.events.size(), 1u);
        // Only the part common to such failures is checked here; the system's reason after the
        // file name is left to the calling test.
        EXPECT_THAT(prompts.events[0], ::testing::StartsWith("error: Cannot create file " + quoted(target) + ". "));
        EXPECT_EQ(readFile(target), Original);
    }

    // Not a bitmap, so a skin written over the target, even partly, cannot be mistaken for it.
    static constexpr std::string_view Original = "the skin saved before";
};

TEST_F(SkinEditorFailedSave, WriteProtectedFile)
{
    // No write bit: refused whoever runs the program, the superuser too.
    const auto target = writeFile(dir / "skin.bmp", Original);
    // The default option of permissions replaces the whole mode, so the file is left with read
    // bits alone.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    expectTargetSurvives(target);
    EXPECT_EQ(prompts.events[0], "error: Cannot create file " + quoted(target) + ". Permission denied.");
}

class SkinEditorFilters : public ScriptedUserFixture<::testing::TestWithParam<PixelFormat>> {
protected:
    SkinEditorFilters() : editor(prompts, dir / "Templates") {}

    // An opened skin of the format: the document holds a path and a name.
    TBitmap openSkin()
    {
        const TBitmap picture = makePicture(256, 256, GetParam(), 13);
        const auto path = saveBmp(picture, dir / "mine.bmp");
        prompts.expectFile(FileDialog::Open, "Open skin.", "", path.string());
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(editor.openSkin());
        return picture;
    }

    SkinEditor editor;
};

TEST_P(SkinEditorFilters, GrayScaleGraysEveryPixelAndKeepsSizeFormatAndDocument)
{
    const TBitmap picture = openSkin();
    const DocumentState before = stateOf(editor);
    editor.grayScale();
    EXPECT_EQ(editor.skin().Width(), 256);
    EXPECT_EQ(editor.skin().Height(), 256);
    EXPECT_EQ(editor.skin().PixelFormat(), GetParam());
    // Compares the document fields but not the picture, which the filter has just changed.
    expectSameDocument(stateOf(editor), before);
    // Counts the pixels whose channels differ and checks the total once, rather than reporting up
    // to 65536 separate failures. RGB(10, 10, 20) adds 1 and RGB(10, 10, 10) adds 0.
    int colored = 0;
    for (TColor c : colorsOf(editor.skin()))
        colored += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
    EXPECT_EQ(colored, 0);
    // The picture must have had colours to lose; otherwise a filter that did nothing would pass
    // the count above.
    EXPECT_FALSE(samePicture(editor.skin(), picture));
}

TEST_P(SkinEditorFilters, NegativeKeepsSizeFormatAndDocument)
{
    const TBitmap picture = openSkin();
    const DocumentState before = stateOf(editor);
    editor.negative();
    EXPECT_EQ(editor.skin().Width(), 256);
    EXPECT_EQ(editor.skin().Height(), 256);
    EXPECT_EQ(editor.skin().PixelFormat(), GetParam());
    expectSameDocument(stateOf(editor), before);
    // Shows only that something changed in either format; the exact channel values are checked by
    // SkinEditorNegative on a 24-bit skin.
    EXPECT_FALSE(samePicture(editor.skin(), picture));
}

INSTANTIATE_TEST_SUITE_P(Formats, SkinEditorFilters, ::testing::Values(PixelFormat::Bit24, PixelFormat::Bit8),
                         [](const auto& p) { return formatName(p.param); });

using SkinEditorNegative = SkinEditorTest;

TEST_F(SkinEditorNegative, InvertsEveryChannelAndTwiceGivesTheSkinBack)
{
    // Gives the document its Untitled.bmp name, which the last check expects to survive both
    // setSkin and the filters.
    editor.newSkin();
    const TBitmap picture = makePicture(256, 256, PixelFormat::Bit24, 14);
    editor.setSkin(picture, "Test picture");
    editor.negative();
    TBitmap inverted(256, 256, PixelFormat::Bit24);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const TColor c = picture.Pixels(x, y);
            // Each channel c becomes 255 - c, so RGB(10, 200, 255) turns into RGB(245, 55, 0).
            // Applying it again gives 255 - 245 = 10, which is why a second negative must restore
            // the picture exactly.
            inverted.SetPixels(x, y, RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
        }
    EXPECT_TRUE(samePicture(editor.skin(), inverted));
    editor.negative();
    EXPECT_TRUE(samePicture(editor.skin(), picture));
    EXPECT_EQ(statusText(editor.document()), "Name: Untitled.bmp");
}

} // namespace
} // namespace orvanta::test
