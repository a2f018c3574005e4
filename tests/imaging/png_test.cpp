// The PNG reader on files built here sample by sample (every colour type and
// depth, plain and interlaced), its caps and refusals, the writer's round
// trip, and drawing a picture with transparency.
#include "imaging/error.h"
#include "imaging/picture_file.h"
#include "temp_dir.h"
#include "test_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <optional>

namespace orvanta::test {
namespace {

// A PNG written the plain way: one IDAT, filter 0 on every scanline.
struct PngSpec {
    int width = 3;
    int height = 2;
    int colorType = 2; // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    // Bits per sample, not per pixel: RGB at depth 8 takes 24 bits for each pixel.
    int depth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> plte; // r, g, b triples
    // The raw body of the tRNS chunk, so its layout follows the colour type: one opacity byte per
    // entry for a palette, three 16-bit samples for RGB. Left empty, the chunk is not written.
    std::vector<std::uint8_t> trns;
};

int channelsOf(int colorType)
{
    // Gray and palette images both end at the last 1: a gray level or a palette index is a single
    // sample.
    return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
}

// Appends v with its most significant byte first, the order PNG uses for lengths, sizes and
// checksums: 300 becomes 0, 0, 1, 44.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    // The length counts the data alone, but the checksum covers type and data together, so the two
    // are joined in body before it is taken.
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// sample(x, y, channel) gives each sample's value, 0 to 2^depth - 1.
std::vector<std::byte> buildPng(const PngSpec& s, const std::function<unsigned(int, int, int)>& sample)
{
    const int channels = channelsOf(s.colorType);
    // The rows of one (sub)image of the given pixels.
    const auto rows = [&](const std::vector<int>& xs, const std::vector<int>& ys, std::vector<std::uint8_t>& raw) {
        // An interlace pass without columns has no scanlines at all, not even their filter bytes,
        // so nothing may be added for it.
        if (xs.empty())
            return;
        for (int y : ys) {
            raw.push_back(0);
            std::vector<std::uint8_t> line;
            // Samples narrower than a byte gather in acc, the first one ending up highest; bits
            // says how many bits are waiting there.
            unsigned acc = 0;
            int bits = 0;
            for (int x : xs)
                for (int c = 0; c < channels; ++c) {
                    const unsigned v = sample(x, y, c);
                    if (s.depth == 16) {
                        // 16-bit samples go high byte first and fill whole bytes, so they pass the
                        // accumulator by.
                        line.push_back(static_cast<std::uint8_t>(v >> 8));
                        line.push_back(static_cast<std::uint8_t>(v));
                        continue;
                    }
                    // The shift binds before the or: at depth 2 the samples 1, 2, 3, 0 become
                    // 01101100, or 108. A sample of 2^depth or more would spill into its
                    // neighbour.
                    acc = acc << s.depth | v;
                    bits += s.depth;
                    // Depths 1, 2, 4 and 8 divide 8, so bits meets 8 exactly and no sample lies
                    // across two bytes.
                    if (bits == 8) {
                        line.push_back(static_cast<std::uint8_t>(acc));
                        acc = 0, bits = 0;
                    }
                }
            // Each row starts on a new byte. Nine samples at depth 1 leave one bit over, which is
            // shifted left by 7 to the top of a second byte.
            if (bits > 0)
                line.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
            raw.insert(raw.end(), line.begin(), line.end());
        }
    };
    std::vector<std::uint8_t> raw;
    // The positions from start up to but not including end; empty when start is already past it,
    // as for column 4 of a picture 3 wide.
    const auto range = [](int start, int step, int end) {
        std::vector<int> v;
        for (int i = start; i < end; i += step)
            v.push_back(i);
        return v;
    };
    if (!s.interlaced) {
        rows(range(0, 1, s.width), range(0, 1, s.height), raw);
    } else {
        // The Adam7 passes as first column, first row, column step and row step, in the order
        // their rows must stand in the data.
        constexpr int Passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : Passes) {
            // In a 9 x 5 picture the second pass is the single pixel (4, 0), and the third has
            // columns 0, 4 and 8 of row 4.
            const std::vector<int> xs = range(p[0], p[2], s.width), ys = range(p[1], p[3], s.height);
            if (!ys.empty())
                rows(xs, ys, raw);
        }
    }
    // compress needs room for its worst case and then sets packed to the bytes it used, to which
    // idat is cut.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> idat(packed);
    EXPECT_EQ(compress(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    idat.resize(packed);

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(s.width));
    put32(ihdr, static_cast<std::uint32_t>(s.height));
    // The two zeros are the compression and filter methods; the last byte is 1 for Adam7 and 0 for
    // a plain image.
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(s.depth), static_cast<std::uint8_t>(s.colorType), 0, 0,
                             static_cast<std::uint8_t>(s.interlaced)});
    chunk(out, "IHDR", ihdr);
    // Order matters here: the palette has to come before its tRNS, and both before the image data.
    if (!s.plte.empty())
        chunk(out, "PLTE", s.plte);
    if (!s.trns.empty())
        chunk(out, "tRNS", s.trns);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    std::vector<std::byte> bytes(out.size());
    std::memcpy(bytes.data(), out.data(), out.size());
    return bytes;
}

// An image to build and what the reader must make of it. sample gives the raw values for the file
// and expected the same pixels after scaling or palette lookup, so a change to one formula needs
// the same change in the other.
struct ReadCase {
    // Only the first part of the test's name. Depth and interlacing are added at the
    // instantiation, so cases that differ in those may share it.
    const char* name;
    PngSpec spec;
    // The colour and opacity each pixel must come out as.
    std::function<std::pair<TColor, int>(int x, int y)> expected;
    std::function<unsigned(int, int, int)> sample;
};

// GoogleTest finds this through the argument's type and prints the name in place of the struct's
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Samples that differ from pixel to pixel and channel to channel.
unsigned varied(int x, int y, int c, int depth)
{
    // Pixel (2, 1), channel 1 gives 14 + 13 + 5 + 3 = 35, which depth 2 cuts to 3. The factors are
    // odd, so neighbours differ even at depth 1, where only the parity is left.
    return static_cast<unsigned>(x * 7 + y * 13 + c * 5 + 3) % (1u << depth);
}

// A low depth's value on 0..255, as the format defines its scaling.
int widened(unsigned v, int depth)
{
    // At depth 4, 1 becomes 17 and 15 becomes 255. The maxima 1, 3, 15 and 255 all divide 255, so
    // nothing is lost in the division; 16-bit samples keep their high byte.
    return depth == 16 ? static_cast<int>(v >> 8) : static_cast<int>(v * 255 / ((1u << depth) - 1));
}

// A depth's samples as the file holds them, and as a picture's 0..255.
auto samplesOf(int depth)
{
    // The depth is captured by value because the function is stored in a ReadCase and runs long
    // after this call.
    return [depth](int x, int y, int c) { return varied(x, y, c, depth); };
}

auto levelsOf(int depth)
{
    return [depth](int x, int y, int c) { return widened(varied(x, y, c, depth), depth); };
}

std::vector<ReadCase> readCases()
{
    std::vector<ReadCase> cases;
    // Gray may have any of the five depths. A width of 9 ends the rows of depths 1, 2 and 4 inside
    // a byte, and 9 x 5 gives each of the seven interlace passes at least one pixel.
    for (int depth : {1, 2, 4, 8, 16})
        cases.push_back({"Gray",
                         {9, 5, 0, depth},
                         [level = levelsOf(depth)](int x, int y) {
                             const int g = level(x, y, 0);
                             return std::pair{RGB(g, g, g), 255};
                         },
                         samplesOf(depth)});
    for (int depth : {8, 16}) {
        const auto level = levelsOf(depth);
        cases.push_back({"Rgb",
                         {9, 5, 2, depth},
                         [level](int x, int y) {
                             return std::pair{RGB(level(x, y, 0), level(x, y, 1), level(x, y, 2)), 255};
                         },
                         samplesOf(depth)});
        cases.push_back({"GrayAlpha",
                         {9, 5, 4, depth},
                         [level](int x, int y) {
                             const int g = level(x, y, 0);
                             return std::pair{RGB(g, g, g), level(x, y, 1)};
                         },
                         samplesOf(depth)});
        cases.push_back({"Rgba",
                         {9, 5, 6, depth},
                         [level](int x, int y) {
                             return std::pair{RGB(level(x, y, 0), level(x, y, 1), level(x, y, 2)), level(x, y, 3)};
                         },
                         samplesOf(depth)});
    }
    for (int depth : {1, 2, 4, 8}) {
        // 2, 4, 16 and 16 entries: at depth 8 the palette is shorter than the indexes that a byte
        // could hold.
        const int entries = 1 << std::min(depth, 4);
        PngSpec spec{9, 5, 3, depth};
        // Entry 3 is (48, 197, 9). With at most 16 entries the largest value is 240, so the casts
        // lose nothing.
        for (int i = 0; i < entries; ++i)
            spec.plte.insert(spec.plte.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(200 - i),
                                               static_cast<std::uint8_t>(i * 3)});
        // The first entries partly or wholly clear, the rest opaque.
        spec.trns = {0, 128};
        // At depth 8 varied goes past 15; the modulo keeps every index inside the palette.
        const auto index = [depth, entries](int x, int y) { return varied(x, y, 0, depth) % entries; };
        cases.push_back({"Palette", spec,
                         [index](int x, int y) {
                             const int i = static_cast<int>(index(x, y));
                             return std::pair{RGB(i * 16, 200 - i, i * 3), i == 0 ? 0 : i == 1 ? 128 : 255};
                         },
                         [index](int x, int y, int) { return index(x, y); }});
    }
    // tRNS on a colour image: that one colour is clear.
    PngSpec keyed{4, 3, 2, 8};
    // Three 16-bit samples, high byte first: red 10, green 20, blue 30.
    keyed.trns = {0, 10, 0, 20, 0, 30};
    cases.push_back({"RgbWithAClearColour", keyed,
                     [](int x, int y) {
                         // A checkerboard, so clear and opaque pixels touch everywhere. The opaque
                         // ones have blue 99 and cannot match the key by chance.
                         const bool key = (x + y) % 2 == 0;
                         return std::pair{key ? RGB(10, 20, 30) : RGB(x, y, 99), key ? 0 : 255};
                     },
                     [](int x, int y, int c) -> unsigned {
                         if ((x + y) % 2 == 0)
                             return 10u * static_cast<unsigned>(c + 1);
                         return c == 0 ? x : c == 1 ? y : 99;
                     }});
    std::vector<ReadCase> both;
    // A copy, since its flag is changed between the two pushes: each case is followed by its
    // interlaced twin, and a case added above gets both forms.
    for (ReadCase c : cases) {
        both.push_back(c);
        c.spec.interlaced = true;
        both.push_back(c);
    }
    return both;
}

class PngRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PngRead, GivesEveryPixelsColourAndOpacity)
{
    const ReadCase& c = GetParam();
    const Picture got = readPng(buildPng(c.spec, c.sample));
    // Fatal, because the loops below go by the case's size and would read outside a smaller
    // picture.
    ASSERT_EQ(got.picture.Width(), c.spec.width);
    ASSERT_EQ(got.picture.Height(), c.spec.height);
    EXPECT_EQ(got.picture.PixelFormat(), PixelFormat::Bit24);
    bool clear = false;
    for (int y = 0; y < c.spec.height; ++y)
        for (int x = 0; x < c.spec.width; ++x) {
            const auto [colour, opacity] = c.expected(x, y);
            EXPECT_EQ(got.picture.Pixels(x, y), colour) << x << ", " << y;
            // An opaque picture has no opacity bytes to index. If it should have had some, the
            // check after the loops tells.
            if (!got.opaque()) {
                // One byte per pixel, row after row without padding: in a picture 9 wide, (2, 1)
                // is byte 11.
                EXPECT_EQ(got.opacity[static_cast<std::size_t>(y * c.spec.width + x)], opacity) << x << ", " << y;
            }
            clear = clear || opacity != 255;
        }
    EXPECT_EQ(got.opaque(), !clear) << "an opaque picture has no opacity, one with transparency has";
}

// Names must be unique in the suite: gray at depth 4 gives Gray4 and Gray4Interlaced.
INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngRead, ::testing::ValuesIn(readCases()), [](const auto& p) {
    return std::string(p.param.name) + std::to_string(p.param.spec.depth) +
           (p.param.spec.interlaced ? "Interlaced" : "");
});

TEST(PngRead, RefusesWhatItCannotUseWithTheirMessages)
{
    const auto gray = [](int, int, int) { return 1u; };
    const std::vector<std::byte> good = buildPng({2, 2, 0, 8}, gray);
    std::vector<std::byte> badCrc = good;
    // 8 bytes of signature, 4 of length, 4 of type and 13 of header data put this checksum at byte
    // 29.
    badCrc[29] ^= std::byte{1}; // the header's checksum
    // The closing IEND chunk takes 12 bytes, so a cut of 20 also takes the end of the image data
    // chunk.
    const std::vector<std::byte> cut(good.begin(), good.end() - 20);
    // Headers that declare more than the caps, in a few bytes.
    std::vector<std::byte> wide = buildPng({2, 2, 0, 8}, gray), huge = wide;
    // Overwrites width and height in place, at bytes 16 and 20, and renews the checksum over the 4
    // + 13 bytes of type and data. With a stale checksum the file would be refused for that and
    // not for its size.
    const auto setSize = [](std::vector<std::byte>& png, std::uint32_t w, std::uint32_t h) {
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = std::byte(w >> (24 - 8 * i));
            png[20 + i] = std::byte(h >> (24 - 8 * i));
        }
        const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
        for (int i = 0; i < 4; ++i)
            png[29 + i] = std::byte(crc >> (24 - 8 * i));
    };
    std::vector<std::byte> noColumns = wide, noRows = wide;
    // One file for each cap: 70000 x 1 has few pixels but a long side, 9000 x 9000 has shorter
    // sides but 81 million pixels.
    setSize(wide, 70000, 1);
    setSize(huge, 9000, 9000);
    setSize(noColumns, 0, 2);
    setSize(noRows, 2, 0);
    const std::vector<std::byte> notPng(good.begin() + 1, good.end());
    const struct {
        const char* what;
        std::vector<std::byte> file;
        const char* says;
    } cases[] = {
        {"a damaged header", badCrc, png_messages::NotValid},
        {"a cut-off file", cut, png_messages::NotValid},
        {"no signature", notPng, png_messages::NotValid},
        {"wider than any picture", wide, png_messages::TooLarge},
        {"more pixels than any picture", huge, png_messages::TooLarge},
        {"no columns", noColumns, png_messages::NotValid},
        {"no rows", noRows, png_messages::NotValid},
    };
    for (const auto& c : cases) {
        try {
            readPng(c.file);
            ADD_FAILURE() << c.what << " was read";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.says) << c.what;
        }
    }
}

// Written and read back, every format keeps every colour; a palette picture
// is written with its palette, one with alpha keeps it.
class PngRoundTrip : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(PngRoundTrip, KeepsEveryColour)
{
    // 13 pixels end a row inside a byte at both 1 and 4 bits.
    const TBitmap original = makePicture(13, 7, GetParam());
    const std::vector<std::byte> file = writePng(original);
    const Picture back = readPng(file);
    EXPECT_TRUE(back.opaque());
    EXPECT_EQ(colorsOf(back.picture), colorsOf(original));
    // Byte 25 is the header's colour type: 16 bytes up to the header's data, 8 of width and
    // height, 1 of depth.
    const int colorType = std::to_integer<int>(file[25]);
    EXPECT_EQ(colorType, isPaletteFormat(GetParam()) ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PngRoundTrip, ::testing::ValuesIn(AllFormats),
                         [](const auto& p) { return formatName(p.param); });

TEST(PngRoundTrip, KeepsAlpha)
{
    TBitmap original = makePicture(5, 3, PixelFormat::Bit32);
    // Every fourth byte is a pixel's alpha. They start 51, 119, 187 and wrap at 256, so the
    // picture is not opaque.
    for (std::size_t i = 3; i < original.bits().size(); i += 4)
        original.bits()[i] = static_cast<std::uint8_t>(i * 17);
    original.setAlpha(std::vector<std::uint8_t>(56));
    const Picture back = readPng(writePng(original));
    EXPECT_EQ(colorsOf(back.picture), colorsOf(original));
    ASSERT_FALSE(back.opaque());
    for (std::size_t i = 0; i < back.opacity.size(); ++i)
        EXPECT_EQ(back.opacity[i], original.bits()[4 * i + 3]);
}

TEST(DrawPicture, BlendsByOpacityAndLeavesClearPixels)
{
    for (PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit8}) {
        SCOPED_TRACE(formatName(format));
        TBitmap dst = filled(4, 1, RGB(0, 0, 0), format);
        TBitmap colours = filled(3, 1, RGB(255, 255, 255));
        // Unlike the white pixels, this colour has three different channels, so a swap of red and
        // blue would show.
        colours.SetPixels(2, 0, RGB(10, 200, 30));
        // Clear, half, opaque; drawn one pixel in, the last falls off.
        drawPicture(Picture(colours, {0, 128, 255}), dst, 1, 0);
        // The three pixels land on columns 1 to 3, so column 0 must stay as it was.
        EXPECT_EQ(dst.Pixels(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(dst.Pixels(1, 0), RGB(0, 0, 0)) << "a clear pixel changed the skin";
        EXPECT_EQ(dst.Pixels(2, 0), RGB(128, 128, 128)) << "255 * 128 / 255, rounded";
        EXPECT_EQ(dst.Pixels(3, 0), RGB(10, 200, 30)) << "an opaque pixel is the picture's; on a palette skin a "
                                                         "free entry takes it";
    }
}

// A palette may hold one colour twice: a clear pixel keeps the entry it
// had, not only its colour.
TEST(DrawPicture, AClearPixelKeepsItsPaletteIndex)
{
    TBitmap dst(4, 1, PixelFormat::Bit8);
    std::vector<TColor> entries = dst.palette();
    ASSERT_EQ(entries[0], RGB(0, 0, 0));
    // Entries 0 and 1 are now the same black: drawing that looked only at colours could turn index
    // 1 into 0 unseen.
    entries[1] = RGB(0, 0, 0);
    dst.setPalette(entries);
    std::fill(dst.bits().begin(), dst.bits().end(), std::uint8_t{1});
    const TBitmap red = filled(3, 1, RGB(250, 0, 0));
    // Only the middle pixel is opaque. Column 3 lies outside the picture and keeps entry 1 in use
    // there.
    drawPicture(Picture(red, {0, 255, 0}), dst, 0, 0);
    EXPECT_EQ(dst.Pixels(1, 0), RGB(250, 0, 0));
    for (int x : {0, 2, 3})
        EXPECT_EQ(dst.bits()[static_cast<std::size_t>(x)], 1) << x;

    // Drawn over every pixel, entry 1 is free for the red to take: the
    // clear pixels then keep their colour.
    TBitmap whole(3, 1, PixelFormat::Bit8);
    whole.setPalette(entries);
    std::fill(whole.bits().begin(), whole.bits().end(), std::uint8_t{1});
    drawPicture(Picture(red, {0, 255, 0}), whole, 0, 0);
    EXPECT_EQ(colorsOf(whole), (std::vector<TColor>{RGB(0, 0, 0), RGB(250, 0, 0), RGB(0, 0, 0)}));
}

class PictureFile : public ::testing::Test, public TempDir {};

TEST_F(PictureFile, KnowsTheKindByItsBytesAndWritesTheOneAsked)
{
    const TBitmap picture = makePicture(6, 4, PixelFormat::Bit24);
    // A PNG named .bmp and a BMP named .png: the bytes decide.
    savePicture(picture, m_dir / "png.bmp", PictureType::Png);
    savePicture(picture, m_dir / "bmp.png", PictureType::Bmp);
    const std::string head = readFile(m_dir / "png.bmp").substr(0, 8);
    EXPECT_TRUE(isPng(std::as_bytes(std::span(head.data(), head.size()))));
    for (const char* name : {"png.bmp", "bmp.png"})
        EXPECT_EQ(colorsOf(loadPicture(m_dir / name).picture), colorsOf(picture)) << name;
    // The extension decides, in either case of letters; a path without one gives back the second
    // argument.
    EXPECT_EQ(pictureTypeOf("a/b.PNG", PictureType::Bmp), PictureType::Png);
    EXPECT_EQ(pictureTypeOf("a/b.bmp", PictureType::Png), PictureType::Bmp);
    EXPECT_EQ(pictureTypeOf("a/b", PictureType::Png), PictureType::Png);
    try {
        loadPicture(m_dir / "missing.png");
        ADD_FAILURE() << "a missing file was read";
    } catch (const Error& e) {
        // The end of the text is the system's own wording for a file that is not there.
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + (m_dir / "missing.png").string() + "\". No such file or directory");
    }
}

} // namespace
} // namespace orvanta::test
