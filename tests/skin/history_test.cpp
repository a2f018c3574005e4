// The skin's history and the unsaved-work rules: every command that changes
// the skin is one step that Undo takes back and Redo puts again, with the
// document; the editor asks before it drops unsaved work or replaces a file.
#include "imaging/color_list.h"
#include "imaging/filters.h"
#include "imaging/pixel_ops.h"
#include "skin/history.h"
#include "skin/skin_document.h"
#include "skin/templates.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <functional>

#include <malloc.h>

namespace orvanta::test {
namespace {

constexpr TColor Red = RGB(255, 0, 0);

// Everything Undo must bring back.
struct Snapshot {
    TBitmap skin;
    SkinDocument document;
    bool modified;
};

Snapshot snapshotOf(const SkinEditor& editor)
{
    return {editor.skin(), editor.document(), editor.modified()};
}

void expectSame(const Snapshot& actual, const Snapshot& expected)
{
    // Equality of the bitmaps covers more than pixels, so a change of format or palette that Undo
    // forgot fails here too.
    EXPECT_TRUE(actual.skin == expected.skin) << "pixels, size, format or palette differ";
    EXPECT_EQ(actual.document.CurrentPath, expected.document.CurrentPath);
    EXPECT_EQ(actual.document.DisplayName, expected.document.DisplayName);
    EXPECT_EQ(actual.document.SkinLoaded, expected.document.SkinLoaded);
    EXPECT_EQ(actual.modified, expected.modified);
}

// An editor whose dialogs and questions are answered by prompts. A test queues each expected
// dialog or question, with its answer, in the order they will come and before the command that
// raises them; one that was not queued is reported as a failure.
class HistoryTest : public ScriptedUserTest {
public:
    // prompts belongs to the base class, so it exists before the editor that is given it.
    HistoryTest() : editor(prompts, ORVANTA_TEMPLATES_SOURCE) {}
    // The commands of the table below use them.
    using ScriptedUserTest::dir;
    using ScriptedUserTest::prompts;

    // An 8-bit skin opened from a file, so palettes and documents show.
    void openEightBitSkin()
    {
        const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit8, 5), dir / "eight.bmp");
        // The expected start name is read from the editor, so this works on a first open, when it
        // is empty, as well as after another file was opened.
        prompts.expectFile(FileDialog::Open, "Open skin.", editor.openSkinDialog.fileName, path.string());
        ASSERT_TRUE(editor.openSkin());
    }

    SkinEditor editor;
};

// One command of each kind, run on an opened 8-bit skin.
struct CommandCase {
    const char* name;
    // The name the history must show for the step, as undoName before the undo and as redoName
    // after it.
    const char* step;
    // Gets the fixture as well as the editor, because some commands need a file written or a
    // dialog answered first and these functions are not members of it.
    std::function<void(HistoryTest&, SkinEditor&)> run;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandSteps : public HistoryTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandSteps, AreOneStepThatUndoTakesBackAndRedoPutsAgain)
{
    openEightBitSkin();
    const Snapshot before = snapshotOf(editor);
    GetParam().run(*this, editor);
    const Snapshot after = snapshotOf(editor);
    // Guards against a command that did nothing, for which every check below would hold by itself.
    // A new document name is enough: a command need not change the pixels too.
    ASSERT_FALSE(after.skin == before.skin && after.document.DisplayName == before.document.DisplayName);
    EXPECT_EQ(editor.history().undoName(), GetParam().step);

    editor.undo();
    // The snapshot was taken straight after opening, so this also demands that the skin is
    // unmodified again.
    expectSame(snapshotOf(editor), before);
    EXPECT_EQ(editor.history().redoName(), GetParam().step);
    editor.redo();
    expectSame(snapshotOf(editor), after);
    // And again: the swap works both ways any number of times.
    editor.undo();
    expectSame(snapshotOf(editor), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandSteps,
    ::testing::Values(CommandCase{"NewSkin", "New Skin", [](HistoryTest&, SkinEditor& e) { e.newSkin(); }},
                      CommandCase{"OpenSkin", "Open Skin",
                                  [](HistoryTest& fixture, SkinEditor& e) {
                                      // A 24-bit skin opened over an 8-bit one: the step changes
                                      // format, palette and document together, and Undo must bring
                                      // back all three.
                                      const auto path = saveBmp(makePicture(256, 256, PixelFormat::Bit24, 9),
                                                                fixture.dir / "other.bmp");
                                      fixture.prompts.expectFile(FileDialog::Open, "Open skin.",
                                                                 e.openSkinDialog.fileName, path.string());
                                      e.openSkin();
                                  }},
                      CommandCase{"Import", "Import Hand",
                                  [](HistoryTest& fixture, SkinEditor& e) {
                                      // 38 x 33 is exactly the size of the Hand.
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
                                      // The result is asked for in 24 bits although the opened
                                      // skin has 8, so the step covers a change of format as well
                                      // as of colours.
                                      e.setSkin(OffsetColors(e.skin(), 10, 0, 0, PixelFormat::Bit24), "Change Colors");
                                  }},
                      CommandCase{"Workshop", "Workshop",
                                  [](HistoryTest&, SkinEditor& e) { e.setSkin(filled(256, 256, Red), "Workshop"); }}),
    [](const auto& p) { return std::string(p.param.name); });

// The commands that may change a skin's format, its palette or its alpha,
// on a skin of each format a file gives: each is one step, Undo brings back
// every byte, the palette and the alpha, and Redo exactly its result.
struct FormatCase {
    const char* name;
    PixelFormat format;
    // Goes with Bit32 alone in the table, where the fourth byte of each pixel then holds its
    // opacity.
    bool alpha;
};

struct FormatCommand {
    const char* name;
    std::function<void(SkinEditor&)> run;
};

void PrintTo(const std::tuple<FormatCase, FormatCommand>& c, std::ostream* os)
{
    *os << std::get<0>(c).name << " " << std::get<1>(c).name;
}

class EveryFormat : public HistoryTest, public ::testing::WithParamInterface<std::tuple<FormatCase, FormatCommand>> {};

TEST_P(EveryFormat, UndoBringsBackEveryByteAndRedoTheResult)
{
    const auto& [format, command] = GetParam();
    TBitmap skin = makePicture(256, 256, format.format, 7);
    if (format.alpha) {
        // i / 4 is the pixel's number, so alpha climbs by 37 a pixel and wraps: 0, 37, 74, 111,
        // 148, 185, 222, 3. As 37 is odd, all 256 values occur.
        for (std::size_t i = 3; i < skin.bits().size(); i += 4)
            skin.bits()[i] = static_cast<std::uint8_t>(i / 4 * 37);
        skin.setAlpha(std::vector<std::uint8_t>(56));
    }
    const auto path = saveBmp(skin, dir / "skin.bmp");
    prompts.expectFile(FileDialog::Open, "Open skin.", "", path.string());
    ASSERT_TRUE(editor.openSkin());
    // The skin must arrive in the format and with the alpha under test; otherwise the case would
    // pass while checking another format.
    ASSERT_EQ(editor.skin().PixelFormat(), format.format);
    ASSERT_EQ(editor.skin().hasAlpha(), format.alpha);
    const TBitmap before = editor.skin();
    // Opening the file was a step already, so the count is compared with this one and not with
    // zero.
    const std::size_t steps = editor.history().steps();

    command.run(editor);
    const TBitmap after = editor.skin();
    // A full palette may hold no new colour inside a region: no change, no
    // step.
    EXPECT_EQ(editor.history().steps(), after == before ? steps : steps + 1);
    // With no step recorded, an undo here would take back the opening of the file instead of the
    // command.
    if (after == before)
        return;
    // Undo and redo swap the version a step holds with the editor's, so the second round works on
    // what the first one stored. A single round would not show a loss made while storing.
    for (int round = 0; round < 2; ++round) {
        editor.undo();
        EXPECT_TRUE(editor.skin() == before) << samePicture(editor.skin(), before).message();
        editor.redo();
        EXPECT_TRUE(editor.skin() == after) << samePicture(editor.skin(), after).message();
    }
}

// A PNG of the Hand's size, partly transparent.
Picture seeThroughHand()
{
    std::vector<std::uint8_t> opacity(38 * 33);
    // 1254 pixels in steps of 37 take every opacity from 0 to 255, so clear, partly clear and
    // opaque pixels all occur.
    for (std::size_t i = 0; i < opacity.size(); ++i)
        opacity[i] = static_cast<std::uint8_t>(i * 37);
    return Picture(makePicture(38, 33, PixelFormat::Bit24, 3), std::move(opacity));
}

// A stroke of the tool through the pixels in a colour no test picture has.
std::function<void(SkinEditor&)> stroke(SkinEditor::PaintTool tool, bool filled, std::vector<Pixel> through)
{
    // Everything is captured by value: the function sits in a table and runs long after the
    // arguments are gone.
    return [=](SkinEditor& e) {
        SkinEditor::PaintStyle style;
        style.color = RGB(12, 200, 77);
        style.brushSize = 3;
        style.filled = filled;
        // Starts at the first pixel, so through must hold at least one. The loop below visits that
        // pixel again as its first paintTo.
        e.beginPaint(tool, through.front(), style);
        for (Pixel p : through)
            e.paintTo(p);
        // The stroke ends here, and the test counts all of it as one step, however many pixels it
        // passed through.
        e.endPaint();
    };
}

// Bit32 stands here twice, because a skin with alpha has a fourth byte that Undo must restore as
// well.
const FormatCase Formats[] = {
    {"Bit1", PixelFormat::Bit1, false},   {"Bit4", PixelFormat::Bit4, false},
    {"Bit8", PixelFormat::Bit8, false},   {"Bit15", PixelFormat::Bit15, false},
    {"Bit16", PixelFormat::Bit16, false}, {"Bit24", PixelFormat::Bit24, false},
    {"Bit32", PixelFormat::Bit32, false}, {"Bit32Alpha", PixelFormat::Bit32, true},
};

const FormatCommand FormatCommands[] = {
    {"ChangeColors",
     [](SkinEditor& e) {
         e.applyEffect("Change Colors", [](const TBitmap& p) { return shiftColors(p, 30, -20, 10); });
     }},
    {"ChangeColorsInTheHand",
     [](SkinEditor& e) {
         e.select({BodyPart::Hand});
         e.applyEffect("Change Colors", [](const TBitmap& p) { return shiftColors(p, 30, -20, 10); });
     }},
    {"ColorizeFaceAndShirt",
     [](SkinEditor& e) {
         e.select({BodyPart::Face, BodyPart::Shirt});
         e.hueSaturation({90, 50, 10, true});
     }},
    {"Negative", [](SkinEditor& e) { e.negative(); }},
    {"WorkshopReplace",
     [](SkinEditor& e) {
         // The change is made on a copy and handed over whole: setSkin is what compares it with
         // the editor's skin and records the step.
         TBitmap copy = e.skin();
         // The colour to replace is read from the skin itself, so at least the corner pixel
         // matches in every format.
         ReplaceColor(copy, copy.Pixels(0, 0), RGB(1, 2, 3));
         e.setSkin(copy, "Workshop");
     }},
    {"Template", [](SkinEditor& e) { e.pasteTemplate(BodyPart::Face); }},
    {"ImportSeeThroughPng", [](SkinEditor& e) { e.importRegionPicture(BodyPart::Hand, seeThroughHand()); }},
    {"PasteWholeSkin",
     [](SkinEditor& e) { e.paste(Picture(makePicture(256, 256, PixelFormat::Bit24, 8)), std::nullopt); }},
    {"Pencil", stroke(SkinEditor::PaintTool::Pencil, false, {{10, 100}, {40, 120}, {60, 90}})},
    {"Line", stroke(SkinEditor::PaintTool::Line, false, {{10, 100}, {40, 120}, {30, 140}})},
    {"FilledRectangle", stroke(SkinEditor::PaintTool::Rectangle, true, {{10, 100}, {40, 120}, {30, 140}})},
    {"NewSkin", [](SkinEditor& e) { e.newSkin(); }},
    {"Restore", [](SkinEditor& e) { e.restore(makePicture(256, 256, PixelFormat::Bit4, 11)); }},
};

// Every command runs on every format, 8 times 13 or 104 tests, with names such as Bit4_Negative. A
// new row in either table is combined with the whole of the other.
INSTANTIATE_TEST_SUITE_P(Commands, EveryFormat,
                         ::testing::Combine(::testing::ValuesIn(Formats), ::testing::ValuesIn(FormatCommands)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
                         });

TEST_F(HistoryTest, ARegionStepKeepsOnlyItsRectangle)
{
    editor.newSkin();
    // Read before the import, so the difference below is the import's step alone and not that of
    // New Skin.
    const std::size_t afterNew = editor.history().bytes();
    const auto path = saveBmp(filled(38, 33, Red), dir / "hand.bmp");
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", path.string());
    ASSERT_TRUE(editor.importRegion(BodyPart::Hand));
    const std::size_t step = editor.history().bytes() - afterNew;
    // The Hand's 24-bit pixels take 38 * 33 * 3 = 3762 bytes, while a whole skin would take
    // 196608. The 1024 bytes in the next check leave room for what a step holds besides pixels.
    EXPECT_GE(step, std::size_t{38 * 33 * 3});
    EXPECT_LT(step, std::size_t{38 * 33 * 3 + 1024});
}

TEST_F(HistoryTest, ANewCommandDropsTheRedoSteps)
{
    editor.newSkin();
    editor.negative();
    editor.undo();
    ASSERT_TRUE(editor.history().canRedo());
    // The undone Negative was recorded against a skin that this paste changes, so putting it back
    // later would give a wrong picture. That is why a new step drops it.
    editor.pasteTemplate(BodyPart::Face);
    EXPECT_FALSE(editor.history().canRedo());
    EXPECT_EQ(editor.history().undoName(), "Paste Cindermark into Face");
    // Two undos empty the history: the paste and New Skin are left, as Negative is gone.
    editor.undo();
    editor.undo();
    EXPECT_FALSE(editor.history().canUndo());
    EXPECT_EQ(editor.skin().Width(), 0); // before the first New Skin
}

// Commands that change no pixel, size, format or palette: no step, no mark.
struct NoChangeCase {
    const char* name;
    std::function<void(HistoryTest&, SkinEditor&)> run;
};

void PrintTo(const NoChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandsThatChangeNothing : public HistoryTest, public ::testing::WithParamInterface<NoChangeCase> {};

TEST_P(CommandsThatChangeNothing, RecordNoStepAndLeaveTheSkinUnmodified)
{
    editor.newSkin();
    // This paste has two uses: its name must still be on top of the history afterwards, and the
    // Hand it leaves is what the first case pastes again.
    editor.pasteTemplate(BodyPart::Hand);
    const auto saved = dir / "saved.bmp";
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", saved.string());
    // Saving clears the modified mark, so a mark found later can only come from the command under
    // test.
    ASSERT_TRUE(editor.saveSkin());
    const std::size_t steps = editor.history().steps();
    // Read after the save for the same reason: only the command could move it.
    const std::uint64_t revision = editor.revision();

    GetParam().run(*this, editor);
    EXPECT_EQ(editor.history().steps(), steps);
    EXPECT_EQ(editor.history().undoName(), "Paste Cindermark into Hand");
    EXPECT_EQ(editor.revision(), revision);
    EXPECT_FALSE(editor.modified());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandsThatChangeNothing,
    ::testing::Values(
        NoChangeCase{"SameTemplateAgain", [](HistoryTest&, SkinEditor& e) { e.pasteTemplate(BodyPart::Hand); }},
        NoChangeCase{"WorkshopOkWithoutAChange", [](HistoryTest&, SkinEditor& e) { e.setSkin(e.skin(), "Workshop"); }},
        NoChangeCase{"ChangeColorsOkAtZero",
                     [](HistoryTest&, SkinEditor& e) {
                         // Zero offsets in the skin's own format leave every byte alone. Another
                         // format would count as a change even with equal colours.
                         e.setSkin(OffsetColors(e.skin(), 0, 0, 0, e.skin().PixelFormat()), "Change Colors");
                     }},
        NoChangeCase{"NegativeTwice",
                     [](HistoryTest&, SkinEditor& e) { e.setSkin(Negative(Negative(e.skin())), "Negative twice"); }},
        NoChangeCase{"ImportOfWhatIsThere",
                     [](HistoryTest& fixture, SkinEditor& e) {
                         const auto path = fixture.dir / "same.bmp";
                         // Cuts out the Hand, 38 x 33 pixels at (56, 51), as a file, so the import
                         // puts back the very bytes that are there.
                         CropBitmap(e.skin(), 56, 51, 38, 33, PixelFormat::Bit24).SaveToFile(path);
                         fixture.prompts.expectFile(FileDialog::Open, "Open the hand image.", "", path.string());
                         // The import still reports success: that it recorded nothing does not
                         // make it a failure.
                         EXPECT_TRUE(e.importRegion(BodyPart::Hand));
                     }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HistoryTest, UndoingBackToTheStartLeavesNothingToSaveOrChange)
{
    editor.newSkin();
    editor.negative();
    // One undo for Negative and one for New Skin: the editor is back where it had no skin at all.
    editor.undo();
    editor.undo();
    EXPECT_FALSE(editor.document().SkinLoaded);
    EXPECT_FALSE(editor.modified());
    EXPECT_TRUE(editor.mayDiscard()); // asks nothing: the fake reports any question
    // The commands that need a skin do nothing, so the redo steps stay.
    EXPECT_FALSE(editor.saveSkin());
    editor.negative();
    editor.grayScale();
    editor.pasteTemplate(BodyPart::Face);
    // Without a skin even a complete new picture is refused, so setSkin cannot serve to create a
    // document.
    editor.setSkin(filled(256, 256, Red), "Workshop");
    // No dialog is queued for this import or the export after it, so both must give up before they
    // ask for a file.
    EXPECT_FALSE(editor.importRegion(BodyPart::Hand));
    editor.exportRegion(BodyPart::Hand);
    const auto hand = saveBmp(filled(38, 33, Red), dir / "hand.bmp");
    // A dropped file is not ignored like the commands above: it ends in an error that says what to
    // do first.
    EXPECT_EQ(errorOf([&] { editor.dropFiles({hand.string()}, 60, 60); }),
              "Make or open a skin before importing a picture into it.");
    EXPECT_EQ(editor.skin().Width(), 0);
    EXPECT_FALSE(editor.history().canUndo());
    // Redo brings the skin back.
    editor.redo();
    editor.redo();
    EXPECT_TRUE(editor.document().SkinLoaded);
    // A new skin is black, so white in the corner shows that the second redo, of Negative, came
    // through too.
    EXPECT_EQ(editor.skin().Pixels(0, 0), RGB(255, 255, 255));
    EXPECT_TRUE(editor.modified());
}

TEST_F(HistoryTest, KeepsAtLeast200WholeSkinStepsAndDropsTheOldestPastItsBound)
{
    editor.newSkin();
    for (int i = 0; i < 250; ++i)
        editor.negative();
    // New Skin and 250 negatives. Each negative changes the whole skin of 196608 bytes, so the
    // editor's default bound must have room for about 49 MB.
    EXPECT_EQ(editor.history().steps(), 251u);

    // A bound of ten skins keeps the ten newest steps.
    SkinEditor small(prompts, dir / "Templates", 10 * 256 * 256 * 3 + 10 * 1024);
    small.newSkin();
    // The red value is the step's number, so the corner pixel tells whose result is showing:
    // undoing Step 29 must leave 28.
    for (int i = 0; i < 30; ++i)
        small.setSkin(filled(256, 256, RGB(i, 0, 0)), "Step " + std::to_string(i));
    EXPECT_EQ(small.history().steps(), 10u);
    while (small.history().canUndo())
        small.undo();
    // Back to the picture before the oldest step kept, step 20.
    EXPECT_EQ(small.skin().Pixels(0, 0), RGB(19, 0, 0));
}

// A long history of one kind of step, and the memory the heap gives it:
// what the bound counts must be what the steps really take, also where each
// is a few pixels and most of its cost is the step and its document.
struct LongHistoryCase {
    const char* name;
    PixelFormat format;
    std::size_t pathLength; // of the document's file
    // Makes the patch for step i. Where i is used, it moves the area along, so that the steps are
    // not all cut from the same place.
    std::function<SkinPatch(const TBitmap& skin, int i)> step;
};

void PrintTo(const LongHistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongHistory : public ::testing::TestWithParam<LongHistoryCase> {};

// The bytes the C library's heap has handed out: uordblks counts those inside its arenas, hblkhd
// the blocks mapped one by one, where buffers as large as a whole skin can end up. Leaving out
// either would miss part of the history.
std::size_t heapInUse()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

TEST_P(LongHistory, TakesNoMoreMemoryThanItsBound)
{
    const LongHistoryCase& c = GetParam();
    const TBitmap skin = makePicture(256, 256, c.format, 3);
    DocumentState state;
    // The length goes into one long folder name. With 2000 characters the path far outweighs the
    // single pixel of its step, so a bound that counted pixels only would be overrun.
    state.document.CurrentPath = "/home/someone/" + std::string(c.pathLength, 'd') + "/skin.bmp";
    state.document.DisplayName = "a skin of some length.bmp";
    // undo and redo write into these two, so the skin and the state that the steps are recorded
    // from stay as they are.
    TBitmap now = skin;
    DocumentState document = state;
    // 4 MB, which is room for at most 21 whole 24-bit skins but for very many steps of one pixel.
    constexpr std::size_t Bound = std::size_t{4} << 20;
    // Read after the skins and documents are made, so that they do not count as the history's
    // memory.
    const std::size_t before = heapInUse();
    SkinHistory history(Bound);
    // Records until the number of steps falls behind i, which happens when a record first drops an
    // old step. The history is then as full as its bound allows, whatever the size of a step.
    for (int i = 0; history.steps() == static_cast<std::size_t>(i); ++i)
        history.record("Paste into Left Fore Arm", c.step(skin, i), state);
    // Undone and redone, each step holds the other version.
    while (history.canUndo())
        history.undo(now, document);
    while (history.canRedo())
        history.redo(now, document);
    const std::size_t taken = heapInUse() - before;
    // With another allocator in place, such as a sanitizer's, these counters do not move and there
    // is nothing to compare.
    if (taken == 0)
        GTEST_SKIP() << "the heap is not the C library's";
    // An eighth more than the bound is accepted, 4718592 bytes for 4194304, since the heap adds
    // its own share to each block.
    EXPECT_LE(taken, Bound + Bound / 8) << history.steps() << " steps";
    // The lower limit catches the opposite mistake: a history that counts its steps too high would
    // drop them early and keep far less than it may.
    EXPECT_GE(taken, Bound / 2) << history.steps() << " steps: the bound was not used";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LongHistory,
    ::testing::Values(
        LongHistoryCase{"OnePixel", PixelFormat::Bit24, 0,
                        [](const TBitmap& skin, int i) { return SkinPatch::area(skin, i % 256, i / 256 % 256, 1, 1); }},
        LongHistoryCase{"OnePixelOfAPaletteSkin", PixelFormat::Bit8, 0,
                        [](const TBitmap& skin, int i) { return SkinPatch::area(skin, i % 256, i / 256 % 256, 1, 1); }},
        LongHistoryCase{"OnePixelOfADocumentDeepInFolders", PixelFormat::Bit24, 2000,
                        [](const TBitmap& skin, int i) { return SkinPatch::area(skin, i % 256, i / 256 % 256, 1, 1); }},
        LongHistoryCase{"SelectedRegions", PixelFormat::Bit24, 0,
                        [](const TBitmap& skin, int i) {
                            // Five small pieces in one patch, so that what is kept for each piece
                            // weighs more than its few pixels. The first one moves with i.
                            return SkinPatch::areas(skin, {{i % 200, 0, i % 200 + 2, 2},
                                                           {0, 100, 3, 101},
                                                           {50, 50, 51, 51},
                                                           {9, 9, 10, 10},
                                                           {200, 0, 201, 1}});
                        }},
        LongHistoryCase{"WholeSkin", PixelFormat::Bit24, 0,
                        [](const TBitmap& skin, int) { return SkinPatch::whole(skin); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HistoryTest, ModifiedAfterAChangeNotAfterASaveOrAnOpen)
{
    editor.newSkin();
    // A new skin has nothing in it to lose, so it does not count as modified although it was never
    // saved.
    EXPECT_FALSE(editor.modified());
    editor.negative();
    EXPECT_TRUE(editor.modified());
    const auto target = dir / "saved.bmp";
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", target.string());
    ASSERT_TRUE(editor.saveSkin());
    EXPECT_FALSE(editor.modified());
    editor.undo();
    EXPECT_TRUE(editor.modified()); // differs from the file now
    editor.redo();
    // Redo returns to exactly what the save wrote, so the mark follows the state and not the
    // number of commands since.
    EXPECT_FALSE(editor.modified());
    // No save question is queued for this open: the work is in its file, so none may come.
    openEightBitSkin();
    EXPECT_FALSE(editor.modified());
}

// What New Skin does to unsaved work for each answer to "Save changes?".
struct QuestionCase {
    const char* name;
    int answer;                        // 0 Save, 1 Discard, 2 Cancel
    // With Save as the answer, an empty value stands for cancelling the save dialog. With the
    // other answers no dialog may open, and the value is not used.
    std::optional<std::string> saveAs; // the save dialog's answer, when asked
    bool replaced;                     // New Skin went on
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnsavedWork : public HistoryTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(UnsavedWork, IsAskedAboutBeforeItIsReplaced)
{
    const QuestionCase& c = GetParam();
    editor.newSkin();
    editor.negative();
    // Kept to compare with the editor afterwards and with the file, if one was written.
    const TBitmap work = editor.skin();
    prompts.expectQuestion("Save changes to Untitled.bmp? / [Save] / Discard / Cancel", c.answer);
    // Only Save leads on to a dialog. For Discard and Cancel none is queued, so one that opened
    // would be reported.
    if (c.answer == 0)
        prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp",
                           c.saveAs ? std::optional<std::string>((dir / *c.saveAs).string()) : std::nullopt);
    editor.newSkin();
    // The skin stays the same work exactly when New Skin did not go on. A cancelled save dialog
    // counts like Cancel: the work is neither written nor replaced.
    EXPECT_EQ(editor.skin() == work, !c.replaced);
    EXPECT_EQ(editor.modified(), !c.replaced);
    if (c.saveAs) {
        // The file must hold the work from before New Skin, which shows that the save came first.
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
    // Replaces a skin that is unmodified, and no question is queued: asking would fail the test.
    editor.newSkin();
    EXPECT_TRUE(editor.mayDiscard());
}

// Discard agrees to lose the work only if another document replaces it.
struct DiscardCase {
    const char* name;
    std::function<void(HistoryTest&, SkinEditor&)> replace; // answers Discard to the question it asks
    // Whether the command got as far as another document. If not, the work must stay as it was,
    // with its modified mark.
    bool replaced;
};

void PrintTo(const DiscardCase& c, std::ostream* os)
{
    *os << c.name;
}

class Discard : public HistoryTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(Discard, KeepsTheWorkModifiedUntilAnotherSkinReplacesIt)
{
    const DiscardCase& c = GetParam();
    editor.newSkin();
    editor.negative();
    const TBitmap work = editor.skin();
    const std::string question = "Save changes to Untitled.bmp? / [Save] / Discard / Cancel";
    // Answer 1 is Discard, so every command below goes on past the question.
    prompts.expectQuestion(question, 1);
    // Some of the replacements fail with an error. runGuarded has it shown through prompts, so the
    // checks after it still run.
    runGuarded(prompts, [&] { c.replace(*this, editor); });
    // Saying Discard must not clear the mark by itself. If it did, a cancelled or failed open
    // would leave unsaved work that nobody is asked about again.
    EXPECT_EQ(editor.modified(), !c.replaced);
    if (c.replaced) {
        // Undo brings the work back, and it is unsaved work again.
        editor.undo();
        EXPECT_TRUE(editor.skin() == work);
        EXPECT_EQ(editor.document().DisplayName, "Untitled.bmp");
    }
    // Holds on both ways here: either nothing replaced the work or the undo has brought it back.
    EXPECT_TRUE(editor.skin() == work);
    EXPECT_TRUE(editor.modified());
    // So the question comes again.
    prompts.expectQuestion(question, 2);
    // The queued answer is Cancel, so mayDiscard has to say no.
    EXPECT_FALSE(editor.mayDiscard());
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, Discard,
    ::testing::Values(DiscardCase{"OpenCancelled",
                                  [](HistoryTest& f, SkinEditor& e) {
                                      // The dialog is cancelled after Discard was already chosen.
                                      f.prompts.expectFile(FileDialog::Open, "Open skin.", "", std::nullopt);
                                      e.openSkin();
                                  },
                                  false},
                      DiscardCase{"OpenOfABadFile",
                                  [](HistoryTest& f, SkinEditor& e) {
                                      // A picture of 100 x 100 is not a skin, so the open fails
                                      // only once the file has been chosen and the question
                                      // answered.
                                      const auto bad = saveBmp(filled(100, 100, Red), f.dir / "small.bmp");
                                      f.prompts.expectFile(FileDialog::Open, "Open skin.", "", bad.string());
                                      e.openSkin();
                                  },
                                  false},
                      DiscardCase{"RecentFileGone",
                                  [](HistoryTest& f, SkinEditor& e) { e.openSkinFile((f.dir / "gone.bmp").string()); },
                                  false},
                      DiscardCase{"NewSkin", [](HistoryTest&, SkinEditor& e) { e.newSkin(); }, true},
                      DiscardCase{"Open",
                                  [](HistoryTest& f, SkinEditor& e) {
                                      const auto other = saveBmp(filled(256, 256, Red), f.dir / "other.bmp");
                                      f.prompts.expectFile(FileDialog::Open, "Open skin.", "", other.string());
                                      e.openSkin();
                                  },
                                  true}),
    [](const auto& p) { return std::string(p.param.name); });

// The name a.bmp was opened by: its own, or another name of the same file.
struct OpenedAsCase {
    const char* name;
    // A path and not just a name: the last case goes through a linked folder.
    const char* opened; // under dir; the links lead to a.bmp
};

void PrintTo(const OpenedAsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileHoldsAnotherPicture : public HistoryTest, public ::testing::WithParamInterface<OpenedAsCase> {};

TEST_P(FileHoldsAnotherPicture, MakesTheStateModified)
{
    // a.bmp opened unchanged; then a new skin saved over a.bmp.
    const auto a = saveBmp(filled(256, 256, Red), dir / "a.bmp");
    std::filesystem::create_symlink("a.bmp", dir / "link.bmp");
    // The link leads back to the folder it is in, so folder/a.bmp is a.bmp by another path.
    std::filesystem::create_directory_symlink(".", dir / "folder");
    const auto opened = dir / GetParam().opened;
    prompts.expectFile(FileDialog::Open, "Open skin.", "", opened.string());
    ASSERT_TRUE(editor.openSkin());
    editor.newSkin();
    // The save always goes to the real a.bmp, whatever name it was opened by. Comparing the two
    // paths as text would miss that both are one file.
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", a.string());
    // Asked because the new skin is untitled and a.bmp is not its own file; answer 0 is Yes.
    prompts.expectQuestion("a.bmp already exists.\nDo you want to replace it? / Yes / [No]", 0);
    ASSERT_TRUE(editor.saveSkin());
    EXPECT_FALSE(editor.modified());
    // Back to the red skin opened from a.bmp, which no longer holds it.
    editor.undo();
    EXPECT_EQ(editor.skin().Pixels(0, 0), Red);
    // The document keeps the name it was opened by, so for the link this is link.bmp.
    EXPECT_EQ(editor.document().DisplayName, opened.filename().string());
    EXPECT_TRUE(editor.modified());
    // The black one the file holds now is not.
    editor.redo();
    EXPECT_FALSE(editor.modified());
}

INSTANTIATE_TEST_SUITE_P(OpenedAs, FileHoldsAnotherPicture,
                         ::testing::Values(OpenedAsCase{"ItsOwnName", "a.bmp"}, OpenedAsCase{"ALinkToIt", "link.bmp"},
                                           OpenedAsCase{"ALinkedFolder", "folder/a.bmp"}),
                         [](const auto& p) { return std::string(p.param.name); });

// An export over the skin's own file leaves it holding a region or a PNG:
// the skin has work to lose again.
TEST_F(HistoryTest, AnExportOverTheSkinsFileMakesItModified)
{
    const struct {
        const char* how;
        std::string title;
        // What the dialog must offer: no name for a region, and the skin's own name with the other
        // extension for the PNG.
        std::string startName;
        std::function<void(SkinEditor&)> write;
    } cases[] = {
        {"region", "Save hand image.", "", [](SkinEditor& e) { e.exportRegion(BodyPart::Hand); }},
        {"skin as PNG", "Export skin as PNG.", "a.png", [](SkinEditor& e) { e.exportSkinAsPng(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A new editor for each case, so the dialogs start without a name left from the case
        // before.
        SkinEditor fresh(prompts, dir / "Templates");
        // Written again each time, as the case before has left its export in the file.
        const auto a = saveBmp(filled(256, 256, Red), dir / "a.bmp");
        prompts.expectFile(FileDialog::Open, "Open skin.", "", a.string());
        ASSERT_TRUE(fresh.openSkin());
        ASSERT_FALSE(fresh.modified());
        prompts.expectFile(FileDialog::Save, c.title, c.startName, a.string());
        prompts.expectQuestion("a.bmp already exists.\nDo you want to replace it? / Yes / [No]", 0);
        c.write(fresh);
        // The skin has not changed, but no file holds it any more, so closing it now would lose
        // it.
        EXPECT_TRUE(fresh.modified());
        prompts.expectQuestion("Save changes to a.bmp? / [Save] / Discard / Cancel", 2);
        EXPECT_FALSE(fresh.mayDiscard());
    }
}

TEST_F(HistoryTest, ASaveUnderANewNameRenamesTheDocumentAlsoForItsEarlierSteps)
{
    openEightBitSkin();
    editor.negative();
    const auto renamed = dir / "s1.bmp";
    // The dialog starts at the file the skin was opened from.
    prompts.expectFile(FileDialog::Save, "Save skin.", (dir / "eight.bmp").string(), renamed.string());
    ASSERT_TRUE(editor.saveSkin());
    EXPECT_EQ(statusText(editor.document()), "Name: s1.bmp");
    editor.undo();
    // Undo takes back the pixels but not the new name. If it brought the old name back too, the
    // next save would be offered eight.bmp again.
    EXPECT_EQ(editor.document().DisplayName, "s1.bmp");
    EXPECT_EQ(editor.document().CurrentPath, renamed.string());
    // The file s1.bmp holds the negative, and the skin is now the picture before it.
    EXPECT_TRUE(editor.modified());
    prompts.expectQuestion("Save changes to s1.bmp? / [Save] / Discard / Cancel", 2);
    EXPECT_FALSE(editor.mayDiscard());
    // The save dialog offers the document's own file, and saving there asks
    // nothing.
    prompts.expectFile(FileDialog::Save, "Save skin.", renamed.string(), renamed.string());
    EXPECT_TRUE(editor.saveSkin());
}

// Open two.bmp, change, save as s2.bmp; open three.bmp, change, save: the
// dialog must offer three.bmp, not s2.bmp.
TEST_F(HistoryTest, TheSaveDialogStartsAtTheDocumentsOwnFile)
{
    const auto two = saveBmp(filled(256, 256, Red), dir / "two.bmp");
    const auto three = saveBmp(filled(256, 256, RGB(0, 0, 255)), dir / "three.bmp");
    prompts.expectFile(FileDialog::Open, "Open skin.", "", two.string());
    ASSERT_TRUE(editor.openSkin());
    editor.negative();
    prompts.expectFile(FileDialog::Save, "Save skin.", two.string(), (dir / "s2.bmp").string());
    ASSERT_TRUE(editor.saveSkin());
    // The Open dialog starts at the file last opened, two.bmp: saving as s2.bmp has not moved it,
    // since each dialog keeps its own name.
    prompts.expectFile(FileDialog::Open, "Open skin.", two.string(), three.string());
    ASSERT_TRUE(editor.openSkin());
    editor.negative();
    prompts.expectFile(FileDialog::Save, "Save skin.", three.string(), three.string());
    // No question is queued: three.bmp is the document's own file and no one else has changed it.
    ASSERT_TRUE(editor.saveSkin());
    // The negative of red is (0, 255, 255). Yellow here would mean that the third skin had been
    // written over s2.bmp.
    EXPECT_EQ(loadBmp(dir / "s2.bmp").Pixels(0, 0), RGB(0, 255, 255));
}

TEST_F(HistoryTest, SavingAsksBeforeReplacingAnotherFileButNotItsOwn)
{
    editor.newSkin();
    // Only 2 x 2 pixels, so its width tells later whether it was replaced: 2 if not, 256 if so.
    const auto other = saveBmp(filled(2, 2, Red), dir / "other.bmp");
    const std::string question = "other.bmp already exists.\nDo you want to replace it? / Yes / [No]";
    // No: the dialog comes back, and a cancel there writes nothing.
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", other.string());
    prompts.expectQuestion(question, 1);
    // After No, the dialog starts at the name just refused, so the user can change it. The empty
    // answer cancels.
    prompts.expectFile(FileDialog::Save, "Save skin.", other.string(), std::nullopt);
    EXPECT_FALSE(editor.saveSkin());
    EXPECT_EQ(loadBmp(other).Width(), 2);
    // Yes replaces it; saving onto it again asks nothing: it is the
    // document's own file now.
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", other.string());
    // The dialog has started at Untitled.bmp again: the cancelled attempt did not make other.bmp
    // the document's file, so the question has to come once more.
    prompts.expectQuestion(question, 0);
    EXPECT_TRUE(editor.saveSkin());
    EXPECT_EQ(loadBmp(other).Width(), 256);
    editor.negative();
    prompts.expectFile(FileDialog::Save, "Save skin.", other.string(), other.string());
    EXPECT_TRUE(editor.saveSkin());
}

// What happened to the skin's own file since it was opened, and whether
// saving onto it asks first: a change another program made is work of the
// user's that a save without a word would lose.
struct OwnFileCase {
    const char* name;
    std::function<void(HistoryTest&, const std::filesystem::path&)> change;
    // True when the file holds something the editor neither read nor wrote, which a save would
    // destroy.
    bool asked;
};

void PrintTo(const OwnFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnFileSave : public HistoryTest, public ::testing::WithParamInterface<OwnFileCase> {};

TEST_P(OwnFileSave, AsksBeforeReplacingWhatAnotherProgramWroteThere)
{
    const OwnFileCase& c = GetParam();
    const auto a = saveBmp(filled(256, 256, Red), dir / "a.bmp");
    prompts.expectFile(FileDialog::Open, "Open skin.", "", a.string());
    ASSERT_TRUE(editor.openSkin());
    // Gives the save something to write that differs from the file.
    editor.negative();
    c.change(*this, a);
    // Read after the change, so that a refused save can be shown to have left the other program's
    // bytes alone.
    const std::string before = readFile(a);

    prompts.expectFile(FileDialog::Save, "Save skin.", a.string(), a.string());
    if (c.asked) {
        const std::string question =
            "a.bmp has been changed by another program.\nDo you want to replace it? / Yes / [No]";
        // No: the dialog comes back, and a cancel there leaves the other
        // program's work and the skin's own unsaved.
        prompts.expectQuestion(question, 1);
        prompts.expectFile(FileDialog::Save, "Save skin.", a.string(), std::nullopt);
        // Returns false and keeps the modified mark, so neither side's work is lost by answering
        // No.
        EXPECT_FALSE(editor.saveSkin());
        EXPECT_EQ(readFile(a), before);
        EXPECT_TRUE(editor.modified());
        prompts.expectFile(FileDialog::Save, "Save skin.", a.string(), a.string());
        prompts.expectQuestion(question, 0);
    }
    // Both ways meet here. If nothing is asked, this save uses the dialog queued before the
    // branch; otherwise it uses the second one, whose question is answered Yes.
    ASSERT_TRUE(editor.saveSkin());
    EXPECT_TRUE(loadBmp(a) == editor.skin());
    EXPECT_FALSE(editor.modified());
    // What this save wrote is the file's as the editor knows it.
    editor.negative();
    prompts.expectFile(FileDialog::Save, "Save skin.", a.string(), a.string());
    EXPECT_TRUE(editor.saveSkin());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OwnFileSave,
    ::testing::Values(
        OwnFileCase{"None", [](HistoryTest&, const std::filesystem::path&) {}, false},
        // The same length: only its time of change tells.
        OwnFileCase{"RewrittenInPlace",
                    [](HistoryTest&, const std::filesystem::path& a) {
                        const auto written = std::filesystem::last_write_time(a);
                        saveBmp(filled(256, 256, RGB(0, 0, 255)), a);
                        // The rewrite could fall into the same tick of the file system's clock as
                        // the first write. Moving the time on by three seconds makes sure there is
                        // a difference to see.
                        std::filesystem::last_write_time(a, written + std::chrono::seconds(3));
                    },
                    true},
        OwnFileCase{"ReplacedByAnotherFile",
                    [](HistoryTest& test, const std::filesystem::path& a) {
                        // The name stays, but another file now stands behind it, as happens with
                        // programs that write a new file and rename it over the old one.
                        std::filesystem::rename(saveBmp(filled(2, 2, Red), test.dir / "new.bmp"), a);
                    },
                    true},
        OwnFileCase{"Removed", [](HistoryTest&, const std::filesystem::path& a) { std::filesystem::remove(a); }, false},
        // The editor's own export over it: the user agreed then.
        OwnFileCase{"ExportedOverByTheEditor",
                    [](HistoryTest& test, const std::filesystem::path& a) {
                        // The export asks its own question about replacing a.bmp and gets Yes, so
                        // the save that follows must not ask again.
                        test.prompts.expectFile(FileDialog::Save, "Save hand image.", "", a.string());
                        test.prompts.expectQuestion("a.bmp already exists.\nDo you want to replace it? / Yes / [No]",
                                                    0);
                        test.editor.exportRegion(BodyPart::Hand);
                    },
                    false}),
    [](const auto& p) { return std::string(p.param.name); });

// A target no save may write is refused before any question whose Yes could
// not be kept, and is left as it was.
TEST_F(HistoryTest, SavingOntoAPipeIsRefusedWithoutAQuestion)
{
    editor.newSkin();
    editor.negative();
    const auto pipe = dir / "pipe.bmp";
    // A named pipe exists like a file but cannot hold a picture, and opening one for writing would
    // wait for a reader.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", pipe.string());
    // The dialog is answered but no question is queued; the save must end in an error, which makes
    // runGuarded return false.
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.saveSkin(); }));
    // The error is the only event, so the refusal came without a question and was shown just once.
    EXPECT_EQ(prompts.events,
              std::vector<std::string>{"error: Cannot create file \"" + pipe.string() + "\". Not a regular file."});
    // Still a pipe: the save has not put an ordinary file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(editor.modified());
}

TEST_F(HistoryTest, ARestoredSkinIsAModifiedUntitledDocument)
{
    // A restored skin has no file behind it, so unlike one from New Skin it counts as modified
    // from the start and closing it has to ask.
    editor.restore(filled(256, 256, Red));
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.document().DisplayName, "Untitled.bmp");
    EXPECT_TRUE(editor.document().SkinLoaded);
    EXPECT_EQ(editor.skin().Pixels(9, 9), Red);
}

} // namespace
} // namespace orvanta::test
