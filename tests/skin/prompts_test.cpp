/*
 * Checks how a message is finished for the error box, how runGuarded turns an exception into such
 * a box, and how the scripted prompts behave once an end is requested. Each guarded test hands a
 * command to runGuarded with a FakePrompts, then reads both the returned flag and the recorded
 * events. The recorded text has already been through the stop rule that the parameterised cases
 * pin down on its own.
 */
#include "skin/prompts.h"
#include "skin_test_support.h"

namespace orvanta::test {
namespace {

struct BoxTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const BoxTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorBoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxText, EndsTheTextWithAStopUnlessItEndsInPunctuationOrASpace)
{
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// The cases lie on both sides of '.', 0x2E. A last byte up to it, such as '!' 0x21, stays; one
// above it, such as '5' 0x35, gains a stop. '?' is 0x3F, so "Why?" becomes "Why?.". Empty text
// stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    ::testing::Values(BoxTextCase{"Empty", "", ""}, BoxTextCase{"Stop", "Done.", "Done."},
                      BoxTextCase{"Exclamation", "Stop!", "Stop!"}, BoxTextCase{"Parenthesis", "x)", "x)"},
                      BoxTextCase{"Space", "a ", "a "},
                      BoxTextCase{"Letter", "Bitmap image is not valid", "Bitmap image is not valid."},
                      BoxTextCase{"Digit", "Error 5", "Error 5."}, BoxTextCase{"Question", "Why?", "Why?."},
                      // '"' sorts before '.', '/' just after it.
                      BoxTextCase{"Quote", "File \"a\"", "File \"a\""}, BoxTextCase{"Slash", "a/", "a/."},
                      // The last byte of a UTF-8 letter is above 0x7F.
                      BoxTextCase{"NonAsciiLetter", "Caf\xC3\xA9", "Caf\xC3\xA9."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RunGuardedCommand, ShowsTheErrorInTheBoxAndReportsFailure)
{
    FakePrompts prompts;
    int changed = 0;
    const bool completed = runGuarded(prompts, [&] {
        changed = 1;
        throw Error("Bitmap image is not valid");
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(changed, 1) << "what the command changed before the error stays changed";
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: Bitmap image is not valid."));
}

TEST(RunGuardedCommand, CatchesEveryStandardException)
{
    FakePrompts prompts;
    // This exception is not the program's own Error, so a guard that caught Error alone would let
    // it escape.
    EXPECT_FALSE(runGuarded(prompts, [] { throw std::out_of_range("Index out of range"); }));
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: Index out of range."));
}

TEST(RunGuardedCommand, ReportsCompletionAndShowsNothingWhenNothingThrows)
{
    FakePrompts prompts;
    int runs = 0;
    EXPECT_TRUE(runGuarded(prompts, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST(PromptsEndRequest, MessagesAfterTheRequestAreNotShown)
{
    FakePrompts prompts;
    prompts.message("First.");
    EXPECT_FALSE(prompts.endRequested());
    prompts.requestEnd();
    prompts.message("Second.");
    EXPECT_TRUE(prompts.endRequested());
    // The request leaves its own "end" event, and "Second." leaves none.
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("message: First.", "end"));
}

} // namespace
} // namespace orvanta::test
