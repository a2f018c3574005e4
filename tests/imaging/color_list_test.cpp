#include "imaging/color_list.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

namespace orvanta::test {
namespace {

constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

// Red at (0, 0), green at (0, 1), blue at (1, 0), white at (1, 1): listed
// column by column, so red, green, blue, white.
TBitmap fourColours()
{
    TBitmap b(2, 2, PixelFormat::Bit24);
    b.SetPixels(0, 0, Red);
    b.SetPixels(0, 1, Green);
    b.SetPixels(1, 0, Blue);
    b.SetPixels(1, 1, White);
    return b;
}

using Lines = std::vector<std::string>;

Lines entries(const ColorList& list)
{
    Lines out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

TEST(ListColors, GivesEveryNotationColumnByColumn)
{
    const ColorLists microsoft = ListColors(fourColours(), 0);
    EXPECT_EQ(entries(microsoft.NumberList), (Lines{"255", "65280", "16711680", "16777215"}));
    EXPECT_EQ(entries(microsoft.HtmlList), (Lines{"#FF0000", "#00FF00", "#0000FF", "#FFFFFF"}));
    EXPECT_EQ(entries(microsoft.RgbList), (Lines{"255, 0, 0", "0, 255, 0", "0, 0, 255", "255, 255, 255"}));
    EXPECT_EQ(entries(microsoft.HexList), (Lines{"0x000000FF", "0x0000FF00", "0x00FF0000", "0x00FFFFFF"}));
    EXPECT_EQ(entries(ListColors(fourColours(), 1).HexList),
              (Lines{"$000000FF", "$0000FF00", "$00FF0000", "$00FFFFFF"}));

    const ColorLists other = ListColors(fourColours(), 2);
    EXPECT_TRUE(other.HexList.empty());
    EXPECT_EQ(other.NumberList.size(), 4u);
    EXPECT_EQ(other.HtmlList.size(), 4u);
    EXPECT_EQ(other.RgbList.size(), 4u);
}

TEST(ListColors, KeepsRepeatsAndReadsEveryFormat)
{
    TBitmap b(3, 5, PixelFormat::Bit8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixels(x, y, RGB(0, 51, 102));
    const ColorLists lists = ListColors(b, 0);
    EXPECT_EQ(entries(lists.HtmlList), Lines(15, "#003366"));
    EXPECT_EQ(entries(lists.RgbList), Lines(15, "0, 51, 102"));
    EXPECT_TRUE(ListColors(TBitmap(), 0).NumberList.empty());
}

TEST(ListColors, WritesNumbersOfEveryLength)
{
    TBitmap b(1, 9, PixelFormat::Bit32);
    const TColor values[] = {0, 9, 10, 999, 1000, 99999, 100000, 9999999, 16777215};
    for (int y = 0; y < 9; ++y)
        b.SetPixels(0, y, values[y]);
    EXPECT_EQ(entries(ListColors(b, 0).NumberList),
              (Lines{"0", "9", "10", "999", "1000", "99999", "100000", "9999999", "16777215"}));
}

TEST(ListColors, ListsAWidePictureColumnByColumnFromASnapshot)
{
    TBitmap b(3, 2, PixelFormat::Bit24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            b.SetPixels(x, y, RGB(x, y, 0));
    const ColorLists lists = ListColors(b, 0);
    b.SetPixels(0, 0, White);
    EXPECT_EQ(entries(lists.NumberList), (Lines{"0", "256", "1", "257", "2", "258"}));
}

TEST(ReplaceColor, ChangesExactMatchesOnly)
{
    struct Case {
        const char* name;
        TColor oldColor, newColor;
        std::vector<TColor> expected; // top row first
    };
    const TColor nearRed = RGB(254, 0, 0);
    for (const Case& c : {
             Case{"red to black", Red, 0x000000, {0x000000, Blue, Green, White}},
             Case{"a colour by itself", Red, Red, {Red, Blue, Green, White}},
             Case{"a colour no pixel has", nearRed, 0x000000, {Red, Blue, Green, White}},
             Case{"black by black", 0x000000, 0x000000, {Red, Blue, Green, White}},
             Case{"the invalid colour", InvalidColor, 0x000000, {Red, Blue, Green, White}},
         }) {
        for (PixelFormat f : {PixelFormat::Bit24, PixelFormat::Bit32, PixelFormat::Bit16, PixelFormat::Bit8}) {
            TBitmap b = fourColours();
            b.SetPixelFormat(f);
            TBitmap& result = ReplaceColor(b, c.oldColor, c.newColor);
            EXPECT_EQ(&result, &b);
            EXPECT_EQ(colorsOf(b), c.expected) << c.name << " in " << formatName(f);
        }
    }
}

} // namespace
} // namespace orvanta::test
