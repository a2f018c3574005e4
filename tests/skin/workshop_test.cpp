// The Workshop's picture against the skin, its colour lists, its overlay
// files, its colour replacement and the Preview's pending picture; and the
// Change Colors preview.
#include "imaging/filters.h"
#include "skin/change_colors.h"
#include "skin/skin_document.h"
#include "skin/workshop.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <optional>

namespace orvanta::test {
namespace {

constexpr TColor Black = RGB(0, 0, 0);
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);

// The workshop takes a copy of the skin when it opens and hands it back on
// OK; the skin's revision and document say whether it changed meanwhile.
// The Workshop's own Undo and Redo after that.
enum class OwnSteps { None, Undo, UndoRedo };

struct CopyCase {
    const char* name;
    bool ownChange;   // Replace Colors in the Workshop before it closes
    bool handBack;    // its OK, which stores the picture in the skin
    OwnSteps steps;   // back to the picture copied in or handed back: no changes of its own
    bool skinChanges; // an effect on the skin before the next opening
    bool newDocument; // or another skin opened instead
    bool freshCopy;   // the next opening shows the skin of that moment
    // The user let the Workshop's changes go, as the question before
    // another skin does; not so for an Undo or Redo across documents.
    bool letGo = true;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkshopCopy : public ScriptedUserFixture<::testing::TestWithParam<CopyCase>> {};

TEST_P(WorkshopCopy, FollowsTheSkinUnlessItHoldsChangesOfItsOwn)
{
    const CopyCase& c = GetParam();
    Workshop workshop(prompts);
    TBitmap skin = filled(4, 4, Red);
    std::uint64_t skinRevision = 1;
    std::uint64_t document = 1;
    EXPECT_TRUE(workshop.activate(skin, skinRevision, document));
    EXPECT_TRUE(workshop.picture() == skin);

    if (c.ownChange) {
        prompts.expectColor("Colour to replace", Black, Red);
        prompts.expectColor("Replace with", Black, Blue);
        workshop.replaceColors();
        EXPECT_TRUE(workshop.hasOwnChanges());
    }
    if (c.handBack) {
        skin = workshop.picture();
        workshop.handedBack(++skinRevision);
        EXPECT_FALSE(workshop.hasOwnChanges());
    }
    if (c.steps != OwnSteps::None) {
        workshop.undo();
        if (c.steps == OwnSteps::UndoRedo)
            workshop.redo();
        EXPECT_FALSE(workshop.hasOwnChanges());
    }
    const TBitmap kept = workshop.picture();
    if (c.skinChanges) {
        skin = Negative(skin);
        ++skinRevision;
    }
    if (c.newDocument) {
        if (c.letGo)
            workshop.letChangesGo();
        skin = filled(4, 4, RGB(1, 2, 3));
        ++skinRevision;
        ++document;
    }
    EXPECT_EQ(workshop.activate(skin, skinRevision, document), c.freshCopy);
    EXPECT_TRUE(workshop.picture() == (c.freshCopy ? skin : kept));
    // A fresh copy starts over: no steps of the old picture to undo, and the
    // colour dialogs offer black again.
    EXPECT_EQ(workshop.canUndo(), c.ownChange && !c.freshCopy);
    if (c.freshCopy) {
        prompts.expectColor("Colour to replace", Black, std::nullopt);
        workshop.replaceColors();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkshopCopy,
    ::testing::Values(CopyCase{"SkinUnchanged", false, false, OwnSteps::None, false, false, false},
                      CopyCase{"SkinChanged", false, false, OwnSteps::None, true, false, true},
                      CopyCase{"OwnChangesKept", true, false, OwnSteps::None, true, false, false},
                      CopyCase{"OwnChangeUndoneThenSkinChanged", true, false, OwnSteps::Undo, true, false, true},
                      CopyCase{"HandedBackThenSkinChanged", true, true, OwnSteps::None, true, false, true},
                      CopyCase{"HandedBackUndoneRedoneThenSkinChanged", true, true, OwnSteps::UndoRedo, true, false,
                               true},
                      CopyCase{"HandedBackSkinUnchanged", true, true, OwnSteps::None, false, false, false},
                      CopyCase{"OwnChangesDroppedForANewDocument", true, false, OwnSteps::None, false, true, true},
                      CopyCase{"OwnChangesKeptThroughAnUndoToAnotherDocument", true, false, OwnSteps::None, false, true,
                               false, false},
                      CopyCase{"NewDocument", false, false, OwnSteps::None, false, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

// The Workshop's changes not handed back, and the question about unsaved
// work that comes before another skin or the end of the program: the
// Workshop's is asked first, also while the skin itself is not modified.
struct DiscardCase {
    const char* name;
    bool skinLoaded; // or every step undone, back to before New Skin
    int answer;
    bool may;        // what the editor's question gives
    bool handedBack; // Apply: the skin holds the Workshop's picture
};

void PrintTo(const DiscardCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkshopChangesBeforeTheyGo : public ScriptedUserFixture<::testing::TestWithParam<DiscardCase>> {};

TEST_P(WorkshopChangesBeforeTheyGo, AreAskedAboutFirst)
{
    const DiscardCase& c = GetParam();
    SkinEditor editor(prompts, dir / "Templates");
    editor.newSkin();
    Workshop workshop(prompts);
    workshop.activate(editor.skin(), editor.revision(), editor.documentId());
    prompts.expectColor("Colour to replace", Black, Black);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    editor.setOtherWork([&] { return workshop.mayDiscard(editor); });
    if (!c.skinLoaded)
        editor.undo();
    const TBitmap skin = editor.skin();

    prompts.expectQuestion(c.skinLoaded ? "Apply the Workshop's changes to Untitled.bmp? / Apply / Discard / [Cancel]"
                                        : "Discard the Workshop's changes? / Discard / [Cancel]",
                           c.answer);
    // Applied, the skin is modified and asks in its turn.
    if (c.handedBack)
        prompts.expectQuestion("Save changes to Untitled.bmp? / [Save] / Discard / Cancel", 1);
    EXPECT_EQ(editor.mayDiscard(), c.may);
    EXPECT_EQ(workshop.hasOwnChanges(), !c.handedBack);
    EXPECT_TRUE(editor.skin() == (c.handedBack ? workshop.picture() : skin));
    EXPECT_EQ(editor.history().undoName(), c.handedBack ? "Workshop" : c.skinLoaded ? "New Skin" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkshopChangesBeforeTheyGo,
                         ::testing::Values(DiscardCase{"Apply", true, 0, true, true},
                                           DiscardCase{"Discard", true, 1, true, false},
                                           DiscardCase{"Cancel", true, 2, false, false},
                                           DiscardCase{"DiscardWithNoSkin", false, 0, true, false},
                                           DiscardCase{"CancelWithNoSkin", false, 1, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// Discard answered about the Workshop's changes, then the route cancelled
// after all (the skin's own question, the file dialog): the skin stays, and
// so do those changes, also through a later Undo to another document.
struct CancelledRouteCase {
    const char* name;
    bool openSkin; // Open Skin, whose file dialog is cancelled; else New Skin
};

void PrintTo(const CancelledRouteCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkshopChangesThroughACancelledRoute : public ScriptedUserFixture<::testing::TestWithParam<CancelledRouteCase>> {
};

TEST_P(WorkshopChangesThroughACancelledRoute, AreKept)
{
    const CancelledRouteCase& c = GetParam();
    SkinEditor editor(prompts, dir / "Templates");
    editor.newSkin();
    editor.newSkin();
    if (!c.openSkin)
        editor.setSkin(filled(SkinSize, SkinSize, Red), "Red");
    Workshop workshop(prompts);
    workshop.activate(editor.skin(), editor.revision(), editor.documentId());
    prompts.expectColor("Colour to replace", Black, c.openSkin ? Black : Red);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    editor.setOtherWork([&] { return workshop.mayDiscard(editor); }, [&] { workshop.keepChanges(); });

    prompts.expectQuestion("Apply the Workshop's changes to Untitled.bmp? / Apply / Discard / [Cancel]", 1);
    if (c.openSkin) {
        prompts.expectFile(FileDialog::Open, "Open skin.", "", std::nullopt);
        EXPECT_FALSE(editor.openSkin());
    } else {
        prompts.expectQuestion("Save changes to Untitled.bmp? / [Save] / Discard / Cancel", 2);
        editor.newSkin();
        editor.undo();
    }
    const TBitmap changed = workshop.picture();
    editor.undo(); // back to the first New Skin's document
    EXPECT_FALSE(workshop.activate(editor.skin(), editor.revision(), editor.documentId()));
    EXPECT_TRUE(workshop.hasOwnChanges());
    EXPECT_TRUE(workshop.picture() == changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkshopChangesThroughACancelledRoute,
                         ::testing::Values(CancelledRouteCase{"NewSkinsSaveQuestionCancelled", false},
                                           CancelledRouteCase{"OpenSkinsFileDialogCancelled", true}),
                         [](const auto& p) { return std::string(p.param.name); });

class WorkshopLetGo : public ScriptedUserTest {};

TEST_F(WorkshopLetGo, CoversOnlyTheChangesOfThatMoment)
{
    // Discard answered, then another change before the other skin came:
    // that change was never let go.
    Workshop workshop(prompts);
    workshop.activate(filled(2, 2, Black), 1, 1);
    prompts.expectColor("Colour to replace", Black, Black);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    workshop.letChangesGo();
    prompts.expectColor("Colour to replace", Black, Blue);
    prompts.expectColor("Replace with", Blue, Red);
    workshop.replaceColors();
    EXPECT_FALSE(workshop.activate(filled(2, 2, Blue), 2, 2));
    EXPECT_EQ(workshop.picture().Pixels(1, 1), Red);
    // Its own Undo is a change too.
    workshop.letChangesGo();
    workshop.undo();
    EXPECT_FALSE(workshop.activate(filled(2, 2, Blue), 2, 2));
    EXPECT_EQ(workshop.picture().Pixels(1, 1), Blue);
}

// Replace Colors replaces only when both dialogs were confirmed.
struct ReplaceCase {
    const char* name;
    std::optional<TColor> from; // the first dialog's answer; nullopt cancels
    std::optional<TColor> with;
    bool secondAsked;
    TColor pixel; // the red pixel afterwards
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplaceColors : public ScriptedUserFixture<::testing::TestWithParam<ReplaceCase>> {};

TEST_P(ReplaceColors, RunsOnlyWhenBothDialogsAreConfirmed)
{
    const ReplaceCase& c = GetParam();
    Workshop workshop(prompts);
    TBitmap picture = filled(3, 2, Black);
    picture.SetPixels(1, 1, Red);
    workshop.activate(picture, 1, 1);
    const std::uint64_t before = workshop.revision();

    prompts.expectColor("Colour to replace", Black, c.from);
    if (c.secondAsked)
        prompts.expectColor("Replace with", Black, c.with);
    workshop.replaceColors();
    EXPECT_EQ(workshop.picture().Pixels(1, 1), c.pixel);
    EXPECT_EQ(workshop.picture().Pixels(0, 0), Black);
    EXPECT_EQ(workshop.revision() != before, c.pixel != Red);

    // Each dialog opens next time with its last confirmed colour.
    prompts.expectColor("Colour to replace", c.from.value_or(Black), std::nullopt);
    workshop.replaceColors();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceColors,
                         ::testing::Values(ReplaceCase{"BothConfirmed", Red, Blue, true, Blue},
                                           ReplaceCase{"FirstCancelled", std::nullopt, std::nullopt, false, Red},
                                           ReplaceCase{"SecondCancelled", Red, std::nullopt, true, Red},
                                           ReplaceCase{"ColourNoPixelHas", Blue, Red, true, Red}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReplaceColorsDialogs, KeepTheirLastConfirmedColourThroughACancel)
{
    FakePrompts prompts;
    Workshop workshop(prompts);
    workshop.activate(filled(2, 2, Red), 1, 1);
    prompts.expectColor("Colour to replace", Black, Red);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    prompts.expectColor("Colour to replace", Red, Black);
    prompts.expectColor("Replace with", Blue, std::nullopt);
    workshop.replaceColors();
    prompts.expectColor("Colour to replace", Black, std::nullopt);
    workshop.replaceColors();
    EXPECT_THAT(prompts.problems(), ::testing::IsEmpty());
    EXPECT_TRUE(workshop.picture() == filled(2, 2, Blue));
}

// Enumerate's lists by the chosen notation and Hex style; "Distinct" needs
// no style and lists each colour once, most frequent first.
struct EnumerateCase {
    const char* name;
    int notation;
    int style;
    std::vector<std::string> entries; // empty: no list
};

void PrintTo(const EnumerateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Enumerate : public ::testing::TestWithParam<EnumerateCase> {};

TEST_P(Enumerate, ListsByNotation)
{
    const EnumerateCase& c = GetParam();
    // Red at (0, 0), blue elsewhere: column by column, red comes first.
    TBitmap picture = filled(2, 2, Blue);
    picture.SetPixels(0, 0, Red);
    const std::optional<ColorList> list = enumerateColors(picture, c.notation, c.style);
    ASSERT_EQ(list.has_value(), !c.entries.empty());
    if (!list)
        return;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < list->size(); ++i)
        listed.push_back((*list)[i]);
    EXPECT_EQ(listed, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Enumerate,
    ::testing::Values(EnumerateCase{"HexMicrosoft", 0, 0, {"0x000000FF", "0x00FF0000", "0x00FF0000", "0x00FF0000"}},
                      EnumerateCase{"HexWithoutStyle", 0, -1, {}},
                      EnumerateCase{"Html", 2, -1, {"#FF0000", "#0000FF", "#0000FF", "#0000FF"}},
                      EnumerateCase{"Distinct", 4, -1, {"#0000FF  3 px", "#FF0000  1 px"}},
                      EnumerateCase{"DistinctAnyStyle", 4, 1, {"#0000FF  3 px", "#FF0000  1 px"}},
                      EnumerateCase{"NothingChosen", -1, 0, {}}, EnumerateCase{"PastTheLast", 5, 0, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// The file the Workshop saved last is saved onto again without a question,
// unless another program has written it since: that is the user's work too.
struct SavedFileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    bool asked;
};

void PrintTo(const SavedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkshopSave : public ScriptedUserTestWithParam<SavedFileCase> {};

TEST_P(WorkshopSave, AsksBeforeReplacingWhatAnotherProgramWroteOverItsFile)
{
    const SavedFileCase& c = GetParam();
    const std::string saved = (dir / "w.bmp").string();
    Workshop workshop(prompts);
    workshop.activate(filled(4, 4, Red), 1, 1);
    prompts.expectFile(FileDialog::Save, "", "", saved);
    ASSERT_TRUE(workshop.save());
    c.change(saved);
    const std::string before = readFile(saved);

    prompts.expectFile(FileDialog::Save, "", saved, saved);
    if (c.asked) {
        const std::string question =
            "w.bmp has been changed by another program.\nDo you want to replace it? / Yes / [No]";
        prompts.expectQuestion(question, 1);
        prompts.expectFile(FileDialog::Save, "", saved, std::nullopt);
        EXPECT_FALSE(workshop.save());
        EXPECT_EQ(readFile(saved), before);
        prompts.expectFile(FileDialog::Save, "", saved, saved);
        prompts.expectQuestion(question, 0);
    }
    ASSERT_TRUE(workshop.save());
    EXPECT_TRUE(loadBmp(saved) == workshop.picture());
    // What this save wrote is the file's as the Workshop knows it.
    prompts.expectFile(FileDialog::Save, "", saved, saved);
    EXPECT_TRUE(workshop.save());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorkshopSave,
    ::testing::Values(SavedFileCase{"None", [](const std::filesystem::path&) {}, false},
                      SavedFileCase{"RewrittenByAnotherProgram",
                                    [](const std::filesystem::path& saved) {
                                        const auto written = std::filesystem::last_write_time(saved);
                                        saveBmp(filled(4, 4, Blue), saved);
                                        std::filesystem::last_write_time(saved, written + std::chrono::seconds(3));
                                    },
                                    true},
                      SavedFileCase{"Removed",
                                    [](const std::filesystem::path& saved) { std::filesystem::remove(saved); }, false}),
    [](const auto& p) { return std::string(p.param.name); });

// An overlay from a file, chosen in Open Image's dialog or dropped on the
// picture: one rule, the loader's and the size check's messages, and a
// refused file changes nothing.
struct OverlayFile {
    const char* name;
    int width, height; // of its red picture; 0 x 0: a text file
};

struct OverlayFileCase {
    const char* name;
    std::vector<OverlayFile> files;
    std::string error; // "" when the first file becomes the overlay
};

void PrintTo(const OverlayFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenOverlay : public ScriptedUserTestWithParam<OverlayFileCase> {};

TEST_P(OpenOverlay, OpenImageAndADropFollowOneRule)
{
    const OverlayFileCase& c = GetParam();
    std::vector<std::string> paths;
    for (const OverlayFile& f : c.files)
        paths.push_back((f.width == 0 ? writeFile(dir / f.name, "not a picture")
                                      : saveBmp(filled(f.width, f.height, Red), dir / f.name))
                            .string());
    const TBitmap kept = filled(2, 2, Blue);
    const TBitmap expected = c.error.empty() ? loadBmp(paths.front()) : kept;
    const auto run = [&](const char* route, auto open) {
        SCOPED_TRACE(route);
        Workshop workshop(prompts);
        workshop.activate(filled(8, 8, Black), 1, 1);
        workshop.OverlayBitmap = kept;
        EXPECT_EQ(errorOf([&] { open(workshop); }), c.error);
        EXPECT_TRUE(samePicture(workshop.OverlayBitmap, expected));
        EXPECT_TRUE(samePicture(workshop.picture(), filled(8, 8, Black)));
        EXPECT_EQ(workshop.openImageDialog.fileName, "");
    };
    run("dropped", [&](Workshop& workshop) { workshop.dropFiles(paths); });
    if (paths.size() == 1) {
        prompts.expectFile(FileDialog::Open, "", "", paths.front());
        run("chosen in Open Image", [&](Workshop& workshop) { workshop.openImage(); });
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenOverlay,
    ::testing::Values(
        OverlayFileCase{"Bmp", {{"small.bmp", 4, 3}}, ""},
        OverlayFileCase{"BmpByContentNotByName", {{"small.png", 4, 3}}, ""},
        OverlayFileCase{"Largest", {{"largest.bmp", 256, 256}}, ""},
        OverlayFileCase{"NoBmp", {{"notes.bmp", 0, 0}}, "Bitmap image is not valid"},
        OverlayFileCase{"TooWide", {{"wide.bmp", 257, 2}}, "Images width is too big. Width must be maximum 256."},
        OverlayFileCase{"TwoFiles", {{"small.bmp", 4, 3}, {"other.bmp", 4, 3}}, "Drop one picture at a time."},
        OverlayFileCase{"NoFile", {}, "Drop one picture at a time."}),
    [](const auto& p) { return std::string(p.param.name); });

// The Preview draws the overlay at each press onto its copy of the workshop
// picture; a cancelled preview is kept only while that picture is unchanged.
class Preview : public ScriptedUserTest {
protected:
    void SetUp() override
    {
        workshop.activate(filled(8, 8, Black), 1, 1);
        workshop.OverlayBitmap = filled(2, 2, Red);
    }
    void pressAndPreview(int x, int y)
    {
        ASSERT_TRUE(workshop.press(x, y));
        preview.activate(workshop);
    }

    Workshop workshop{prompts};
    OverlayPreview preview;
};

TEST_F(Preview, CancelledPreviewKeepsItsOverlaysWhileThePictureIsUnchanged)
{
    pressAndPreview(0, 0);
    // Cancel, then a press elsewhere: both overlays are in the preview.
    pressAndPreview(5, 5);
    EXPECT_EQ(preview.picture().Pixels(1, 1), Red);
    EXPECT_EQ(preview.picture().Pixels(6, 6), Red);
    preview.ok(workshop);
    EXPECT_EQ(workshop.picture().Pixels(1, 1), Red);
    EXPECT_EQ(workshop.picture().Pixels(6, 6), Red);
    // After OK the next preview starts from the workshop picture of then.
    EXPECT_FALSE(preview.loaded(workshop));
}

TEST_F(Preview, ReplaceColorsDropsThePendingPreview)
{
    pressAndPreview(0, 0);
    // Cancelled; then every black pixel turns blue in the Workshop.
    prompts.expectColor("Colour to replace", Black, Black);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    EXPECT_FALSE(preview.loaded(workshop));

    pressAndPreview(5, 5);
    preview.ok(workshop);
    EXPECT_EQ(workshop.picture().Pixels(3, 3), Blue);
    EXPECT_EQ(workshop.picture().Pixels(1, 1), Blue);
    EXPECT_EQ(workshop.picture().Pixels(6, 6), Red);
}

TEST_F(Preview, OkOfAnOutdatedPreviewNeverUndoesTheChange)
{
    pressAndPreview(0, 0);
    prompts.expectColor("Colour to replace", Black, Black);
    prompts.expectColor("Replace with", Black, Blue);
    workshop.replaceColors();
    // OK without a new activation: the overlay lands on the new picture.
    preview.ok(workshop);
    EXPECT_EQ(workshop.picture().Pixels(3, 3), Blue);
    EXPECT_EQ(workshop.picture().Pixels(1, 1), Red);
}

TEST_F(Preview, AFreshCopyOfTheSkinDropsThePendingPreview)
{
    pressAndPreview(0, 0);
    workshop.activate(filled(8, 8, Blue), 2, 1);
    EXPECT_FALSE(preview.loaded(workshop));
    pressAndPreview(5, 5);
    EXPECT_EQ(preview.picture().Pixels(1, 1), Blue);
    EXPECT_EQ(preview.picture().Pixels(6, 6), Red);
}

TEST_F(Preview, AnOkThatChangesNothingLeavesTheWorkshopFollowingTheSkin)
{
    // The Workshop closed while the Preview stayed open: no overlay to draw.
    workshop.close();
    preview.activate(workshop);
    preview.ok(workshop);
    EXPECT_FALSE(workshop.hasOwnChanges());
    EXPECT_FALSE(workshop.canUndo());
    EXPECT_TRUE(workshop.activate(filled(8, 8, Blue), 2, 1));
}

// Change Colors: the preview is the skin shifted by the positions shown.
TEST(ColorShiftPreview, ShowsTheSkinShiftedByThePositionsAlsoRightAfterActivation)
{
    TBitmap skin = filled(3, 3, RGB(100, 100, 100));
    skin.SetPixelFormat(PixelFormat::Bit8);
    ColorShiftPreview preview;

    // Nothing asked for yet: the skin itself, in its own format.
    preview.activate(skin, {}, 0, 0, 0);
    EXPECT_TRUE(preview.picture() == skin);

    // Reopened with positions left from before: shifted at once.
    preview.activate(skin, {}, 10, 0, -5);
    EXPECT_TRUE(preview.picture() == OffsetColors(skin, 10, 0, -5, PixelFormat::Bit24));

    // Each change shifts the activation's copy, never the shown picture.
    preview.change(11, 0, -5);
    preview.change(12, 0, -5);
    EXPECT_TRUE(preview.picture() == OffsetColors(skin, 12, 0, -5, PixelFormat::Bit24));

    // A change back to 0 still gives the 24-bit picture a shift gives.
    preview.change(0, 0, 0);
    EXPECT_EQ(preview.picture().PixelFormat(), PixelFormat::Bit24);
    EXPECT_EQ(preview.picture().Pixels(1, 1), skin.Pixels(1, 1));
}

// A skin with alpha keeps it, and its format and header, through the shift:
// a 24-bit picture would have none, and OK would drop it from the skin.
TEST(ColorShiftPreview, KeepsTheAlphaOfASkinThatHasIt)
{
    TBitmap skin = filled(4, 2, RGB(100, 100, 100), PixelFormat::Bit32);
    for (std::size_t i = 3; i < skin.bits().size(); i += 4)
        skin.bits()[i] = static_cast<std::uint8_t>(30 * i);
    skin.setAlpha(std::vector<std::uint8_t>(124));
    ColorShiftPreview preview;
    const auto expectShiftedWithAlpha = [&](const char* when) {
        SCOPED_TRACE(when);
        const TBitmap& shown = preview.picture();
        ASSERT_EQ(shown.PixelFormat(), PixelFormat::Bit32);
        EXPECT_EQ(shown.alphaHeader(), skin.alphaHeader());
        EXPECT_EQ(shown.Pixels(1, 1), RGB(110, 100, 95));
        for (std::size_t i = 3; i < skin.bits().size(); i += 4)
            ASSERT_EQ(shown.bits()[i], skin.bits()[i]) << "alpha of pixel " << i / 4;
    };
    preview.activate(skin, {}, 10, 0, -5);
    expectShiftedWithAlpha("at the activation");
    preview.change(11, 0, -5);
    preview.change(10, 0, -5);
    expectShiftedWithAlpha("after a change");
    EXPECT_TRUE(preview.effect()(skin) == preview.picture()) << "OK stores what the preview shows";
}

} // namespace
} // namespace orvanta::test
