#include "skin/skin_file.h"
#include "skin_test_support.h"

namespace orvanta::test {
namespace {

struct SkinSizeCase {
    const char* name;
    int width;
    int height;
    std::string message; // "" when the size is right
};

void PrintTo(const SkinSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinSizeCheck : public ::testing::TestWithParam<SkinSizeCase> {};

TEST_P(SkinSizeCheck, GivesTheFirstMessageThatApplies)
{
    const SkinSizeCase& c = GetParam();
    EXPECT_EQ(errorOf([&] { checkSkinSize(c.width, c.height); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinSizeCheck,
    ::testing::Values(SkinSizeCase{"Exact", 256, 256, ""},
                      SkinSizeCase{"Narrow", 255, 256, "Width is too small. Width must be 256."},
                      SkinSizeCase{"Low", 256, 255, "Height is too small. Height must be 256."},
                      SkinSizeCase{"Small", 100, 100, "Image is too small. Image must be 256 x 256."},
                      SkinSizeCase{"Wide", 257, 256, "Width is too big. Width must be 256."},
                      SkinSizeCase{"High", 256, 300, "Height is too big. Height must be 256."},
                      SkinSizeCase{"Big", 300, 300, "Image is too big. Image must be 256 x 256."},
                      SkinSizeCase{"NarrowAndHigh", 100, 300, "Width is too small. Width must be 256."},
                      SkinSizeCase{"WideAndLow", 300, 100, "Height is too small. Height must be 256."}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orvanta::test
