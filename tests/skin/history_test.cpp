// The skin's history and the unsaved-work rules: every command that changes
// the skin is one step that Undo takes back and Redo puts again, with the
// document; the editor asks before it drops unsaved work or replaces a file.
#include "imaging/filters.h"
#include "skin/history.h"
#include "skin/skin_document.h"
#include "skin/templates.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <functional>

namespace orvanta::test {
namespace {

// Import and Workshop paint with this colour, and the file-replacing and restore tests use it too.
constexpr TColor Red = RGB(255, 0, 0);

// Everything Undo must bring back.
struct Snapshot {
    // Held by value, not by reference: the editor's own skin and document change with the next
    // command, and the test still needs the state from before it.
    TBitmap skin;
    SkinDocument document;
    // The flag is part of what a step restores, so undoing the first change after an open has to
    // leave the skin unmodified again.
    bool modified;
};

// The order of the values must follow the order of the fields in Snapshot, since they are filled
// in by position.
Snapshot snapshotOf(const SkinEditor& editor)
{
    return {editor.skin(), editor.document(), editor.modified()};
}

// Uses EXPECT rather than ASSERT throughout, so one run reports each field that differs. The
// bitmaps are compared as a whole, which is why that line carries its own message.
void expectSame(const Snapshot& actual, const Snapshot& expected)
{
    EXPECT_TRUE(actual.skin == expected.skin) << "pixels, size, format or palette differ";
    EXPECT_EQ(actual.document.CurrentPath, expected.document.CurrentPath);
    EXPECT_EQ(actual.document.DisplayName, expected.document.DisplayName);
    EXPECT_EQ(actual.document.SkinLoaded, expected.document.SkinLoaded);
    EXPECT_EQ(actual.modified, expected.modified);
}

// Shared base of the plain and the parameterized tests here. A test scripts the answers in prompts
// first and then runs the command that asks for them; a dialog or question has to be announced
// before the call that opens it.
class HistoryTest : public ScriptedUserTest {
public:
    // The base class, and prompts with it, is constructed before the member editor, so the editor
    // is handed a finished object.
    HistoryTest() : editor(prompts, ORVANTA_TEMPLATES_SOURCE) {}
    // The commands of the table below use them.
    using ScriptedUserTest::dir;
    using ScriptedUserTest::prompts;

    // An 8-bit skin opened from a file, so palettes and documents show.
    void openEightBitSkin()
    {
        // Seed 5 gives other colours than the seed 9 of the OpenSkin command, so opening that
        // second file really changes the picture.
        const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit8, 5), dir / "eight.bmp");
        // The dialog's current file name is read just before the call, because an earlier open may
        // have left a name there.
        prompts.expectFile(FileDialog::Open, "Open skin.", editor.openSkinDialog.fileName, path.string());
        // ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(editor.openSkin());
    }

    SkinEditor editor;
};

// One command of each kind, run on an opened 8-bit skin.
struct CommandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // spaces; the readable text belongs in step.
    const char* name;
    const char* step;
    // The fixture comes along because some commands need a file in dir and a scripted answer in
    // prompts before they run.
    std::function<void(HistoryTest&, SkinEditor&)> run;
};

// GoogleTest finds this by argument type and prints the name; without it a failing case would be
// listed as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandSteps : public HistoryTest, public ::testing::WithParamInterface<CommandCase> {};

// Compares whole snapshots around one command: before, after, undone, redone and undone again. If
// a command recorded two steps, the first undo would stop halfway and not match the state before
// it.
TEST_P(CommandSteps, AreOneStepThatUndoTakesBackAndRedoPutsAgain)
{
    openEightBitSkin();
    const Snapshot before = snapshotOf(editor);
    GetParam().run(*this, editor);
    const Snapshot after = snapshotOf(editor);
    // Guards the rest of the test: if the command changed neither the picture nor the name, the
    // comparisons after undo and redo would pass without proving anything.
    ASSERT_FALSE(after.skin == before.skin && after.document.DisplayName == before.document.DisplayName);
    EXPECT_EQ(editor.history().undoName(), GetParam().step);

    editor.undo();
    expectSame(snapshotOf(editor), before);
    EXPECT_EQ(editor.history().redoName(), GetParam().step);
    editor.redo();
    expectSame(snapshotOf(editor), after);
    // And again: the swap works both ways any number of times.
    editor.undo();
    expectSame(snapshotOf(editor), before);
}

// Each command starts from the opened 8-bit skin. The lambdas run inside the test, not when the
// table is built, so files and dialog names are looked up at that moment.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandSteps,
    ::testing::Values(CommandCase{"NewSkin", "New Skin", [](HistoryTest&, SkinEditor& e) { e.newSkin(); }},
                      CommandCase{"OpenSkin", "Open Skin",
                                  [](HistoryTest& fixture, SkinEditor& e) {
                                      const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit24, 9),
                                                                fixture.dir / "other.bmp");
                                      fixture.prompts.expectFile(FileDialog::Open, "Open skin.",
                                                                 e.openSkinDialog.fileName, path.string());
                                      e.openSkin();
                                  }},
                      CommandCase{"Import", "Import Hand",
                                  [](HistoryTest& fixture, SkinEditor& e) {
                                      // Exactly the size of the hand region, 38 x 33, so the
                                      // import is not refused for its size.
                                      const auto path = saveBmp(filled(38, 33, Red), fixture.dir / "hand.bmp");
                                      fixture.prompts.expectFile(FileDialog::Open, "Open the hand image.", "",
                                                                 path.string());
                                      e.importRegion(BodyPart::Hand);
                                  }},
                      CommandCase{"Template", "Paste Cindermark into Face",
                                  [](HistoryTest&, SkinEditor& e) { e.pasteTemplate(BodyPart::Face); }},
                      CommandCase{"GrayScale", "Gray Scale", [](HistoryTest&, SkinEditor& e) { e.grayScale(); }},
                      CommandCase{"Negative", "Negative", [](HistoryTest&, SkinEditor& e) { e.negative(); }},
                      CommandCase{"ChangeColors", "Change Colors",
                                  [](HistoryTest&, SkinEditor& e) {
                                      // Builds a 24-bit picture from the 8-bit one, so undo has to
                                      // bring back the format and the palette, not just the
                                      // colours.
                                      e.setSkin(OffsetColors(e.skin(), 10, 0, 0, PixelFormat::Bit24), "Change Colors");
                                  }},
                      CommandCase{"Workshop", "Workshop",
                                  [](HistoryTest&, SkinEditor& e) { e.setSkin(filled(256, 256, Red), "Workshop"); }}),
    [](const auto& p) { return std::string(p.param.name); });

// Measures one step as the growth of the history's byte count. The region takes 38 * 33 * 3 = 3762
// bytes and the limit is 3762 + 1024 = 4786, while a whole 256 x 256 skin at three bytes a pixel
// would take 196608.
TEST_F(HistoryTest, ARegionStepKeepsOnlyItsRectangle)
{
    editor.newSkin();
    const std::size_t afterNew = editor.history().bytes();
    const auto path = saveBmp(filled(38, 33, Red), dir / "hand.bmp");
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", path.string());
    ASSERT_TRUE(editor.importRegion(BodyPart::Hand));
    const std::size_t step = editor.history().bytes() - afterNew;
    EXPECT_GE(step, std::size_t{38 * 33 * 3});
    EXPECT_LT(step, std::size_t{38 * 33 * 3 + 1024});
}

// After the undo, Negative waits to be redone; Gray Scale then starts a new branch and Negative
// must be gone.
TEST_F(HistoryTest, ANewCommandDropsTheRedoSteps)
{
    editor.newSkin();
    editor.negative();
    editor.undo();
    ASSERT_TRUE(editor.history().canRedo());
    editor.grayScale();
    EXPECT_FALSE(editor.history().canRedo());
    EXPECT_EQ(editor.history().undoName(), "Gray Scale");
    // The first undo takes back Gray Scale and the second New Skin. Nothing may be left after
    // that, which also shows that Negative is not still on the undo side.
    editor.undo();
    editor.undo();
    EXPECT_FALSE(editor.history().canUndo());
    EXPECT_EQ(editor.skin().Width(), 0); // before the first New Skin
}

TEST_F(HistoryTest, KeepsAtLeast200WholeSkinStepsAndDropsTheOldestPastItsBound)
{
    // New Skin is a step as well, so 250 negatives make 251 steps, and the default bound must hold
    // them all.
    editor.newSkin();
    for (int i = 0; i < 250; ++i)
        editor.negative();
    EXPECT_EQ(editor.history().steps(), 251u);

    // A bound of ten skins keeps the ten newest steps.
    SkinEditor small(prompts, dir / "Templates", 10 * 256 * 256 * 3 + 10 * 1024);
    // The bound given above is 10 * 196608 + 10 * 1024 = 1976320 bytes: room for ten whole
    // pictures with up to 1024 bytes extra each, but not for eleven, which need 2162688.
    small.newSkin();
    // Each step paints its own number as the red value, so a single pixel later tells which step
    // the skin has gone back to.
    for (int i = 0; i < 30; ++i)
        small.setSkin(filled(256, 256, RGB(i, 0, 0)), "Step " + std::to_string(i));
    // Of the 31 steps recorded, New Skin and steps 0 to 19 have been dropped; steps 20 to 29
    // remain.
    EXPECT_EQ(small.history().steps(), 10u);
    while (small.history().canUndo())
        small.undo();
    // Back to the picture before the oldest step kept, step 20.
    EXPECT_EQ(small.skin().Pixels(0, 0), RGB(19, 0, 0));
}

// The flag follows the saved state, not the number of commands: undoing past the save sets it, and
// redoing back to the saved picture clears it.
TEST_F(HistoryTest, ModifiedAfterAChangeNotAfterASaveOrAnOpen)
{
    editor.newSkin();
    EXPECT_FALSE(editor.modified());
    editor.negative();
    EXPECT_TRUE(editor.modified());
    const auto target = dir / "saved.bmp";
    prompts.expectFile(FileDialog::Save, "Save skin.", "", target.string());
    ASSERT_TRUE(editor.saveSkin());
    EXPECT_FALSE(editor.modified());
    editor.undo();
    EXPECT_TRUE(editor.modified()); // differs from the file now
    editor.redo();
    EXPECT_FALSE(editor.modified());
    // No question is scripted here, because the redo has just brought the skin back to its saved
    // state.
    openEightBitSkin();
    EXPECT_FALSE(editor.modified());
}

// What New Skin does to unsaved work for each answer to "Save changes?".
struct QuestionCase {
    const char* name;
    // The position of the button in the question's text, counted from 0.
    int answer;                        // 0 Save, 1 Discard, 2 Cancel
    std::optional<std::string> saveAs; // the save dialog's answer, when asked
    bool replaced;                     // New Skin went on
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnsavedWork : public HistoryTest, public ::testing::WithParamInterface<QuestionCase> {};

// Leaves one unsaved change, then runs New Skin again with a scripted answer. A cancelled save
// dialog counts as a cancel of the whole command, so the work stays.
TEST_P(UnsavedWork, IsAskedAboutBeforeItIsReplaced)
{
    const QuestionCase& c = GetParam();
    editor.newSkin();
    editor.negative();
    // Kept for comparison: the inverted skin differs from a fresh one, so equality shows whether
    // New Skin went on.
    const TBitmap work = editor.skin();
    prompts.expectQuestion("Save changes to Untitled.bmp? / Save / Discard / Cancel", c.answer);
    // Only the answer Save leads to a file dialog; nullopt stands for cancelling it.
    if (c.answer == 0)
        prompts.expectFile(FileDialog::Save, "Save skin.", "",
                           c.saveAs ? std::optional<std::string>((dir / *c.saveAs).string()) : std::nullopt);
    editor.newSkin();
    EXPECT_EQ(editor.skin() == work, !c.replaced);
    EXPECT_EQ(editor.modified(), !c.replaced);
    // The file must hold the work from before the command, not the new skin that took its place.
    if (c.saveAs) {
        EXPECT_TRUE(loadBmp(dir / *c.saveAs) == work);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedWork,
                         ::testing::Values(QuestionCase{"Save", 0, "work.bmp", true},
                                           QuestionCase{"SaveCancelled", 0, std::nullopt, false},
                                           QuestionCase{"Discard", 1, std::nullopt, true},
                                           QuestionCase{"Cancel", 2, std::nullopt, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HistoryTest, NothingIsAskedWithoutUnsavedWork)
{
    editor.newSkin();
    editor.newSkin();
    EXPECT_TRUE(editor.mayDiscard());
}

// One question is scripted for two calls, so the first Discard must also settle the second call.
TEST_F(HistoryTest, AfterDiscardTheWayOutAsksNoMore)
{
    editor.newSkin();
    editor.negative();
    prompts.expectQuestion("Save changes to Untitled.bmp? / Save / Discard / Cancel", 1);
    EXPECT_TRUE(editor.mayDiscard());
    EXPECT_TRUE(editor.mayDiscard());
}

TEST_F(HistoryTest, SavingAsksBeforeReplacingAnotherFileButNotItsOwn)
{
    editor.newSkin();
    // Only 2 pixels wide while the skin has 256, so the width of the file tells which picture it
    // holds.
    const auto other = saveBmp(filled(2, 2, Red), dir / "other.bmp");
    const std::string question = "other.bmp already exists.\nDo you want to replace it? / Yes / No";
    // No: the dialog comes back, and a cancel there writes nothing.
    prompts.expectFile(FileDialog::Save, "Save skin.", "", other.string());
    prompts.expectQuestion(question, 1);
    // The dialog starts again with the name that was just refused.
    prompts.expectFile(FileDialog::Save, "Save skin.", other.string(), std::nullopt);
    EXPECT_FALSE(editor.saveSkin());
    EXPECT_EQ(loadBmp(other).Width(), 2);
    // Yes replaces it; saving onto it again asks nothing: it is the
    // document's own file now.
    prompts.expectFile(FileDialog::Save, "Save skin.", other.string(), other.string());
    prompts.expectQuestion(question, 0);
    EXPECT_TRUE(editor.saveSkin());
    EXPECT_EQ(loadBmp(other).Width(), 256);
    editor.negative();
    // The file dialog still appears; only the question about replacing is left out.
    prompts.expectFile(FileDialog::Save, "Save skin.", other.string(), other.string());
    EXPECT_TRUE(editor.saveSkin());
}

// A restored picture has no file behind it, so it must count as unsaved work from the start.
TEST_F(HistoryTest, ARestoredSkinIsAModifiedUntitledDocument)
{
    editor.restore(filled(256, 256, Red));
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.document().DisplayName, "Untitled.bmp");
    EXPECT_TRUE(editor.document().SkinLoaded);
    EXPECT_EQ(editor.skin().Pixels(9, 9), Red);
}

} // namespace
} // namespace orvanta::test
