#include "bmp_fixtures.h"
#include "imaging/bmp.h"
#include "imaging/color_list.h"
#include "imaging/filters.h"
#include "imaging/pixel_ops.h"
#include "imaging/png.h"
#include "temp_dir.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>

namespace orvanta::test {
namespace {

class ValidBmp : public ::testing::TestWithParam<ValidFixture> {};

TEST_P(ValidBmp, DecodesToTheExpectedPicture)
{
    const ValidFixture& f = GetParam();
    const TBitmap b = readBmp(f.file);
    EXPECT_EQ(b.PixelFormat(), f.format);
    EXPECT_EQ(b.Width(), f.width);
    // A fixture lists its pixels in one flat run, so the height is their count divided by the
    // width.
    EXPECT_EQ(b.Height(), static_cast<int>(f.pixels.size()) / f.width);
    EXPECT_EQ(colorsOf(b), f.pixels);

    // The loader's own path, which may build the bitmap inside the buffer.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.file.data());
    EXPECT_EQ(readBmp(TBitmap::Bits(bytes, bytes + f.file.size())), b);
}

// The header query sees what the reader sees from the first bytes alone, and
// the bytes it says the picture needs are enough for the reader.
TEST_P(ValidBmp, HeaderQueryAgreesWithTheReader)
{
    const ValidFixture& f = GetParam();
    const std::span<const std::byte> file(f.file);
    const BmpInfo info = readBmpInfo(file, file.size());
    EXPECT_EQ(info.width, f.width);
    EXPECT_EQ(info.height, static_cast<int>(f.pixels.size()) / f.width);
    // The file's depth, which a 16-bit layout of other than 5-5-5 or 5-6-5
    // does not share with the picture's format.
    const std::size_t depthAt = f.file[14] == std::byte{12} ? 24 : 28;
    EXPECT_EQ(info.bitCount, std::to_integer<int>(f.file[depthAt]) | std::to_integer<int>(f.file[depthAt + 1]) << 8);
    EXPECT_EQ(readBmpInfo(file.first(std::min(file.size(), BmpHeaderBytes)), file.size()), info);
    ASSERT_LE(info.bytesNeeded, file.size());
    EXPECT_EQ(readBmp(file.first(info.bytesNeeded)), readBmp(file));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ValidBmp, ::testing::ValuesIn(validFixtures()),
                         [](const auto& p) { return p.param.name; });

class BadBmp : public ::testing::TestWithParam<BadFixture> {};

TEST_P(BadBmp, IsRefusedWithItsMessage)
{
    const BadFixture& f = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.file.data());
    // Both forms of the reader must refuse with the same words. The owned form gets a fresh copy
    // of the bytes, so the fixture itself stays whole.
    for (const bool owned : {false, true}) {
        try {
            owned ? readBmp(TBitmap::Bits(bytes, bytes + f.file.size())) : readBmp(f.file);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
}

// The header query refuses what the reader refuses before it decodes, with
// the same message; only damaged run-length data, which decoding finds, gets
// past it.
TEST_P(BadBmp, HeaderQueryRefusesWithTheReadersMessage)
{
    const BadFixture& f = GetParam();
    try {
        readBmpInfo(f.file, f.file.size());
        // Byte 30 is the low byte of the compression field, where 1 and 2 mean run-length coding
        // at 8 and 4 bits. A file too short to have that byte counts as 0, so accepting it fails
        // the test.
        const auto compression = f.file.size() > 30 ? std::to_integer<int>(f.file[30]) : 0;
        EXPECT_TRUE(compression == 1 || compression == 2) << "accepted";
        EXPECT_EQ(f.message, bmp_messages::ReadError);
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), f.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadBmp, ::testing::ValuesIn(badFixtures()),
                         [](const auto& p) { return p.param.name; });

TEST(BmpReader, KeepsThePaletteAndTheIndicesOfTheFile)
{
    // Both palette entries have the same colour, so only the indices can show that the reader kept
    // the file's own: matching by colour could not tell 1 from 0. The row is two pixels and two
    // bytes of padding.
    const TBitmap b = readBmp(buildBmp({.width = 2,
                                        .height = 1,
                                        .bitCount = 8,
                                        .colorsUsed = 2,
                                        .palette = {0x123456, 0x123456},
                                        .pixels = {1, 0, 0, 0}}));
    ASSERT_EQ(b.palette().size(), 256u);
    EXPECT_EQ(b.palette()[0], 0x123456u);
    EXPECT_EQ(b.palette()[1], 0x123456u);
    EXPECT_EQ(b.palette()[2], 0u); // padding past the file's palette is black
    EXPECT_EQ(b.scanLine(0)[0], 1);
    EXPECT_EQ(b.scanLine(0)[1], 0);
}

// The top bit of a 5-5-5 word is no colour, whether the file has no masks or
// gives the 5-5-5 ones: two files that differ only there are one picture, so
// a fill or a change check sees one colour where the file has one.
TEST(BmpReader, DropsTheUnusedTopBitOf555Words)
{
    for (const std::uint32_t compression : {0u, 3u}) {
        const auto file = [compression](std::uint8_t high) {
            return buildBmp({.width = 2,
                             .height = 1,
                             .bitCount = 16,
                             .compression = compression,
                             .masks = compression == 3 ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F}
                                                       : std::vector<std::uint32_t>{},
                             .pixels = {0x1F, high, 0x1F, 0x00}});
        };
        const std::vector<std::byte> marked = file(0x80), plain = file(0x00);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(marked.data());
        EXPECT_EQ(readBmp(marked), readBmp(plain)) << "compression " << compression;
        EXPECT_EQ(readBmp(TBitmap::Bits(bytes, bytes + marked.size())), readBmp(plain))
            << "compression " << compression;
    }
}

// The buffer a file was read into becomes the bitmap, with no copy, where its
// rows hold the bitmap's own bytes; but one far larger than the pixels is not
// kept, whatever made it large.
struct BufferCase {
    const char* name;
    std::vector<std::byte> (*file)(); // made when the case runs: some are large
    std::size_t trailing;             // bytes after the file in the buffer
    // Whether the bitmap's bits must start at the buffer's own first byte, where the file header
    // was.
    bool kept;
};

// GoogleTest finds this by the argument's namespace and prints the case's name; without it, the
// struct would be shown as raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os)
{
    *os << c.name;
}

template <PixelFormat Format> std::vector<std::byte> skinFile()
{
    return writeBmp(makePicture(256, 256, Format));
}

// A 32-bit file whose masks spell out the plain blue, green, red order, so its rows can serve as
// they are although the file says bit fields.
std::vector<std::byte> bitFields32File()
{
    std::vector<std::uint8_t> rows(64 * 64 * 4);
    // The cast keeps the low byte of i * 7. The first pixel is 0, 7, 14, 21, so the byte that no
    // mask covers is not zero there.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i * 7);
    return buildBmp({.width = 64,
                     .height = 64,
                     .bitCount = 32,
                     .compression = 3,
                     .masks = {0xFF0000, 0xFF00, 0xFF},
                     .pixels = rows});
}

// 32 MiB of excess, against under 200 KB of pixels in a 24-bit skin. It has to stay above what a
// bitmap may keep, or the cases marked false would fail.
constexpr std::size_t Far = 32 * 1024 * 1024;

// A 24-bit skin with a run of zero bytes between the header and the rows.
std::vector<std::byte> gapBeforeRowsFile()
{
    std::vector<std::byte> file = skinFile<PixelFormat::Bit24>();
    // The offset of the rows is a little-endian field at byte 10. Its two low bytes are enough
    // here, as the writer puts the rows of a 24-bit file at 54.
    const std::size_t offset = std::to_integer<std::size_t>(file[10]) | std::to_integer<std::size_t>(file[11]) << 8;
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(offset), Far, std::byte{0});
    // The field must now point past the gap: 54 + 33554432 is 0x02000036, written as 36 00 00 02.
    for (int i = 0; i < 4; ++i)
        file[10 + i] = static_cast<std::byte>((offset + Far) >> (8 * i));
    return file;
}

const BufferCase BufferCases[] = {
    {"Bit8", skinFile<PixelFormat::Bit8>, 0, true},
    {"Bit15", skinFile<PixelFormat::Bit15>, 0, true},
    {"Bit16", skinFile<PixelFormat::Bit16>, 0, true},
    {"Bit24", skinFile<PixelFormat::Bit24>, 0, true},
    {"Bit32", skinFile<PixelFormat::Bit32>, 0, true},
    {"Bit32StandardBitFields", bitFields32File, 0, true},
    {"Bit24WithBytesAfterTheRows", skinFile<PixelFormat::Bit24>, Far, false},
    {"Bit32WithBytesAfterTheRows", skinFile<PixelFormat::Bit32>, Far, false},
    {"Bit24WithAGapBeforeTheRows", gapBeforeRowsFile, 0, false},
};

class LoaderBuffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(LoaderBuffer, BecomesTheBitmapUnlessFarLargerThanThePixels)
{
    const BufferCase& c = GetParam();
    const std::vector<std::byte> file = c.file();
    TBitmap::Bits buffer(file.size() + c.trailing);
    std::memcpy(buffer.data(), file.data(), file.size());
    // The address is taken before the move, because afterwards the buffer no longer tells where
    // its bytes were.
    const std::uint8_t* const bytes = buffer.data();

    const TBitmap b = readBmp(std::move(buffer));
    EXPECT_EQ(b, readBmp(file));
    // Equal addresses show that the pixels took over the buffer; for the oversized cases they must
    // differ.
    EXPECT_EQ(b.bits().data() == bytes, c.kept);
    // The store may exceed the pixels by MaxKeptBufferExcess or an eighth of them, whichever is
    // larger. For a 24-bit skin of 196608 bytes the eighth is 24576.
    EXPECT_LE(b.pixelStoreBytes(), b.bits().size() + std::max(MaxKeptBufferExcess, b.bits().size() / 8));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderBuffer, ::testing::ValuesIn(BufferCases),
                         [](const auto& p) { return p.param.name; });

// Writing then reading gives back every pixel; Device and Custom come back
// as 24 bits, the others in their own format with their palette.
class RoundTrip : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(RoundTrip, KeepsEveryPixel)
{
    // These widths leave rows that need padding: 3 pixels at 24 bits take 9 bytes of 12, and 33
    // pixels at 1 bit run just past a 4-byte unit.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{33, 2}}) {
        const TBitmap original = makePicture(w, h, GetParam());
        const TBitmap back = readBmp(writeBmp(original));
        const bool wide = GetParam() == PixelFormat::Device || GetParam() == PixelFormat::Custom;
        EXPECT_EQ(back.PixelFormat(), wide ? PixelFormat::Bit24 : GetParam());
        EXPECT_EQ(back.palette(), original.palette());
        EXPECT_EQ(colorsOf(back), colorsOf(original)) << w << " x " << h;
    }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, RoundTrip, ::testing::ValuesIn(AllFormats),
                         [](const auto& p) { return formatName(p.param); });

TEST(BmpWriter, WritesTheStandardHeaderFields)
{
    const std::vector<std::byte> file = writeBmp(TBitmap(3, 2, PixelFormat::Bit24));
    // Reads four bytes as a little-endian number, the byte order of BMP fields.
    const auto u32 = [&](std::size_t at) {
        return std::to_integer<std::uint32_t>(file[at]) | std::to_integer<std::uint32_t>(file[at + 1]) << 8 |
               std::to_integer<std::uint32_t>(file[at + 2]) << 16 | std::to_integer<std::uint32_t>(file[at + 3]) << 24;
    };
    ASSERT_EQ(file.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
    EXPECT_EQ(u32(2), file.size());
    // 14 bytes of file header and 40 of info header, with no palette at 24 bits.
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u); // positive: bottom-up
    // The bit count is two bytes wide; the mask drops the start of the compression field that
    // follows it.
    EXPECT_EQ(u32(28) & 0xFFFF, 24u);
}

// A 32-bit picture whose fourth byte is alpha, or a 16-bit 1-5-5-5 one whose
// top bit is, keeps it through every change of its colours and through a
// save, with the header it came with.
struct AlphaCase {
    const char* name;
    BmpFields file;                  // 2 x 1
    std::vector<std::uint8_t> alpha; // expected, left to right; none: no alpha
    PixelFormat format = PixelFormat::Bit32;
};

void PrintTo(const AlphaCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<std::uint32_t> ByteMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
const std::vector<std::uint8_t> TwoAlphaPixels{0x10, 0x20, 0x30, 0x80, 0xFF, 0xFF, 0xFF, 0x00};
const std::vector<std::uint32_t> Masks1555{0x7C00, 0x03E0, 0x001F, 0x8000};
// Opaque blue, clear green.
const std::vector<std::uint8_t> Two1555Pixels{0x1F, 0x80, 0xE0, 0x03};

const AlphaCase AlphaCases[] = {
    {"V5Header", {.headerSize = 124, .bitCount = 32, .compression = 3, .masks = ByteMasks}, {0x80, 0x00}},
    {"V4Header", {.headerSize = 108, .bitCount = 32, .compression = 3, .masks = ByteMasks}, {0x80, 0x00}},
    {"V3Header", {.headerSize = 56, .bitCount = 32, .compression = 3, .masks = ByteMasks}, {0x80, 0x00}},
    {"AlphaBitFieldsAfterA40ByteHeader",
     {.headerSize = 40, .bitCount = 32, .compression = 6, .masks = ByteMasks},
     {0x80, 0x00}},
    // The colour masks inside the header, the alpha mask after it.
    {"AlphaBitFieldsAfterA52ByteHeader",
     {.headerSize = 52, .bitCount = 32, .compression = 6, .masks = ByteMasks},
     {0x80, 0x00}},
    // Ten bits a colour and two of alpha, widened: 2 reads as 0xAA, 1 as 0x55.
    {"TenBitChannelsAndTwoBitAlpha",
     {.headerSize = 124,
      .bitCount = 32,
      .compression = 3,
      .masks = {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
      .pixels = {0x00, 0x00, 0xF0, 0xBF, 0xFF, 0x03, 0x00, 0x40}},
     {0xAA, 0x55}},
    // Without bit fields the fourth byte is no alpha, whatever the header.
    {"V5HeaderWithoutBitFields", {.headerSize = 124, .bitCount = 32, .masks = ByteMasks}, {}},
    {"V5Header1555",
     {.headerSize = 124, .bitCount = 16, .compression = 3, .masks = Masks1555, .pixels = Two1555Pixels},
     {0x80, 0x00},
     PixelFormat::Bit15},
    {"V4Header1555",
     {.headerSize = 108, .bitCount = 16, .compression = 3, .masks = Masks1555, .pixels = Two1555Pixels},
     {0x80, 0x00},
     PixelFormat::Bit15},
    {"AlphaBitFields1555AfterA40ByteHeader",
     {.headerSize = 40, .bitCount = 16, .compression = 6, .masks = Masks1555, .pixels = Two1555Pixels},
     {0x80, 0x00},
     PixelFormat::Bit15},
    // A 16-bit layout Bit15 does not hold gets 8-bit channels and keeps its
    // alpha there: 8 widens to 0x88.
    {"V5Header4444",
     {.headerSize = 124,
      .bitCount = 16,
      .compression = 3,
      .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
      .pixels = {0x23, 0x81, 0xFF, 0xFF}},
     {0x88, 0xFF}},
    // Without an alpha mask the top bit of a 5-5-5 word is no alpha.
    {"V5Header555WithoutAlphaMask",
     {.headerSize = 124,
      .bitCount = 16,
      .compression = 3,
      .masks = {0x7C00, 0x03E0, 0x001F, 0},
      .pixels = Two1555Pixels},
     {},
     PixelFormat::Bit15},
};

// The alpha bits of each pixel's last byte: all of a 32-bit pixel's fourth
// byte, the top bit of a 16-bit word.
std::vector<std::uint8_t> alphaOf(const TBitmap& b)
{
    const auto bpp = static_cast<std::size_t>(b.bytesPerPixel());
    const std::uint8_t bits = bpp == 4 ? 0xFF : 0x80;
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = bpp - 1; i < b.bits().size(); i += bpp)
        alpha.push_back(b.bits()[i] & bits);
    return alpha;
}

class AlphaPicture : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaPicture, KeepsItsAlphaThroughChangesAndASave)
{
    const AlphaCase& c = GetParam();
    BmpFields fields = c.file;
    fields.width = 2;
    fields.height = 1;
    if (fields.pixels.empty())
        fields.pixels = TwoAlphaPixels;
    const std::vector<std::byte> file = buildBmp(fields);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const TBitmap loaded = readBmp(file);
    ASSERT_EQ(readBmp(TBitmap::Bits(bytes, bytes + file.size())), loaded);
    const PixelFormat format = c.format;
    ASSERT_EQ(loaded.PixelFormat(), format);
    EXPECT_EQ(loaded.hasAlpha(), !c.alpha.empty());
    EXPECT_EQ(alphaOf(loaded), c.alpha.empty() ? std::vector<std::uint8_t>(2, 0) : c.alpha);

    const TColor first = loaded.Pixels(0, 0);
    const std::pair<const char*, std::function<TBitmap(TBitmap)>> changes[] = {
        {"nothing", [](TBitmap b) { return b; }},
        {"Gray Scale", [](TBitmap b) { return GrayScale(b); }},
        {"Negative", [](TBitmap b) { return Negative(b); }},
        {"Replace Color of a colour by itself", [=](TBitmap b) { return ReplaceColor(b, first, first); }},
        {"Replace Color", [=](TBitmap b) { return ReplaceColor(b, first, RGB(1, 2, 3)); }},
        {"Offset Colors", [=](TBitmap b) { return OffsetColors(b, 10, -10, 0, format); }},
        // Without alpha the shift makes a 24-bit picture, which has none to keep.
        {"Change Colors' shift", [](TBitmap b) { return b.hasAlpha() ? shiftColors(b, 10, -10, 0) : b; }},
        {"a picture without alpha drawn over it",
         [](TBitmap b) {
             DrawBitmapAt(filled(1, 1, RGB(9, 8, 7)), b, 1, 0);
             return b;
         }},
        {"a crop", [=](TBitmap b) { return CropBitmap(b, 0, 0, 2, 1, format); }},
        {"a crop past the picture's edge", [=](TBitmap b) { return CropBitmap(b, 0, 0, 3, 1, format); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const TBitmap changed = change(loaded);
        EXPECT_EQ(changed.PixelFormat(), format);
        const std::vector<std::uint8_t> alpha = alphaOf(changed);
        EXPECT_EQ(std::vector(alpha.begin(), alpha.begin() + 2), alphaOf(loaded));
        if (alpha.size() > 2) {
            EXPECT_EQ(alpha[2], !loaded.hasAlpha()             ? 0
                                : format == PixelFormat::Bit15 ? 0x80
                                                               : 0xFF)
                << "white added past the edge is opaque";
        }
        const std::vector<std::byte> written = writeBmp(changed);
        const TBitmap back = readBmp(written);
        EXPECT_EQ(back.hasAlpha(), loaded.hasAlpha());
        EXPECT_EQ(alphaOf(back), alpha);
        EXPECT_EQ(colorsOf(back), colorsOf(changed));
        const auto u32 = [&](std::size_t at) {
            return std::to_integer<std::uint32_t>(written[at]) | std::to_integer<std::uint32_t>(written[at + 1]) << 8 |
                   std::to_integer<std::uint32_t>(written[at + 2]) << 16 |
                   std::to_integer<std::uint32_t>(written[at + 3]) << 24;
        };
        EXPECT_EQ(u32(14), loaded.hasAlpha() ? fields.headerSize : 40u) << "the header's size";
        if (loaded.hasAlpha()) {
            EXPECT_EQ(u32(14 + 52), format == PixelFormat::Bit15 ? 0x8000u : 0xFF000000u) << "the alpha mask";
        }
    }
    EXPECT_EQ(readBmp(writeBmp(loaded)), loaded) << "a save reads back as the same picture, header and all";
    std::vector<std::uint8_t> opacity;
    for (const std::uint8_t a : alphaOf(loaded))
        opacity.push_back(a == 0 ? 0 : format == PixelFormat::Bit15 ? 255 : a);
    EXPECT_EQ(readPng(writePng(loaded)).opacity, loaded.hasAlpha() ? opacity : std::vector<std::uint8_t>{})
        << "a PNG keeps the alpha";
    // Made another format, it has no alpha left to keep.
    TBitmap converted = loaded;
    converted.SetPixelFormat(PixelFormat::Bit24);
    converted.SetPixelFormat(format);
    EXPECT_FALSE(converted.hasAlpha());
    EXPECT_EQ(alphaOf(converted), std::vector<std::uint8_t>(2, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, AlphaPicture, ::testing::ValuesIn(AlphaCases),
                         [](const auto& p) { return p.param.name; });

class BitmapFile : public ::testing::Test, public TempDir {};

TEST_F(BitmapFile, SavesAndLoadsThroughTheFileSystem)
{
    const TBitmap original = makePicture(5, 4, PixelFormat::Bit8);
    original.SaveToFile(m_dir / "skin.bmp");
    TBitmap loaded;
    loaded.LoadFromFile(m_dir / "skin.bmp");
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(entries(), std::vector<std::string>{"skin.bmp"}); // no temporary file left behind
}

TEST_F(BitmapFile, LoadFailuresNameTheFullPathAndTheReason)
{
    TBitmap b = makePicture(2, 2, PixelFormat::Bit24);
    const TBitmap before = b;
    // All the failing loads share one bitmap, which must still equal its first state after each of
    // them.
    const auto expectMessage = [&](const std::filesystem::path& p, const std::string& message) {
        try {
            b.LoadFromFile(p);
            ADD_FAILURE() << p << " loaded";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_EQ(b, before) << "a failed load changed the bitmap";
    };

    expectMessage(m_dir / "missing.bmp",
                  "Cannot open file \"" + (m_dir / "missing.bmp").string() + "\". No such file or directory");
    expectMessage(m_dir, "Cannot open file \"" + m_dir.string() + "\". Is a directory");
    // Opening a pipe for reading normally waits for a writer, so the loader has to refuse it
    // without waiting, or this test would hang.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.bmp").c_str(), 0644), 0);
    expectMessage(m_dir / "pipe.bmp", "Cannot open file \"" + (m_dir / "pipe.bmp").string() + "\". Not a regular file");

    std::ofstream(m_dir / "notes.txt") << "not a picture";
    // Once the file is open, a fault in its contents is reported by the plain message, without the
    // path.
    expectMessage(m_dir / "notes.txt", bmp_messages::NotValid);

    std::vector<std::byte> truncated = writeBmp(before);
    // Two rows of 8 bytes lose 4, so the header is still good and the fault lies in the pixels.
    truncated.resize(truncated.size() - 4);
    std::ofstream(m_dir / "cut.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(truncated.data()), static_cast<std::streamsize>(truncated.size()));
    expectMessage(m_dir / "cut.bmp", bmp_messages::ReadError);
}

// Gives the message of the Error that f throws, or "no error", so that a missing failure shows up
// as a readable mismatch. Exceptions of other types pass through.
template <class F> std::string errorOf(F f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// A 256 x 256 skin padded out to a length: the loader reads only the bytes
// the picture needs, and refuses a file past the cap from its size alone.
struct PaddedCase {
    const char* name;
    std::uintmax_t size; // 0: as saved
    bool loads;
};

void PrintTo(const PaddedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaddedSkin : public ::testing::TestWithParam<PaddedCase>, public TempDir {};

TEST_P(PaddedSkin, LoadsThePictureAloneOrIsRefusedFromItsSize)
{
    const PaddedCase& c = GetParam();
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit24);
    const auto path = m_dir / "skin.bmp";
    skin.SaveToFile(path);
    // Taken before the padding, since this is the length the header query must still report
    // afterwards.
    const std::uintmax_t saved = std::filesystem::file_size(path);
    if (c.size != 0)
        std::filesystem::resize_file(path, c.size); // sparse: no disk is spent

    // Another size and format than the skin, so both a load and an unwanted change can be seen.
    TBitmap b = makePicture(2, 2, PixelFormat::Bit8);
    const TBitmap before = b;
    if (c.loads) {
        b.LoadFromFile(path);
        EXPECT_EQ(b, skin);
        EXPECT_LE(b.pixelStoreBytes(), b.bits().size() + MaxKeptBufferExcess);
        // The last field is bytesNeeded: the picture's 54 + 196608 = 196662 bytes, however long
        // the padded file is.
        EXPECT_EQ(readBmpInfo(path), (BmpInfo{256, 256, 24, saved}));
    } else {
        const std::string tooLarge = "Cannot open file \"" + path.string() + "\". File too large";
        EXPECT_EQ(errorOf([&] { b.LoadFromFile(path); }), tooLarge);
        EXPECT_EQ(b, before);
        EXPECT_EQ(errorOf([&] { readBmpInfo(path); }), tooLarge);
    }
}

// The cap itself is allowed: MaxBmpFileBytes loads, and one byte more is refused.
INSTANTIATE_TEST_SUITE_P(Cases, PaddedSkin,
                         ::testing::Values(PaddedCase{"AsSaved", 0, true},
                                           PaddedCase{"PaddedTo300MiB", std::uintmax_t{300} << 20, true},
                                           PaddedCase{"PaddedToTheCap", MaxBmpFileBytes, true},
                                           PaddedCase{"PaddedPastTheCap", MaxBmpFileBytes + 1, false}),
                         [](const auto& p) { return p.param.name; });

// The preview's query reads the header alone: it reports a large picture
// from a small file without decoding it, even where decoding would fail.
TEST_F(BitmapFile, HeaderQueryReadsTheHeaderAlone)
{
    // 8192 x 8192 at 8 bits in 17 KB of run-length codes: runs that spill
    // past the end of the bottom row, then end of bitmap.
    std::vector<std::uint8_t> codes;
    for (int i = 0; i < 8000; ++i)
        codes.insert(codes.end(), {255, 1});
    codes.insert(codes.end(), {0, 1});
    const std::vector<std::byte> large = buildBmp({.width = 8192,
                                                   .height = 8192,
                                                   .bitCount = 8,
                                                   .compression = 1,
                                                   .palette = std::vector<TColor>(256),
                                                   .pixels = codes});
    const auto write = [&](const char* name, std::span<const std::byte> bytes) {
        const auto path = m_dir / name;
        writeFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return path;
    };
    EXPECT_EQ(readBmpInfo(write("large.bmp", large)), (BmpInfo{8192, 8192, 8, large.size(), 256}));
    EXPECT_EQ(readBmpInfo(write("cut.bmp", std::span(large).first(10000))), (BmpInfo{8192, 8192, 8, 10000, 256}));
    EXPECT_EQ(errorOf([&] { readBmpInfo(write("notes.txt", std::as_bytes(std::span("not a picture")))); }),
              bmp_messages::NotValid);
    EXPECT_EQ(errorOf([&] { readBmpInfo(m_dir / "missing.bmp"); }),
              "Cannot open file \"" + (m_dir / "missing.bmp").string() + "\". No such file or directory");
}

TEST_F(BitmapFile, RelativePathsAreReportedInFull)
{
    const auto cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back at the end; both the
    // failing and the throwing path reach that line.
    std::filesystem::current_path(m_dir);
    try {
        // There is no folder "sub"; the message must show the path with "sub/.." already folded
        // away.
        TBitmap().LoadFromFile("sub/../absent.bmp");
        ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + (m_dir / "absent.bmp").string() + "\". No such file or directory");
    }
    std::filesystem::current_path(cwd);
}

TEST_F(BitmapFile, AFailedSaveKeepsWhatWasThere)
{
    const TBitmap b = makePicture(2, 2, PixelFormat::Bit24);
    try {
        b.SaveToFile(m_dir / "absent" / "skin.bmp");
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + (m_dir / "absent" / "skin.bmp").string() + "\". No such file or directory");
    }

    // A folder in the target's place is refused, and nothing is left.
    std::filesystem::create_directory(m_dir / "taken.bmp");
    std::ofstream(m_dir / "taken.bmp" / "keep.txt") << "kept";
    EXPECT_THROW(b.SaveToFile(m_dir / "taken.bmp"), Error);
    EXPECT_EQ(readFile(m_dir / "taken.bmp" / "keep.txt"), "kept");
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.bmp"});
}

TEST_F(BitmapFile, SavingReplacesAnExistingFileAndKeepsItsLinkAndPermissions)
{
    std::ofstream(m_dir / "skin.bmp") << "old contents";
    // Group may read and others may not, which differs from the usual mode of a new file, so
    // losing the old permissions would show.
    std::filesystem::permissions(m_dir / "skin.bmp", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read);
    // The target is relative, and is resolved from the link's own folder.
    std::filesystem::create_symlink("skin.bmp", m_dir / "link.bmp");

    const TBitmap b = makePicture(3, 3, PixelFormat::Bit24);
    b.SaveToFile(m_dir / "link.bmp");

    // The save must go through the link to skin.bmp; putting a new file at the link's own path
    // would turn it into a regular file and leave the old contents behind.
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "link.bmp"));
    TBitmap loaded;
    loaded.LoadFromFile(m_dir / "skin.bmp");
    EXPECT_EQ(loaded, b);
    EXPECT_EQ(std::filesystem::status(m_dir / "skin.bmp").permissions(), std::filesystem::perms::owner_read |
                                                                             std::filesystem::perms::owner_write |
                                                                             std::filesystem::perms::group_read);
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.bmp", "skin.bmp"}));
}

} // namespace
} // namespace orvanta::test
