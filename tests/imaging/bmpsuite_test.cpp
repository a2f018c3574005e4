// Conformance of the BMP reader with the public BMP Suite. The suite is not
// part of the repository: the test reads it from ORVANTA_BMPSUITE_DIR (a CMake
// cache variable) and skips itself when that folder is not there.
//
// Every image of the suite has one row below that says what the reader must
// make of it: load it (and then match the suite's reference picture where one
// applies) or refuse it with one of the codec's two messages. Whatever the
// row says, nothing may crash or throw anything but orvanta::Error.
#include "imaging/bitmap.h"
#include "imaging/bmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef ORVANTA_BMPSUITE_DIR
#error "ORVANTA_BMPSUITE_DIR must name the BMP Suite folder"
#endif

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

const fs::path SuiteDir{ORVANTA_BMPSUITE_DIR};

enum class Outcome { Loads, NotValid, ReadError };

struct SuiteCase {
    const char* file;        // relative to the suite folder
    Outcome outcome;         // what the reader must do with it
    const char* reference;   // the picture in ref/raw/ it must match, or nullptr
    int tolerance = 0;       // per channel, on top of what the bitmap's format cannot hold
    bool opaqueOnly = false; // compare only the pixels the file's alpha marks opaque
};

void PrintTo(const SuiteCase& c, std::ostream* os)
{
    *os << c.file;
}

constexpr Outcome Loads = Outcome::Loads;
constexpr Outcome NotValid = Outcome::NotValid;
constexpr Outcome ReadError = Outcome::ReadError;

// Channels that are not 8 bits wide in the file get a tolerance of 1: the
// suite's pictures and the reader may widen or narrow them differently.
const SuiteCase GoodCases[] = {
    {"g/pal1.bmp", Loads, "pal1"},
    {"g/pal1bg.bmp", Loads, "pal1bg"},
    {"g/pal1wb.bmp", Loads, "pal1"},
    {"g/pal4.bmp", Loads, "pal4"},
    {"g/pal4gs.bmp", Loads, "pal4gs"},
    {"g/pal4rle.bmp", Loads, "pal4"},
    {"g/pal8-0.bmp", Loads, "pal8"}, // pal8 with every optional field zero
    {"g/pal8.bmp", Loads, "pal8"},
    {"g/pal8gs.bmp", Loads, "pal8gs"},
    {"g/pal8nonsquare.bmp", Loads, "pal8nonsquare-e"}, // the stored pixels, not the stretched view
    {"g/pal8os2.bmp", Loads, "pal8"},
    {"g/pal8rle.bmp", Loads, "pal8"},
    {"g/pal8topdown.bmp", Loads, "pal8"},
    {"g/pal8v4.bmp", Loads, "pal8"},
    {"g/pal8v5.bmp", Loads, "pal8"},
    {"g/pal8w124.bmp", Loads, "pal8w124"},
    {"g/pal8w125.bmp", Loads, "pal8w125"},
    {"g/pal8w126.bmp", Loads, "pal8w126"},
    {"g/rgb16-565.bmp", Loads, "rgb16-565", 1},
    {"g/rgb16-565pal.bmp", Loads, "rgb16-565", 1},
    {"g/rgb16.bmp", Loads, "rgb16", 1},
    {"g/rgb16bfdef.bmp", Loads, "rgb16", 1},
    {"g/rgb24.bmp", Loads, "rgb24"},
    {"g/rgb24pal.bmp", Loads, "rgb24"},
    {"g/rgb32.bmp", Loads, "rgb24"},
    {"g/rgb32bf.bmp", Loads, "rgb24"},
    {"g/rgb32bfdef.bmp", Loads, "rgb24"},
};

// Optional variants. The reader reads the header sizes 12, 40, 52, 56, 108
// and 124; 1, 4, 8, 16, 24 and 32 bits; uncompressed, bit-field and RLE data.
// It leaves RLE pixels no code reaches at index 0 (the "-0" pictures) and
// ignores alpha, so alpha images are compared where they are opaque only.
const SuiteCase QuestionableCases[] = {
    {"q/pal1huffmsb.bmp", NotValid, nullptr}, // OS/2 Huffman coding
    {"q/pal1p1.bmp", Loads, "pal1p1"},        // a one-colour palette
    {"q/pal2.bmp", NotValid, nullptr},        // 2 bits per pixel
    {"q/pal2color.bmp", NotValid, nullptr},
    {"q/pal4rlecut.bmp", Loads, "pal4rlecut-0"},
    {"q/pal4rletrns.bmp", Loads, "pal4rletrns-0"},
    {"q/pal8offs.bmp", Loads, "pal8"}, // a gap between palette and pixels
    {"q/pal8os2-hs.bmp", Loads, "pal8"},
    {"q/pal8os2-sz.bmp", Loads, "pal8"},
    {"q/pal8os2sp.bmp", Loads, "pal8"},
    {"q/pal8os2v2-16.bmp", NotValid, nullptr}, // the 16-byte OS/2 v2 header
    {"q/pal8os2v2-40sz.bmp", Loads, "pal8"},
    {"q/pal8os2v2-sz.bmp", NotValid, nullptr}, // the 64-byte OS/2 v2 header
    {"q/pal8os2v2.bmp", NotValid, nullptr},
    {"q/pal8oversizepal.bmp", Loads, "pal8"},
    {"q/pal8rlecut.bmp", Loads, "pal8rlecut-0"},
    {"q/pal8rletrns.bmp", Loads, "pal8rletrns-0"},
    {"q/rgb16-231.bmp", Loads, "rgb16-231", 1},
    {"q/rgb16-3103.bmp", Loads, "rgb16-3103", 1},
    {"q/rgb16faketrns.bmp", Loads, "rgb16", 1}, // the unused top bit is not alpha
    {"q/rgb24jpeg.bmp", NotValid, nullptr},
    {"q/rgb24largepal.bmp", Loads, "rgb24"},
    {"q/rgb24png.bmp", NotValid, nullptr},
    {"q/rgb24rle24.bmp", NotValid, nullptr}, // OS/2 RLE24
    {"q/rgb32-111110.bmp", Loads, "rgb24", 1},
    {"q/rgb32-7187.bmp", Loads, "rgb32-7187", 1},
    {"q/rgb32-xbgr.bmp", Loads, "rgb24"},
    {"q/rgb32fakealpha.bmp", Loads, "rgb24"}, // BI_RGB: the fourth byte is not alpha
    {"q/rgb32h52.bmp", Loads, "rgb24"},
    {"q/rgba16-1924.bmp", Loads, "rgba16-1924", 1, true},
    {"q/rgba16-4444.bmp", Loads, "rgba16-4444", 1, true},
    {"q/rgba16-5551.bmp", Loads, "rgba16-5551", 1, true},
    {"q/rgba32-1.bmp", Loads, "rgba32", 0, true},
    {"q/rgba32-1010102.bmp", Loads, "rgba32-1010102", 1, true},
    {"q/rgba32-2.bmp", Loads, "rgba32", 0, true},
    {"q/rgba32-61754.bmp", Loads, "rgba32-61754", 1, true},
    {"q/rgba32-81284.bmp", Loads, "rgba32-81284", 1, true},
    {"q/rgba32abf.bmp", Loads, "rgba32", 0, true},
    {"q/rgba32h56.bmp", Loads, "rgba32", 0, true},
    {"q/rgba64.bmp", NotValid, nullptr},
};

// Broken files. Those whose fault lies in a field the reader does not use
// load as the picture they hold; bad RLE codes load as whatever they paint.
const SuiteCase BadCases[] = {
    {"b/badbitcount.bmp", NotValid, nullptr},   {"b/badbitssize.bmp", Loads, "pal1"},
    {"b/baddens1.bmp", Loads, "pal1"},          {"b/baddens2.bmp", Loads, "pal1"},
    {"b/badfilesize.bmp", Loads, "pal1"},       {"b/badheadersize.bmp", NotValid, nullptr},
    {"b/badpalettesize.bmp", Loads, "pal8"}, // the colour count is capped at 256
    {"b/badplanes.bmp", NotValid, nullptr},     {"b/badrle.bmp", Loads, nullptr},
    {"b/badrle4.bmp", Loads, nullptr},          {"b/badrle4bis.bmp", Loads, nullptr},
    {"b/badrle4ter.bmp", Loads, nullptr},       {"b/badrlebis.bmp", Loads, nullptr},
    {"b/badrleter.bmp", Loads, nullptr},        {"b/badwidth.bmp", NotValid, nullptr},
    {"b/pal8badindex.bmp", Loads, nullptr},     {"b/reallybig.bmp", NotValid, nullptr},
    {"b/rgb16-880.bmp", Loads, "rgb16-880", 1}, {"b/rletopdown.bmp", NotValid, nullptr},
    {"b/shortfile.bmp", ReadError, nullptr},
};

// An OS/2 bitmap array, not a bitmap file.
const SuiteCase ContainerCases[] = {
    {"x/ba-bm.bmp", NotValid, nullptr},
};

bool suitePresent()
{
    std::error_code ec;
    return fs::is_directory(SuiteDir, ec);
}

std::vector<std::uint8_t> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// manifest.tsv: a header line naming the columns, then one row per image.
struct ManifestRow {
    int width = 0;
    int height = 0; // negative for top-down images
    int bitCount = 0;
};

const std::map<std::string, ManifestRow>& manifest()
{
    static const std::map<std::string, ManifestRow> rows = [] {
        std::map<std::string, ManifestRow> out;
        std::ifstream in(SuiteDir / "manifest.tsv");
        std::string line, cell;
        std::getline(in, line);
        std::vector<std::string> names;
        for (std::istringstream header(line); std::getline(header, cell, '\t');)
            names.push_back(cell);
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        };
        const std::size_t file = column("file"), width = column("width"), height = column("height"),
                          bpp = column("bpp");
        while (std::getline(in, line)) {
            std::vector<std::string> cells;
            for (std::istringstream row(line); std::getline(row, cell, '\t');)
                cells.push_back(cell);
            if (cells.size() <= std::max({file, width, height, bpp}))
                continue;
            out[cells[file]] = {std::atoi(cells[width].c_str()), std::atoi(cells[height].c_str()),
                                std::atoi(cells[bpp].c_str())};
        }
        return out;
    }();
    return rows;
}

// A picture of ref/raw/: "width height", one whitespace character, then
// width x height red-green-blue triples from the top row down.
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Reference readReference(const std::string& name)
{
    Reference r;
    std::ifstream in(SuiteDir / "ref" / "raw" / (name + ".rgb"), std::ios::binary);
    in >> r.width >> r.height;
    in.get();
    if (!in || r.width <= 0 || r.height <= 0)
        return {};
    r.rgb.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height) * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(r.rgb.size()))
        return {};
    return r;
}

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b.at(at + static_cast<std::size_t>(i));
    return v;
}

// Which pixels of an uncompressed bottom-up 16- or 32-bit bit-field image are
// fully opaque, from the top row down. The alpha mask follows the colour
// masks at byte 66 in every layout the suite's alpha images use.
std::vector<bool> opaquePixels(const std::vector<std::uint8_t>& file)
{
    const std::size_t dataOffset = le(file, 10, 4);
    const auto width = static_cast<std::int32_t>(le(file, 18, 4));
    const auto height = static_cast<std::int32_t>(le(file, 22, 4));
    const int bitCount = static_cast<int>(le(file, 28, 2));
    const std::uint32_t alphaMask = le(file, 66, 4);
    if (width <= 0 || height <= 0 || (bitCount != 16 && bitCount != 32) || alphaMask == 0)
        return {};
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    std::vector<bool> opaque;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = dataOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes +
                                   static_cast<std::size_t>(x) * (bitCount / 8);
            opaque.push_back((le(file, at, bitCount / 8) & alphaMask) == alphaMask);
        }
    return opaque;
}

// Bits per channel (red, green, blue) the bitmap stores.
std::array<int, 3> storedBits(PixelFormat f)
{
    switch (f) {
    case PixelFormat::Bit15: return {5, 5, 5};
    case PixelFormat::Bit16: return {5, 6, 5};
    default: return {8, 8, 8};
    }
}

// How far an 8-bit value lies from the nearest one an n-bit channel holds,
// the n bits widened to 8 by repeating them.
int quantisationError(int value, int bits)
{
    if (bits >= 8)
        return 0;
    int best = 255;
    for (int v = 0; v < (1 << bits); ++v) {
        int widened = 0;
        for (int filled = 0; filled < 8; filled += bits)
            widened = widened << bits | v;
        widened >>= (8 + bits - 1) / bits * bits - 8;
        best = std::min(best, std::abs(widened - value));
    }
    return best;
}

std::string colorText(int r, int g, int b)
{
    std::ostringstream out;
    out << '(' << r << ", " << g << ", " << b << ')';
    return out.str();
}

void expectPicture(const TBitmap& bitmap, const SuiteCase& c, const std::vector<std::uint8_t>& file)
{
    const Reference ref = readReference(c.reference);
    ASSERT_FALSE(ref.rgb.empty()) << "ref/raw/" << c.reference << ".rgb is missing or short";
    ASSERT_EQ(bitmap.Width(), ref.width);
    ASSERT_EQ(bitmap.Height(), ref.height);

    std::vector<bool> opaque;
    if (c.opaqueOnly) {
        opaque = opaquePixels(file);
        ASSERT_EQ(opaque.size(), static_cast<std::size_t>(ref.width) * static_cast<std::size_t>(ref.height))
            << "no alpha channel found to compare by";
    }

    const std::array<int, 3> bits = storedBits(bitmap.PixelFormat());
    int compared = 0, wrong = 0;
    std::ostringstream firstWrong;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(ref.width) + x;
            if (c.opaqueOnly && !opaque[i])
                continue;
            ++compared;
            const TColor got = bitmap.Pixels(x, y);
            const int gotChannels[3] = {GetRValue(got), GetGValue(got), GetBValue(got)};
            bool ok = got <= 0xFFFFFF;
            for (int k = 0; k < 3; ++k) {
                const int want = ref.rgb[3 * i + k];
                ok = ok && std::abs(gotChannels[k] - want) <= quantisationError(want, bits[k]) + c.tolerance;
            }
            if (!ok && wrong++ < 5)
                firstWrong << "\n  (" << x << ", " << y
                           << "): " << colorText(gotChannels[0], gotChannels[1], gotChannels[2]) << ", want "
                           << colorText(ref.rgb[3 * i], ref.rgb[3 * i + 1], ref.rgb[3 * i + 2]);
        }
    EXPECT_EQ(wrong, 0) << wrong << " of " << compared << " pixels differ from " << c.reference << firstWrong.str();
    // The suite's alpha images are mostly opaque; a comparison that skipped
    // most pixels would prove nothing.
    EXPECT_GE(compared, ref.width * ref.height * 3 / 4) << "too few opaque pixels to compare";
}

PixelFormat formatForDepth(int bitCount)
{
    switch (bitCount) {
    case 1: return PixelFormat::Bit1;
    case 4: return PixelFormat::Bit4;
    case 8: return PixelFormat::Bit8;
    case 24: return PixelFormat::Bit24;
    default: return PixelFormat::Bit32;
    }
}

class BmpSuite : public ::testing::TestWithParam<SuiteCase> {
protected:
    void SetUp() override
    {
        if (!suitePresent())
            GTEST_SKIP() << "BMP Suite not found at " << SuiteDir
                         << "; configure with -DORVANTA_BMPSUITE_DIR=<folder> to run this check";
    }
};

TEST_P(BmpSuite, ReadsAsExpected)
{
    const SuiteCase& c = GetParam();
    const fs::path path = SuiteDir / c.file;
    ASSERT_TRUE(fs::is_regular_file(path)) << path << " is missing from the suite";

    TBitmap bitmap;
    std::string message;
    bool loaded = false;
    try {
        bitmap.LoadFromFile(path);
        loaded = true;
    } catch (const Error& e) {
        message = e.what();
    } catch (const std::exception& e) {
        FAIL() << "threw something other than orvanta::Error: " << e.what();
    } catch (...) {
        FAIL() << "threw something other than an exception";
    }

    if (!loaded) {
        EXPECT_TRUE(message == bmp_messages::NotValid || message == bmp_messages::ReadError)
            << "refused with an unexpected message: " << message;
        switch (c.outcome) {
        case Outcome::Loads: FAIL() << "refused: " << message;
        case Outcome::NotValid: EXPECT_EQ(message, bmp_messages::NotValid); break;
        case Outcome::ReadError: EXPECT_EQ(message, bmp_messages::ReadError); break;
        }
        return;
    }
    ASSERT_EQ(c.outcome, Outcome::Loads) << "loaded a " << bitmap.Width() << " x " << bitmap.Height()
                                         << " picture from a file it should refuse";

    const auto row = manifest().find(c.file);
    ASSERT_NE(row, manifest().end()) << c.file << " is not in manifest.tsv";
    EXPECT_EQ(bitmap.Width(), row->second.width);
    EXPECT_EQ(bitmap.Height(), std::abs(row->second.height));
    if (row->second.bitCount == 16) // other layouts than 5-5-5 and 5-6-5 get 8-bit channels
        EXPECT_TRUE(bitmap.PixelFormat() == PixelFormat::Bit15 || bitmap.PixelFormat() == PixelFormat::Bit16 ||
                    bitmap.PixelFormat() == PixelFormat::Bit24 || bitmap.PixelFormat() == PixelFormat::Bit32);
    else
        EXPECT_EQ(bitmap.PixelFormat(), formatForDepth(row->second.bitCount));

    if (c.reference)
        expectPicture(bitmap, c, readAll(path));
}

std::string caseName(const ::testing::TestParamInfo<SuiteCase>& info)
{
    std::string name = fs::path(info.param.file).stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Good, BmpSuite, ::testing::ValuesIn(GoodCases), caseName);
INSTANTIATE_TEST_SUITE_P(Questionable, BmpSuite, ::testing::ValuesIn(QuestionableCases), caseName);
INSTANTIATE_TEST_SUITE_P(Bad, BmpSuite, ::testing::ValuesIn(BadCases), caseName);
INSTANTIATE_TEST_SUITE_P(Container, BmpSuite, ::testing::ValuesIn(ContainerCases), caseName);

// A file added to the suite, or one the tables name that it lacks, shows up
// here rather than going unchecked.
TEST(BmpSuiteTables, CoverEveryImageOfTheSuite)
{
    if (!suitePresent())
        GTEST_SKIP() << "BMP Suite not found at " << SuiteDir;
    std::set<std::string> listed;
    const auto add = [&](const auto& cases) {
        for (const SuiteCase& c : cases)
            EXPECT_TRUE(listed.insert(c.file).second) << c.file << " is listed twice";
    };
    add(GoodCases);
    add(QuestionableCases);
    add(BadCases);
    add(ContainerCases);

    std::set<std::string> present;
    for (const char* group : {"g", "q", "b", "x"})
        for (const auto& entry : fs::directory_iterator(SuiteDir / group))
            if (entry.path().extension() == ".bmp")
                present.insert(std::string(group) + "/" + entry.path().filename().string());
    EXPECT_EQ(listed, present);
}

} // namespace
} // namespace orvanta::test
