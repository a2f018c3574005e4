// The Workshop's picture against the skin, its colour replacement and the
// Preview's pending picture; and the Change Colors preview.
#include "imaging/filters.h"
#include "skin/change_colors.h"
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
// OK; the skin's revision says whether it changed meanwhile.
struct CopyCase {
    const char* name;
    bool ownChange;   // Replace Colors in the Workshop before it closes
    bool handBack;    // its OK, which stores the picture in the skin
    bool skinChanges; // an effect on the skin before the next opening
    bool freshCopy;   // the next opening shows the skin of that moment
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
    workshop.activate(skin, skinRevision);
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
    const TBitmap kept = workshop.picture();
    if (c.skinChanges) {
        skin = Negative(skin);
        ++skinRevision;
    }
    workshop.activate(skin, skinRevision);
    EXPECT_TRUE(workshop.picture() == (c.freshCopy ? skin : kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkshopCopy,
                         ::testing::Values(CopyCase{"SkinUnchanged", false, false, false, false},
                                           CopyCase{"SkinChanged", false, false, true, true},
                                           CopyCase{"OwnChangesKept", true, false, true, false},
                                           CopyCase{"HandedBackThenSkinChanged", true, true, true, true},
                                           CopyCase{"HandedBackSkinUnchanged", true, true, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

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
    workshop.activate(picture, 1);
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
    workshop.activate(filled(2, 2, Red), 1);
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

// The Preview draws the overlay at each press onto its copy of the workshop
// picture; a cancelled preview is kept only while that picture is unchanged.
class Preview : public ScriptedUserTest {
protected:
    void SetUp() override
    {
        workshop.activate(filled(8, 8, Black), 1);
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
    workshop.activate(filled(8, 8, Blue), 2);
    EXPECT_FALSE(preview.loaded(workshop));
    pressAndPreview(5, 5);
    EXPECT_EQ(preview.picture().Pixels(1, 1), Blue);
    EXPECT_EQ(preview.picture().Pixels(6, 6), Red);
}

// Change Colors: the preview is the skin shifted by the positions shown.
TEST(ColorShiftPreview, ShowsTheSkinShiftedByThePositionsAlsoRightAfterActivation)
{
    TBitmap skin = filled(3, 3, RGB(100, 100, 100));
    skin.SetPixelFormat(PixelFormat::Bit8);
    ColorShiftPreview preview;

    // Nothing asked for yet: the skin itself, in its own format.
    preview.activate(skin, 0, 0, 0);
    EXPECT_TRUE(preview.picture() == skin);

    // Reopened with positions left from before: shifted at once.
    preview.activate(skin, 10, 0, -5);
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

} // namespace
} // namespace orvanta::test
