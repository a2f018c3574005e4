/*
 * Checks the colour filters against reference rules written out here, on one-pixel pictures, small
 * pictures in each tested format, and pictures that hold all 24-bit colours once. For a small
 * picture, expectedColor turns a rule on one colour into what the format can show, and the
 * filter's output is compared with it pixel by pixel. The hue and saturation tests form a chain:
 * changeHsl is checked against hand-worked colours and a plain version in doubles, then serves as
 * the reference for HueSaturation on whole pictures. The tests share no state, so they can run in
 * any order.
 */
#include "imaging/color_list.h"
#include "imaging/filters.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>

namespace orvanta::test {
namespace {

TBitmap onePixel(TColor c)
{
    TBitmap b(1, 1, PixelFormat::Bit24);
    b.SetPixels(0, 0, c);
    return b;
}

// Inverting is 255 - v per channel: 0x12, 0x34 and 0x56 become 0xED, 0xCB and 0xA9.
TEST(Negative, InvertsEveryChannel)
{
    EXPECT_EQ(Negative(onePixel(0x000000)).Pixels(0, 0), 0xFFFFFFu);
    EXPECT_EQ(Negative(onePixel(0x123456)).Pixels(0, 0), 0xEDCBA9u);
}

TEST(GrayScale, UsesTheRoundedLuma)
{
    struct Case {
        TColor in;
        int level;
    };
    // Green tells rounding from truncation: 587 * 255 = 149685, which rounds to 150 but truncates
    // to 149. RGB(200, 100, 50) gives 59800 + 58700 + 5700 = 124200, hence 124.
    for (const Case& c : {Case{RGB(255, 0, 0), 76}, Case{RGB(0, 255, 0), 150}, Case{RGB(0, 0, 255), 29},
                          Case{RGB(200, 100, 50), 124}, Case{RGB(77, 77, 77), 77}, Case{RGB(255, 255, 255), 255}})
        EXPECT_EQ(GrayScale(onePixel(c.in)).Pixels(0, 0), RGB(c.level, c.level, c.level)) << std::hex << c.in;
}

TEST(GrayScale, MatchesTheRoundedLumaForEveryColour)
{
    for (PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit32}) {
        // 4096 x 4096 is 2^24 pixels, so y * 4096 + x runs through each value from 0 to 0xFFFFFF
        // exactly once.
        TBitmap all(4096, 4096, format);
        std::vector<TColor> row(4096);
        for (int y = 0; y < 4096; ++y) {
            for (int x = 0; x < 4096; ++x)
                row[x] = static_cast<TColor>(y * 4096 + x);
            all.writeRow(y, 0, 4096, row.data());
        }
        const TBitmap gray = GrayScale(all);
        // Mismatches are counted and checked once per format, since an expectation per pixel could
        // print millions of failures.
        int wrong = 0;
        for (int y = 0; y < 4096; ++y) {
            // The buffer that held the source row now receives the result, so the source colour
            // has to be worked out again from x and y.
            gray.readRow(y, 0, 4096, row.data());
            for (int x = 0; x < 4096; ++x) {
                const TColor c = static_cast<TColor>(y * 4096 + x);
                // The weights add up to 1000 and the 500 rounds to nearest, so a gray maps to
                // itself: (1000 * 77 + 500) / 1000 = 77.
                const int level = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000;
                wrong += row[x] != RGB(level, level, level);
            }
        }
        EXPECT_EQ(wrong, 0) << formatName(format);
    }
}

TEST(OffsetColors, SaturatesEachChannel)
{
    struct Case {
        TColor in;
        int r, g, b;
        TColor out;
    };
    // The last case puts offsets at the ends of int, where a plain int sum such as 10 + INT_MAX
    // would overflow; the result must still saturate.
    for (const Case& c : {
             Case{RGB(200, 0, 0), 100, 0, 0, RGB(255, 0, 0)},
             Case{RGB(0, 0, 10), 0, 0, -50, RGB(0, 0, 0)},
             Case{RGB(1, 128, 254), 255, 255, 255, RGB(255, 255, 255)},
             Case{RGB(1, 128, 254), -255, -255, -255, RGB(0, 0, 0)},
             Case{RGB(10, 20, 30), 5, -5, 0, RGB(15, 15, 30)},
             Case{RGB(10, 20, 30), INT_MAX, INT_MIN, 0, RGB(255, 0, 30)},
         })
        EXPECT_EQ(OffsetColors(onePixel(c.in), c.r, c.g, c.b, PixelFormat::Bit24).Pixels(0, 0), c.out)
            << std::hex << c.in << std::dec << " " << c.r << "," << c.g << "," << c.b;
}

TEST(OffsetColors, NoOffsetCopiesThePicture)
{
    const TBitmap src = makePicture(13, 5, PixelFormat::Bit24);
    EXPECT_EQ(OffsetColors(src, 0, 0, 0, PixelFormat::Bit24), src);
}

TEST(ShiftColors, GivesA24BitShiftUnlessAllOffsetsAreZero)
{
    const TBitmap src = makePicture(3, 7, PixelFormat::Bit8);
    // With no offset the 8-bit picture must come back as it was, format included; a single offset
    // of -1 is enough to make the result 24-bit.
    EXPECT_EQ(shiftColors(src, 0, 0, 0), src);
    EXPECT_EQ(shiftColors(src, 0, -1, 0), OffsetColors(src, 0, -1, 0, PixelFormat::Bit24));
}

TEST(Filters, EmptyPicturesStayEmpty)
{
    const TBitmap empty;
    for (const TBitmap& out : {GrayScale(empty), Negative(empty), OffsetColors(empty, 1, 2, 3, PixelFormat::Bit24)}) {
        EXPECT_EQ(out.Width(), 0);
        EXPECT_EQ(out.Height(), 0);
    }
}

// The colour each pixel must end with: exactly f(c) where the format's
// palette follows the filter, else the nearest colour the format holds.
TColor expectedColor(PixelFormat format, TColor c, const std::function<TColor(TColor)>& f)
{
    return isPaletteFormat(format) ? f(c) : stored(format, f(c));
}

class FiltersInEveryFormat : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(FiltersInEveryFormat, FiltersKeepSizeAndFormatAndChangeEachPixelByItself)
{
    const PixelFormat format = GetParam();
    const auto gray = [](TColor c) {
        const int g = (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c) + 500) / 1000;
        return RGB(g, g, g);
    };
    const auto negative = [](TColor c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); };

    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{64, 3}}) {
        const TBitmap src = makePicture(w, h, format);
        const TBitmap grayed = GrayScale(src), negated = Negative(src);
        for (const TBitmap* out : {&grayed, &negated}) {
            EXPECT_EQ(out->PixelFormat(), format);
            // The sizes are asserted, not just expected, because the loops below read pixels up to
            // w and h.
            ASSERT_EQ(out->Width(), w);
            ASSERT_EQ(out->Height(), h);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The rule starts from the colour as the source picture stores it, which a coarse
                // format may already have changed from the one written.
                EXPECT_EQ(grayed.Pixels(x, y), expectedColor(format, src.Pixels(x, y), gray));
                EXPECT_EQ(negated.Pixels(x, y), expectedColor(format, src.Pixels(x, y), negative));
            }
        // 255 - (255 - v) = v, so a second pass must restore each colour, with nothing lost when
        // the first result was stored.
        EXPECT_EQ(colorsOf(Negative(negated)), colorsOf(src)) << "negative twice is the identity";
    }
}

TEST_P(FiltersInEveryFormat, OffsetColorsConvertsFirstThenShifts)
{
    for (PixelFormat target : AllFormats) {
        SCOPED_TRACE(formatName(target));
        const TBitmap src = makePicture(5, 3, GetParam());
        const TBitmap out = OffsetColors(src, 40, -70, 0, target);
        // The reference is converted on its own first, because the order matters: a colour rounded
        // to the target and then shifted can differ from one shifted and then rounded.
        TBitmap converted = src;
        converted.SetPixelFormat(target);
        // One bound per channel is enough, as +40 can only pass 255 and -70 can only pass 0: 230
        // becomes 255 and 50 becomes 0.
        const auto shift = [](TColor c) {
            return RGB(std::min(GetRValue(c) + 40, 255), std::max(GetGValue(c) - 70, 0), GetBValue(c));
        };
        EXPECT_EQ(out.PixelFormat(), target);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(out.Pixels(x, y), expectedColor(target, converted.Pixels(x, y), shift));
        // This relies on makePicture giving the same picture each time for the same arguments.
        EXPECT_EQ(src, makePicture(5, 3, GetParam())) << "the source changed";
    }
}

TEST_P(FiltersInEveryFormat, HueSaturationChangesEachPixelByTheRule)
{
    const PixelFormat format = GetParam();
    // The values are the hue in degrees, saturation and lightness in percent, and the colorize
    // flag.
    const HslChange change{75, -30, 20, false};
    const TBitmap src = makePicture(9, 4, format);
    const TBitmap out = HueSaturation(src, change);
    EXPECT_EQ(out.PixelFormat(), format);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.Pixels(x, y),
                      expectedColor(format, src.Pixels(x, y), [&](TColor c) { return changeHsl(c, change); }));
}

// The entries of a palette that no pixel refers to are no colour of the
// picture: a routine that changes none of its pixels gives the picture back
// as it was, so that Gray Scale of a gray skin is no step. Black and white,
// which every format holds and none of these routines changes, beside the
// other colours of the default palettes.
TEST_P(FiltersInEveryFormat, ARoutineThatChangesNoPixelGivesThePictureBack)
{
    TBitmap src(4, 2, GetParam());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixels(x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // Black and white have equal channels, so turning the hue or raising the saturation leaves
    // them alone. The lightness has to stay 0: a positive value would lift black and a negative
    // one would darken white.
    const std::pair<const char*, std::function<TBitmap(const TBitmap&)>> routines[] = {
        {"GrayScale", GrayScale},
        {"HueSaturation",
         [](const TBitmap& b) {
             return HueSaturation(b, {120, 40, 0, false});
         }},
        {"ReplaceColor of a colour no pixel has",
         [](const TBitmap& b) {
             TBitmap replaced = b;
             return ReplaceColor(replaced, RGB(255, 0, 0), RGB(0, 255, 0));
         }},
    };
    for (const auto& [name, routine] : routines)
        EXPECT_EQ(routine(src), src) << name;
}

INSTANTIATE_TEST_SUITE_P(AllFormats, FiltersInEveryFormat, ::testing::ValuesIn(AllFormats),
                         [](const auto& p) { return formatName(p.param); });

// The rule on colours worked out by hand from the HSL definitions.
TEST(HueSaturation, FollowsTheHslRule)
{
    // Members left out of a change take their defaults, which these cases need to mean no change.
    // A lightness on a half rounds up: red has (255 + 0) / 2 = 127.5, which gives 128 without
    // saturation.
    const struct {
        const char* what;
        TColor in;
        HslChange change;
        TColor out;
    } cases[] = {
        {"red turned a third round is green", RGB(255, 0, 0), {120}, RGB(0, 255, 0)},
        {"red turned back a third is blue", RGB(255, 0, 0), {-120}, RGB(0, 0, 255)},
        {"red turned half round is cyan", RGB(255, 0, 0), {180}, RGB(0, 255, 255)},
        {"a gray has no hue to turn", RGB(128, 128, 128), {90}, RGB(128, 128, 128)},
        {"nor a saturation to raise", RGB(128, 128, 128), {0, 100}, RGB(128, 128, 128)},
        {"no saturation leaves the lightness's gray", RGB(255, 0, 0), {0, -100}, RGB(128, 128, 128)},
        {"full lightness is white", RGB(40, 90, 200), {0, 0, 100}, RGB(255, 255, 255)},
        {"no lightness is black", RGB(40, 90, 200), {0, 0, -100}, RGB(0, 0, 0)},
        {"half the lightness of white is mid gray", RGB(255, 255, 255), {0, 0, -50}, RGB(128, 128, 128)},
        // L = 128/255, S = 0.5, hue 0: a = 0.5 (1 - L), red L + a, the others L - a.
        {"a colorized gray takes the hue at half saturation", RGB(128, 128, 128), {0, 0, 0, true}, RGB(192, 65, 65)},
        {"colorizing at -90 takes the hue 270", RGB(255, 255, 255), {-90, 0, -50, true}, RGB(128, 64, 191)},
        {"no change is no change", RGB(12, 34, 56), {}, RGB(12, 34, 56)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(changeHsl(c.in, c.change), c.out) << c.what;
}

// The rule written plainly in double precision, as a check on the fast one;
// channels on 0 to 255, so a lightness on a half is exactly a half.
TColor hslInDoubles(TColor c, const HslChange& change)
{
    const double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double l = (mx + mn) / 2, s = 0, h = 0;
    if (d > 0) {
        // Unequal channels keep l strictly between 0 and 255, so the divisor is never zero.
        // RGB(200, 100, 50) has l = 125 and s = 75 / 125 = 0.6.
        s = (mx - l) / std::min(l, 255 - l);
        // Adding 6 before fmod keeps the hue from going negative when red is largest and blue
        // exceeds green. RGB(200, 100, 50) gives 60 * (50 / 150) = 20 degrees.
        h = 60 * (mx == r ? std::fmod((g - b) / d + 6, 6) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4);
    }
    const double sv = change.saturation / 100.0, lv = change.lightness / 100.0;
    if (change.colorize) {
        // The remainder keeps the sign of a negative hue, hence the second step: -90 becomes 270
        // and -400 becomes 320.
        h = ((change.hue % 360) + 360) % 360;
        // Colorizing ignores the colour's own saturation and maps -100 to 100 onto 0 to 1, so 0
        // means half.
        s = (sv + 1) / 2;
    } else {
        h = std::fmod(h + change.hue + 720, 360);
        // Without this test a raise would give a gray some saturation, and so a false red tint
        // from its hue of 0. Otherwise a cut scales s and a raise closes part of the gap to 1: 0.6
        // raised by 25 is 0.6 + 0.4 * 0.25 = 0.7.
        if (d > 0)
            s = sv <= 0 ? s * (1 + sv) : s + (1 - s) * sv;
    }
    // A negative change moves l towards 0 and a positive one towards 255: from 100, -10 gives 90
    // and 20 gives 100 + 155 * 0.2 = 131.
    l = lv <= 0 ? l * (1 + lv) : l + (255 - l) * lv;
    const auto channel = [&](double n) {
        // k is the channel's place on a hue circle of 12 steps. At hue 0 red has k = 0 and gets l
        // plus the full swing, while green (k = 8) and blue (k = 4) get l minus it.
        const double k = std::fmod(n + h / 30, 12);
        const double v = l - s * std::min(l, 255 - l) * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
        return static_cast<int>(std::floor(v + 0.5));
    };
    return RGB(channel(0), channel(8), channel(4));
}

// Float rounding may tip a channel that lies within a hair of a half, in
// either routine; no channel may be further off than that, and tipping stays
// rare (a truncation instead of rounding would tip about half of them). Hues
// beyond a half turn count modulo 360.
TEST(HueSaturation, AgreesWithTheRuleInDoublesWithinRounding)
{
    // The fixed seed gives the same colours on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const HslChange changes[] = {{40, 25, -10},   {-180, -100, 0},    {179, 100, 100},        {270, -50, 60},
                                 {-400, 10, -90}, {90, 30, 20, true}, {-90, -100, -30, true}, {360, 0, 0, true}};
    for (const HslChange& change : changes) {
        int tipped = 0;
        for (int i = 0; i < 20000; ++i) {
            const TColor c = random() & 0xFFFFFF;
            const TColor got = changeHsl(c, change), want = hslInDoubles(c, change);
            for (int shift : {0, 8, 16}) {
                const int off =
                    std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF));
                ASSERT_LE(off, 1) << std::hex << c << " with hue " << std::dec << change.hue;
                // The assertion above limits off to 0 or 1, so the sum is a count of tipped
                // channels, out of 20000 * 3 = 60000 per change.
                tipped += off;
            }
        }
        EXPECT_LT(tipped, 600) << "hue " << change.hue; // 1% of the channels
    }
}

TEST(HueSaturation, KeepsAlphaAndIsExactOnEveryPixel)
{
    // A row of 70 is no multiple of 4, 8 or 16, so a loop that takes pixels in such groups has
    // some left over at the end.
    TBitmap src = makePicture(70, 3, PixelFormat::Bit32);
    // The fourth byte of each pixel gets the low 8 bits of its index, so neighbouring pixels
    // differ and a moved or constant alpha would show.
    for (std::size_t i = 3; i < src.bits().size(); i += 4)
        src.bits()[i] = static_cast<std::uint8_t>(i);
    // The parentheses make this 124 zero bytes, not one byte of value 124.
    src.setAlpha(std::vector<std::uint8_t>(124));
    const HslChange change{-45, 60, -10, false};
    const TBitmap out = HueSaturation(src, change);
    for (std::size_t i = 3; i < src.bits().size(); i += 4)
        ASSERT_EQ(out.bits()[i], src.bits()[i]);
    for (int x = 0; x < 70; ++x)
        EXPECT_EQ(out.Pixels(x, 1), changeHsl(src.Pixels(x, 1), change));
}

// The whole-picture loops, built for several processors, give every colour
// what the one-colour rule gives: no build fuses a multiply and an add that
// the other keeps apart.
TEST(HueSaturation, GivesEveryColourWhatTheOneColourRuleGives)
{
    TBitmap all(4096, 4096, PixelFormat::Bit24);
    std::vector<TColor> row(4096);
    for (int y = 0; y < 4096; ++y) {
        for (int x = 0; x < 4096; ++x)
            row[x] = static_cast<TColor>(y * 4096 + x);
        all.writeRow(y, 0, 4096, row.data());
    }
    const HslChange change{40, 25, -10, false};
    // Unlike the comparison with doubles, this one allows no channel to be off by one, so a change
    // to the arithmetic of either the picture loops or changeHsl must be matched in the other.
    const TBitmap out = HueSaturation(all, change);
    int wrong = 0;
    for (int y = 0; y < 4096; ++y) {
        out.readRow(y, 0, 4096, row.data());
        for (int x = 0; x < 4096; ++x)
            wrong += row[x] != changeHsl(static_cast<TColor>(y * 4096 + x), change);
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace orvanta::test
