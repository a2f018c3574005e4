/*
 * Checks the table of skin regions, the size rule built on it and the names of the parts. The
 * expected values come from regionCases(), a list kept apart from the table under test. A separate
 * pixel map of the whole skin then shows how the rectangles fit together, which a check of single
 * entries could not.
 */
#include "skin/layout.h"
#include "skin_test_support.h"

#include <array>
#include <map>
#include <sstream>

namespace orvanta::test {
namespace {

class SkinRegionTable : public ::testing::TestWithParam<RegionCase> {};

TEST_P(SkinRegionTable, HasThePartsRectangleAndTexts)
{
    const RegionCase& c = GetParam();
    const BodyPartRegion& r = regionOf(c.part);
    // Comparing arrays shows all four numbers at once when one is wrong. The extra parentheses
    // keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array{r.left, r.top, r.width, r.height}), (std::array{c.left, c.top, c.width, c.height}));
    EXPECT_EQ(r.caption, c.caption);
    // The folder name is the same text as the caption, so a change to one needs the other.
    EXPECT_EQ(r.folder, c.caption);
    EXPECT_EQ(r.identName, c.name);
    EXPECT_EQ(r.openTitle, c.openTitle);
    EXPECT_EQ(r.saveTitle, c.saveTitle);
}

INSTANTIATE_TEST_SUITE_P(EveryPart, SkinRegionTable, ::testing::ValuesIn(regionCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Order counts here, not just content; a missing, doubled or moved part fails.
TEST(SkinLayout, ListsEveryPartOnceInMenuOrder)
{
    std::vector<BodyPart> expected;
    for (const RegionCase& c : regionCases())
        expected.push_back(c.part);
    EXPECT_THAT(AllBodyParts, ::testing::ElementsAreArray(expected));
}

// Which parts cover each pixel: bit n for the n-th part of AllBodyParts.
using CoverageMap = std::array<std::array<unsigned, SkinSize>, SkinSize>; // [y][x]

// Finds the bit by the part's place in the list, so the third part gives 1 << 2 = 4. A part that
// is not listed gives 0.
unsigned bitOf(BodyPart part)
{
    for (std::size_t n = 0; n < AllBodyParts.size(); ++n)
        if (AllBodyParts[n] == part)
            return 1u << n;
    return 0;
}

// Both ends of each range are included, so 128 to 191 is 64 pixels wide.
bool inside(int x, int y, int x0, int x1, int y0, int y1)
{
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

TEST(SkinLayout, RegionsTileTheSkinWithOneOverlapAndFourGaps)
{
    // The rectangles below are written out in pixels for this size and would mean nothing for
    // another.
    static_assert(SkinSize == 256);
    // The braces set each mask to 0, which stands for no part.
    CoverageMap cover{};
    for (std::size_t n = 0; n < AllBodyParts.size(); ++n) {
        const BodyPartRegion& r = regionOf(AllBodyParts[n]);
        // Must stop the test rather than just note the failure: the loops below index cover with
        // these numbers and would run outside the array.
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 && r.left + r.width <= SkinSize &&
                    r.top + r.height <= SkinSize)
            << r.caption << " leaves the skin";
        for (int y = r.top; y < r.top + r.height; ++y)
            for (int x = r.left; x < r.left + r.width; ++x)
                cover[y][x] |= 1u << n;
    }

    const unsigned faceAndShirt = bitOf(BodyPart::Face) | bitOf(BodyPart::Shirt);
    std::ostringstream wrong;
    int wrongCount = 0;
    for (int y = 0; y < SkinSize; ++y)
        for (int x = 0; x < SkinSize; ++x) {
            const unsigned mask = cover[y][x];
            // The Face covers rows 0 to 184 from column 128, and the Shirt shares rows 128 to 184
            // of it up to column 191.
            const bool overlap = inside(x, y, 128, 191, 128, 184);
            const bool gap = inside(x, y, 0, 55, 72, 83) || inside(x, y, 0, 127, 84, 84) ||
                             inside(x, y, 84, 127, 85, 127) || inside(x, y, 192, 255, 185, 255);
            bool right;
            // In the last branch, mask & (mask - 1) clears the lowest set bit: 4 & 3 is 0, so one
            // part covers the pixel, but 6 & 5 is 4, so two do.
            if (overlap)
                right = mask == faceAndShirt;
            else if (gap)
                right = mask == 0;
            else
                right = mask != 0 && (mask & (mask - 1)) == 0; // exactly one part
            // Counts each wrong pixel but lists only the first ten, so one shifted region does not
            // flood the output.
            if (!right && ++wrongCount <= 10)
                wrong << " (" << x << "," << y << ") parts mask " << mask << ";";
        }
    EXPECT_EQ(wrongCount, 0) << "first wrong pixels:" << wrong.str();
}

struct SizeCase {
    const char* name;
    BodyPart part;
    int width;
    int height;
    std::string message; // "" when the picture fits
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegionSizeCheck : public ::testing::TestWithParam<SizeCase> {};

// An accepted picture gives an empty message, so one comparison covers both outcomes.
TEST_P(RegionSizeCheck, RefusesAPictureLargerThanTheRegion)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(errorOf([&] { checkRegionSize(regionOf(c.part), c.width, c.height); }), c.message);
}

// The cases sit on the limit or just past it. Width and height are judged separately, so 39 x 1 is
// refused for a 38 x 33 region although it has far fewer pixels; when both are too large, one
// message names both.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionSizeCheck,
    ::testing::Values(
        SizeCase{"HandExact", BodyPart::Hand, 38, 33, ""}, SizeCase{"HandSmaller", BodyPart::Hand, 1, 1, ""},
        SizeCase{"HandWider", BodyPart::Hand, 39, 33, "Hand's width is too big. Width must be 38."},
        SizeCase{"HandWiderButLower", BodyPart::Hand, 39, 1, "Hand's width is too big. Width must be 38."},
        SizeCase{"HandHigher", BodyPart::Hand, 38, 34, "Hand's height is too big. Height must be 33."},
        SizeCase{"HandHigherButNarrower", BodyPart::Hand, 1, 34, "Hand's height is too big. Height must be 33."},
        SizeCase{"HandBoth", BodyPart::Hand, 39, 34, "Hand image is too big. Image must be 38 x 33."},
        SizeCase{"PantsWider", BodyPart::Pants, 85, 171, "Pants's width is too big. Width must be 84."},
        SizeCase{"PantsHigher", BodyPart::Pants, 84, 172, "Pants's height is too big. Height must be 171."},
        SizeCase{"FootSolbWider", BodyPart::FootSolb, 27, 10, "Foot Solb's width is too big. Width must be 26."},
        SizeCase{"FaceBoth", BodyPart::Face, 256, 256, "Face image is too big. Image must be 128 x 185."}),
    [](const auto& p) { return std::string(p.param.name); });

// Every spelling a command line may use names its part; the key is the one
// word the part is listed by.
TEST(BodyPartNames, NameEachPartInAnySpellingOfItsCaption)
{
    // A part added to regionCases() needs a key here too, since at() throws for one that is
    // missing.
    const std::map<BodyPart, std::string> keys{
        {BodyPart::Face, "face"},
        {BodyPart::Shirt, "shirt"},
        {BodyPart::FootSolb, "foot-solb"},
        {BodyPart::FootUpper, "foot-upper"},
        {BodyPart::Hand, "hand"},
        {BodyPart::LeftForeArm, "left-fore-arm"},
        {BodyPart::RightForeArm, "right-fore-arm"},
        {BodyPart::Pants, "pants"},
    };
    for (const RegionCase& c : regionCases()) {
        EXPECT_EQ(bodyPartKey(c.part), keys.at(c.part));
        EXPECT_EQ(bodyPartNamed(c.caption), c.part) << c.caption;
        EXPECT_EQ(bodyPartNamed(c.name), c.part) << c.name;
        EXPECT_EQ(bodyPartNamed(keys.at(c.part)), c.part);
    }
    // Case does not matter, and words may be joined by a space, a hyphen, an underscore or
    // nothing, even mixed in one name.
    EXPECT_EQ(bodyPartNamed("FOOT UPPER"), BodyPart::FootUpper);
    EXPECT_EQ(bodyPartNamed("left_fore-arm"), BodyPart::LeftForeArm);
    EXPECT_EQ(bodyPartNamed("RightForeArm"), BodyPart::RightForeArm);
    // Near misses must not match: the start or end of a name, extra letters, or a word cut short.
    for (const char* unknown : {"", "all", "arm", "foot", "faces", "left fore", "f ace x", "Façe"})
        EXPECT_EQ(bodyPartNamed(unknown), std::nullopt) << unknown;
}

} // namespace
} // namespace orvanta::test
