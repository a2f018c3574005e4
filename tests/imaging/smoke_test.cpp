/*
 * Checks that a new 24-bit bitmap reads 0 at its corner.
 */
#include "imaging/bitmap.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds)
{
    orvanta::TBitmap b(2, 2, orvanta::PixelFormat::Bit24);
    EXPECT_EQ(b.Pixels(0, 0), 0u);
}
