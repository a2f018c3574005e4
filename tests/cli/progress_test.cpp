#include "cli/batch.h"
#include "cli/progress.h"

#include <gtest/gtest.h>

namespace orvanta::cli {
namespace {

// Files done, files per second and the time left, with a bar where the
// line has room and the total is known.
TEST(ProgressLine, SaysFilesDoneRateAndTimeLeft)
{
    EXPECT_EQ(Progress::line(50, 200, 2.0, 80),
              "[##########------------------------------] 50/200 files  25 files/s  0:06 left");
    EXPECT_EQ(Progress::line(50, 200, 2.0, 40), "50/200 files  25 files/s  0:06 left");
    EXPECT_EQ(Progress::line(7, std::nullopt, 2.0, 80), "7 files  4 files/s");
    EXPECT_EQ(Progress::line(0, 10, 0.0, 30), "0/10 files  0 files/s");
    EXPECT_EQ(Progress::line(1, 100000, 1.0, 50), "1/100000 files  1 files/s  27:46:39 left");
}

// A line that filled the terminal would wrap and leave its first part on
// the screen at each redraw: it stops short of the last column.
TEST(ProgressLine, FitsANarrowTerminal)
{
    EXPECT_EQ(Progress::line(50, 200, 2.0, 20), "50/200 files  25 fi");
    EXPECT_EQ(Progress::line(7, std::nullopt, 2.0, 18), "7 files  4 files/");
    EXPECT_EQ(Progress::line(50, 200, 2.0, 1), "");
}

// The bar has its total from the start when the names are the arguments.
TEST(FileNames, KnowTheirTotalWhenTheyAreTheArguments)
{
    const std::atomic<int> running{0};
    EXPECT_EQ(FileNames({"a.bmp", "b.bmp", "c.bmp"}, -1, &running, false).total(), 3u);
    EXPECT_EQ(FileNames({"a.bmp", "-"}, -1, &running, false).total(), std::nullopt);
}

} // namespace
} // namespace orvanta::cli
