/*
 * Checks how a command's exceptions become error boxes and how a request to end silences later
 * messages. FakePrompts records what would be shown as a list of events, and each test compares
 * that list in full, so an extra, missing or reordered event fails it.
 */
#include "skin/prompts.h"
#include "skin_test_support.h"

namespace orvanta::test {
namespace {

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
    // The exception's text has no full stop; the one here is added on the way to the box.
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: Bitmap image is not valid."));
}

TEST(RunGuardedCommand, CatchesEveryStandardException)
{
    FakePrompts prompts;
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
    // The request is recorded as an event itself, so "end" stands where "Second." would otherwise
    // follow.
    prompts.requestEnd();
    prompts.message("Second.");
    EXPECT_TRUE(prompts.endRequested());
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("message: First.", "end"));
}

} // namespace
} // namespace orvanta::test
