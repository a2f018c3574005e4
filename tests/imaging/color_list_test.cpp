/*
 * Builds small bitmaps pixel by pixel and checks the text lists, colour counts, colour replacement
 * and text parsing made from them. Expected values are mostly written out by hand; the larger runs
 * compare with printf output or with a slow tally in a std::map. A picture is read column by
 * column for plain lists, while the counted lists go by frequency and then by colour value.
 * Parsing is tested as the inverse of listing, by feeding written entries back in.
 */
#include "imaging/color_list.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>

namespace orvanta::test {
namespace {

// Red sits in the low byte and blue in the high one, so Red is 255 as a number and Blue is
// 16711680. HTML text runs the other way, with red first.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

// Red at (0, 0), green at (0, 1), blue at (1, 0), white at (1, 1): listed
// column by column, so red, green, blue, white.
TBitmap fourColours()
{
    // At 24 bits a pixel the four values are stored exactly; a test that wants another format
    // converts the returned picture.
    TBitmap b(2, 2, PixelFormat::Bit24);
    b.SetPixels(0, 0, Red);
    b.SetPixels(0, 1, Green);
    b.SetPixels(1, 0, Blue);
    b.SetPixels(1, 1, White);
    return b;
}

using Lines = std::vector<std::string>;

// Copies the entries out by index, so a whole list compares in one expectation, order and length
// included, and a failure prints both sides.
Lines entries(const ColorList& list)
{
    Lines out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

TEST(ListColors, GivesEveryNotationColumnByColumn)
{
    // The second argument chooses the hex prefix: 0 writes "0x" and 1 writes "$". The other three
    // lists do not need it.
    const ColorLists microsoft = ListColors(fourColours(), 0);
    EXPECT_EQ(entries(microsoft.NumberList), (Lines{"255", "65280", "16711680", "16777215"}));
    EXPECT_EQ(entries(microsoft.HtmlList), (Lines{"#FF0000", "#00FF00", "#0000FF", "#FFFFFF"}));
    EXPECT_EQ(entries(microsoft.RgbList), (Lines{"255, 0, 0", "0, 255, 0", "0, 0, 255", "255, 255, 255"}));
    // Hex entries are the stored value in eight digits, so blue comes first: Blue is 0x00FF0000
    // here but #0000FF in the HTML list.
    EXPECT_EQ(entries(microsoft.HexList), (Lines{"0x000000FF", "0x0000FF00", "0x00FF0000", "0x00FFFFFF"}));
    EXPECT_EQ(entries(ListColors(fourColours(), 1).HexList),
              (Lines{"$000000FF", "$0000FF00", "$00FF0000", "$00FFFFFF"}));

    // With 2, which is neither hex style, the hex list is empty and the other three still hold one
    // entry per pixel.
    const ColorLists other = ListColors(fourColours(), 2);
    EXPECT_TRUE(other.HexList.empty());
    EXPECT_EQ(other.NumberList.size(), 4u);
    EXPECT_EQ(other.HtmlList.size(), 4u);
    EXPECT_EQ(other.RgbList.size(), 4u);
}

TEST(ListColors, KeepsRepeatsAndReadsEveryFormat)
{
    // The width of 3 at one byte a pixel is not a multiple of four. The colour has to come back
    // from the 8-bit palette exactly: 0, 51, 102 is 00, 33, 66 in hex.
    TBitmap b(3, 5, PixelFormat::Bit8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixels(x, y, RGB(0, 51, 102));
    const ColorLists lists = ListColors(b, 0);
    // Parentheses matter: Lines(15, text) is fifteen copies of the text, one per pixel, as repeats
    // are not merged.
    EXPECT_EQ(entries(lists.HtmlList), Lines(15, "#003366"));
    EXPECT_EQ(entries(lists.RgbList), Lines(15, "0, 51, 102"));
    // A default-constructed bitmap has no pixels and gives an empty list, not an error.
    EXPECT_TRUE(ListColors(TBitmap(), 0).NumberList.empty());
}

TEST(ListColors, WritesNumbersOfEveryLength)
{
    TBitmap b(1, 9, PixelFormat::Bit32);
    // The values stand on both sides of a change in length, such as 9 and 10 or 999 and 1000, and
    // end at 16777215, the largest 24-bit colour. In a picture one pixel wide, entry y is simply
    // row y.
    const TColor values[] = {0, 9, 10, 999, 1000, 99999, 100000, 9999999, 16777215};
    for (int y = 0; y < 9; ++y)
        b.SetPixels(0, y, values[y]);
    EXPECT_EQ(entries(ListColors(b, 0).NumberList),
              (Lines{"0", "9", "10", "999", "1000", "99999", "100000", "9999999", "16777215"}));
}

// Every notation against printf, on channels of every digit count and
// values of every length.
TEST(ListColors, WritesWhatPrintfWrites)
{
    std::vector<TColor> colors;
    // Seven values of v and four of w, with four colours for each pair, give 112 colours. The
    // channels have one, two and three decimal digits, and 171 (AB) and 42 (2A) bring in hex
    // letters.
    for (const int v : {0, 9, 10, 99, 100, 171, 255})
        for (const int w : {0, 7, 42, 255})
            colors.insert(colors.end(), {RGB(v, w, 0), RGB(w, 0, v), RGB(0, v, w), RGB(v, v, v)});
    // The fixed seed gives the same 200 colours on every run, so a failure can be repeated. The
    // mask keeps them within the 24 bits the picture stores.
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i)
        colors.push_back(random() & 0xFFFFFF);
    // One column with a row per colour makes entry i of each list belong to colors[i].
    TBitmap b(1, static_cast<int>(colors.size()), PixelFormat::Bit24);
    for (int y = 0; y < b.Height(); ++y)
        b.SetPixels(0, y, colors[static_cast<std::size_t>(y)]);

    const ColorLists lists = ListColors(b, 0);
    const ColorList dollar = ListColors(b, 1).HexList;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const TColor c = colors[i];
        const unsigned r = GetRValue(c), g = GetGValue(c), bl = GetBValue(c);
        // snprintf returns the length without the terminator, which becomes the length of the
        // string. A format added here must stay within 31 characters, since for longer text the
        // returned length would exceed the buffer; "255, 255, 255" takes 13.
        const auto printed = [](const char* format, auto... values) {
            char text[32];
            return std::string(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, format, values...)));
        };
        EXPECT_EQ(lists.HtmlList[i], printed("#%02X%02X%02X", r, g, bl));
        EXPECT_EQ(lists.RgbList[i], printed("%u, %u, %u", r, g, bl));
        EXPECT_EQ(lists.HexList[i], printed("0x%08X", c));
        EXPECT_EQ(dollar[i], printed("$%08X", c));
        EXPECT_EQ(lists.NumberList[i], printed("%u", c));
    }
}

TEST(ListColors, ListsAWidePictureColumnByColumnFromASnapshot)
{
    TBitmap b(3, 2, PixelFormat::Bit24);
    // The value of a pixel is x + 256 * y, so it tells its own position: column 0 gives 0 and 256,
    // column 1 gives 1 and 257. Listing by rows would start 0, 1, 2.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixels(x, y, RGB(x, y, 0));
    const ColorLists lists = ListColors(b, 0);
    // Changes the picture after listing. The first entry must stay "0"; a list that still read the
    // bitmap would now give "16777215".
    b.SetPixels(0, 0, White);
    EXPECT_EQ(entries(lists.NumberList), (Lines{"0", "256", "1", "257", "2", "258"}));
}

TEST(ColorList, GivesTheColourOfEveryEntry)
{
    const ColorLists lists = ListColors(fourColours(), 0);
    // color(i) must give the stored value whatever notation the list writes, so one expected
    // sequence serves all four lists.
    for (const ColorList* list : {&lists.HtmlList, &lists.RgbList, &lists.HexList, &lists.NumberList}) {
        std::vector<TColor> colours;
        for (std::size_t i = 0; i < list->size(); ++i)
            colours.push_back(list->color(i));
        EXPECT_EQ(colours, (std::vector<TColor>{Red, Green, Blue, White}));
    }
}

// A colour with its pixel count, as the tests compare them.
using Counts = std::vector<std::pair<TColor, std::uint32_t>>;

// Keeps the order CountColors returned, so comparing the result checks the sorting as well as the
// counts.
Counts countsOf(const TBitmap& b)
{
    Counts out;
    for (const ColorCount& c : CountColors(b))
        out.emplace_back(c.color, c.count);
    return out;
}

// Counted by hand, pixel by pixel, in the order the list promises: the most
// frequent first, equal counts in ascending colour value.
Counts expectedCounts(const TBitmap& b)
{
    // The map iterates in ascending colour value, which already settles the order of ties.
    std::map<TColor, std::uint32_t> tally;
    for (const TColor c : colorsOf(b))
        ++tally[c];
    Counts out(tally.begin(), tally.end());
    // The sort must be stable to keep that order among equal counts: Red 1, Green 2, Blue 1
    // becomes Green, Red, Blue, where a plain sort might swap Red and Blue.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& z) { return a.second > z.second; });
    return out;
}

// The order of the list, picture by picture: pixels given row by row from
// the top.
TEST(CountColors, ListsEachColourOnceMostFrequentFirstThenByValue)
{
    struct Case {
        const char* name;
        int width;
        std::vector<TColor> pixels;
        Counts expected;
    };
    // The two 12-bit cases need the whole value compared: 0x001000 and 0x000000 agree in their low
    // 12 bits, 0x000FFF and 0x000001 in the bits above.
    for (const Case& c : {
             Case{"no pixels", 0, {}, {}},
             Case{"one pixel", 1, {Green}, {{Green, 1}}},
             Case{"most frequent first, not first met",
                  3,
                  {Blue, Red, Red, Green, Red, Green},
                  {{Red, 3}, {Green, 2}, {Blue, 1}}},
             Case{"ties by value, not first met",
                  2,
                  {White, Blue, Green, Red},
                  {{Red, 1}, {Green, 1}, {Blue, 1}, {White, 1}}},
             Case{"colours apart only above the low 12 bits",
                  2,
                  {0x001000, 0x000000, 0x001000, 0xFFF000},
                  {{0x001000, 2}, {0x000000, 1}, {0xFFF000, 1}}},
             Case{"colours apart only in the low 12 bits",
                  2,
                  {0x000FFF, 0x000001, 0x000FFF, 0x000001},
                  {{0x000001, 2}, {0x000FFF, 2}}},
         }) {
        // The height follows from the pixel count, 6 pixels at width 3 being 2 rows, so a case
        // must fill its last row. Width 0 is handled apart to avoid dividing by zero.
        TBitmap b(c.width, c.width == 0 ? 0 : static_cast<int>(c.pixels.size()) / c.width, PixelFormat::Bit24);
        for (std::size_t i = 0; i < c.pixels.size(); ++i)
            b.SetPixels(static_cast<int>(i) % c.width, static_cast<int>(i) / c.width, c.pixels[i]);
        EXPECT_EQ(countsOf(b), c.expected) << c.name;
    }
}

TEST(CountColors, CountsColoursNotPaletteEntries)
{
    // Entries 0 and 2 hold the same colour: their pixels are one colour.
    TBitmap b(3, 1, PixelFormat::Bit8);
    const TColor palette[] = {Red, Blue, Red};
    b.setPalette(palette);
    // Writes palette indexes straight into the row, because SetPixels takes a colour and could not
    // tell entry 0 from entry 2. Counting by index would give three entries of one pixel each.
    std::uint8_t* row = b.scanLine(0);
    row[0] = 0, row[1] = 1, row[2] = 2;
    EXPECT_EQ(countsOf(b), (Counts{{Red, 2}, {Blue, 1}}));
}

// Every format and odd sizes, and counts that take more than one digit of
// the sort: a few colours in bands of very different widths.
struct CountCase {
    PixelFormat format;
    int width, height;
    bool banded; // bands of 1, 2, 4, ... columns; otherwise varied colours
};

// GoogleTest finds this by its name and argument type. The text also becomes the test's name
// below, so it must be unique for each case and hold only letters, digits and underscores.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << formatName(c.format) << "_" << c.width << "x" << c.height << (c.banded ? "_banded" : "");
}

class CountColorsCase : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountColorsCase, AgreesWithAPixelByPixelCount)
{
    const CountCase& c = GetParam();
    TBitmap b = makePicture(c.width, c.height, c.format);
    // The band number is the bit width of x + 1: column 0 is band 1, columns 1 and 2 band 2,
    // columns 3 to 6 band 3. At width 300 there are nine bands, so red reaches 180 and fits its
    // byte. With 40 rows the counts run from 40 to 5,120.
    if (c.banded)
        for (int x = 0; x < c.width; ++x)
            for (int y = 0; y < c.height; ++y)
                b.SetPixels(x, y, RGB(std::bit_width(static_cast<unsigned>(x + 1)) * 20, 0, 200));
    // Both sides read the pixels as stored, so a format that cannot hold a colour exactly does not
    // upset the comparison.
    EXPECT_EQ(countsOf(b), expectedCounts(b));
}

std::vector<CountCase> countCases()
{
    std::vector<CountCase> cases;
    for (const PixelFormat f : AllFormats) {
        // Covers an empty picture, a single pixel and odd sizes. Spelling out the first std::pair
        // gives the remaining braces their type.
        for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {3, 7}, {61, 37}})
            cases.push_back({f, w, h, false});
        cases.push_back({f, 300, 40, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, CountColorsCase, ::testing::ValuesIn(countCases()),
                         [](const auto& p) { return ::testing::PrintToString(p.param); });

TEST(CountColors, ListsAPictureOfAllDistinctColoursByValue)
{
    // 256 x 256 pixels, each its own colour, in no order.
    TBitmap b(256, 256, PixelFormat::Bit24);
    // x << 8 | y takes each value from 0 to 65535 once. Multiplying by an odd number and keeping
    // 24 bits maps different inputs to different results, so no colour repeats while the order is
    // scattered.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            b.SetPixels(x, y, static_cast<TColor>((x << 8 | y) * 0x9E3779u) & 0xFFFFFF);
    const std::vector<ColorCount> counts = CountColors(b);
    ASSERT_EQ(counts.size(), 65536u);
    EXPECT_TRUE(std::all_of(counts.begin(), counts.end(), [](const ColorCount& c) { return c.count == 1; }));
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end(),
                               [](const ColorCount& a, const ColorCount& z) { return a.color < z.color; }));
}

TEST(ListDistinctColors, WritesTheHtmlFormAndTheCountWithThousandsSeparated)
{
    struct Case {
        TColor color;
        std::uint32_t count;
        const char* entry;
    };
    // Commas are tested where they first appear (999 and 1,000) and where a second one is needed.
    // 0x102030 becomes #302010 because HTML puts the low byte, red, first.
    const Case cases[] = {
        {RGB(0xA0, 0x52, 0x2D), 1204, "#A0522D  1,204 px"},
        {Red, 1, "#FF0000  1 px"},
        {Blue, 999, "#0000FF  999 px"},
        {Green, 1000, "#00FF00  1,000 px"},
        {White, 65536, "#FFFFFF  65,536 px"},
        {0x000000, 100000, "#000000  100,000 px"},
        {0x102030, 1000000, "#302010  1,000,000 px"},
        {0x000001, MaxBitmapPixels, "#010000  67,108,864 px"},
    };
    // Builds the list straight from made-up counts, so a count of 67,108,864 needs no picture of
    // that size. The counts are not in descending order, and the list must keep them as given.
    auto counts = std::make_shared<std::vector<ColorCount>>();
    for (const Case& c : cases)
        counts->push_back({c.color, c.count});
    const ColorList list(counts);
    // Stops the test on a mismatch, since the loop uses the list's size to index cases.
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i], cases[i].entry);
        EXPECT_EQ(list.color(i), cases[i].color) << cases[i].entry;
    }
}

TEST(ListDistinctColors, ListsWhatCountColorsCounts)
{
    TBitmap b(3, 2, PixelFormat::Bit32);
    const TColor pixels[] = {Blue, Red, White, Blue, Red, Blue}; // row by row
    for (int i = 0; i < 6; ++i)
        b.SetPixels(i % 3, i / 3, pixels[i]);
    const ColorList list = ListDistinctColors(b);
    EXPECT_EQ(entries(list), (Lines{"#0000FF  3 px", "#FF0000  2 px", "#FFFFFF  1 px"}));
    // The colours must follow the sorted entries, not the pixels. The extra parentheses keep the
    // commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<TColor>{list.color(0), list.color(1), list.color(2)}),
              (std::vector<TColor>{Blue, Red, White}));
    EXPECT_TRUE(ListDistinctColors(TBitmap()).empty());
}

// colorList makes one notation at a time; its entries must equal those of the functions that build
// the same list, with the dollar form taken from a call with 1.
TEST(ColorListInANotation, MatchesListColorsAndListDistinctColors)
{
    const TBitmap b = fourColours();
    const ColorLists lists = ListColors(b, 0);
    EXPECT_EQ(entries(colorList(b, ColorNotation::Html)), entries(lists.HtmlList));
    EXPECT_EQ(entries(colorList(b, ColorNotation::Rgb)), entries(lists.RgbList));
    EXPECT_EQ(entries(colorList(b, ColorNotation::HexPrefix)), entries(lists.HexList));
    EXPECT_EQ(entries(colorList(b, ColorNotation::HexDollar)), entries(ListColors(b, 1).HexList));
    EXPECT_EQ(entries(colorList(b, ColorNotation::Number)), entries(lists.NumberList));
    EXPECT_EQ(entries(colorList(b, ColorNotation::Counted)), entries(ListDistinctColors(b)));
}

TEST(ReplaceColor, ChangesExactMatchesOnly)
{
    struct Case {
        const char* name;
        TColor oldColor, newColor;
        std::vector<TColor> expected; // top row first
    };
    // One step away from Red in a single channel: a match with any tolerance would turn the red
    // pixel black.
    const TColor nearRed = RGB(254, 0, 0);
    for (const Case& c : {
             Case{"red to black", Red, 0x000000, {0x000000, Blue, Green, White}},
             Case{"a colour by itself", Red, Red, {Red, Blue, Green, White}},
             Case{"a colour no pixel has", nearRed, 0x000000, {Red, Blue, Green, White}},
             Case{"black by black", 0x000000, 0x000000, {Red, Blue, Green, White}},
             Case{"the invalid colour", InvalidColor, 0x000000, {Red, Blue, Green, White}},
         }) {
        // The four colours have channels of 0 or 255 only and must survive conversion to each
        // format, or the exact match would fail before replacement is tested.
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32, PixelFormat::Bit16, PixelFormat::Bit8}) {
            // A fresh picture for each run, because ReplaceColor changes the bitmap it is given
            // and returns a reference to that same object.
            TBitmap b = fourColours();
            b.SetPixelFormat(f);
            TBitmap& result = ReplaceColor(b, c.oldColor, c.newColor);
            EXPECT_EQ(&result, &b);
            EXPECT_EQ(colorsOf(b), c.expected) << c.name << " in " << formatName(f);
        }
    }
}

// Every form a list writes reads back as its colour; anything else, or a
// value no colour has, is none.
TEST(ParseColor, ReadsEveryFormAListWrites)
{
    // Round trip: each written entry must parse back to the colour its own list reports, in both
    // hex styles.
    const TBitmap picture = makePicture(7, 5, PixelFormat::Bit24, 3);
    const ColorLists lists = ListColors(picture, 0);
    const ColorLists borland = ListColors(picture, 1);
    for (const ColorList* list : {&lists.HtmlList, &lists.RgbList, &lists.HexList, &lists.NumberList, &borland.HexList})
        for (std::size_t i = 0; i < list->size(); ++i)
            EXPECT_EQ(parseColor((*list)[i]), list->color(i)) << (*list)[i];

    // "#" takes exactly six digits, red first, while "0x" and "$" read the stored value, so
    // #A0522D and 0x002D52A0 are the same colour. Length counts as well as value: 0x0000000FF has
    // nine digits and is refused though it equals 255. Spaces around the numbers of a triple are
    // accepted, signs and empty parts are not.
    const std::pair<const char*, std::optional<TColor>> cases[] = {
        {"#A0522D", RGB(0xA0, 0x52, 0x2D)},
        {"#a0522d", RGB(0xA0, 0x52, 0x2D)},
        {"0x002D52A0", RGB(0xA0, 0x52, 0x2D)},
        {"0X2d52a0", RGB(0xA0, 0x52, 0x2D)},
        {"$00FF0000", RGB(0, 0, 255)},
        {"160,82,45", RGB(160, 82, 45)},
        {" 160 , 82,45 ", RGB(160, 82, 45)},
        {"0", 0},
        {"16777215", 0xFFFFFF},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#A0522", std::nullopt},
        {"#A0522D0", std::nullopt},
        {"#-0522D", std::nullopt},
        {"#GG0000", std::nullopt},
        {"0x", std::nullopt},
        {"0x01000000", std::nullopt},
        {"0x0000000FF", std::nullopt},
        {"16777216", std::nullopt},
        {"-1", std::nullopt},
        {"256,0,0", std::nullopt},
        {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"1,,3", std::nullopt},
        {"1,2,3,", std::nullopt},
        {"+1,2,3", std::nullopt},
        {"red", std::nullopt},
        {"12 34", std::nullopt},
    };
    // The quotes in the message make empty text and outer spaces visible in a failure.
    for (const auto& [text, color] : cases)
        EXPECT_EQ(parseColor(text), color) << '"' << text << '"';
}

} // namespace
} // namespace orvanta::test
