#include "bmp_fixtures.h"
#include "imaging/bmp.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace orvanta::test {
namespace {

class ValidBmp : public ::testing::TestWithParam<ValidFixture> {};

TEST_P(ValidBmp, DecodesToTheExpectedPicture)
{
    const ValidFixture& f = GetParam();
    const TBitmap b = readBmp(f.file);
    EXPECT_EQ(b.PixelFormat(), f.format);
    EXPECT_EQ(b.Width(), f.width);
    EXPECT_EQ(b.Height(), static_cast<int>(f.pixels.size()) / f.width);
    EXPECT_EQ(colorsOf(b), f.pixels);

    // The loader's own path, which may build the bitmap inside the buffer.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.file.data());
    EXPECT_EQ(readBmp(TBitmap::Bits(bytes, bytes + f.file.size())), b);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ValidBmp, ::testing::ValuesIn(validFixtures()),
                         [](const auto& p) { return p.param.name; });

class BadBmp : public ::testing::TestWithParam<BadFixture> {};

TEST_P(BadBmp, IsRefusedWithItsMessage)
{
    const BadFixture& f = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.file.data());
    for (const bool owned : {false, true}) {
        try {
            owned ? readBmp(TBitmap::Bits(bytes, bytes + f.file.size())) : readBmp(f.file);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadBmp, ::testing::ValuesIn(badFixtures()),
                         [](const auto& p) { return p.param.name; });

TEST(BmpReader, KeepsThePaletteAndTheIndicesOfTheFile)
{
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

// Writing then reading gives back every pixel; Device and Custom come back
// as 24 bits, the others in their own format with their palette.
class RoundTrip : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(RoundTrip, KeepsEveryPixel)
{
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
    const auto u32 = [&](std::size_t at) {
        return std::to_integer<std::uint32_t>(file[at]) | std::to_integer<std::uint32_t>(file[at + 1]) << 8 |
               std::to_integer<std::uint32_t>(file[at + 2]) << 16 | std::to_integer<std::uint32_t>(file[at + 3]) << 24;
    };
    ASSERT_EQ(file.size(), 54u + 2 * 12); // rows of 9 bytes padded to 12
    EXPECT_EQ(u32(2), file.size());
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u); // positive: bottom-up
    EXPECT_EQ(u32(28) & 0xFFFF, 24u);
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("orvanta-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;

    static std::string readAll(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using BitmapFile = TempDir;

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

    std::ofstream(m_dir / "notes.txt") << "not a picture";
    expectMessage(m_dir / "notes.txt", bmp_messages::NotValid);

    std::vector<std::byte> truncated = writeBmp(before);
    truncated.resize(truncated.size() - 4);
    std::ofstream(m_dir / "cut.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(truncated.data()), static_cast<std::streamsize>(truncated.size()));
    expectMessage(m_dir / "cut.bmp", bmp_messages::ReadError);
}

TEST_F(BitmapFile, RelativePathsAreReportedInFull)
{
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_dir);
    try {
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

    // A folder in the target's place: the rename fails after the data was
    // written, and the temporary file goes away.
    std::filesystem::create_directory(m_dir / "taken.bmp");
    std::ofstream(m_dir / "taken.bmp" / "keep.txt") << "kept";
    EXPECT_THROW(b.SaveToFile(m_dir / "taken.bmp"), Error);
    EXPECT_EQ(readAll(m_dir / "taken.bmp" / "keep.txt"), "kept");
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.bmp"});
}

TEST_F(BitmapFile, SavingReplacesAnExistingFileAndKeepsItsLinkAndPermissions)
{
    std::ofstream(m_dir / "skin.bmp") << "old contents";
    std::filesystem::permissions(m_dir / "skin.bmp", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read);
    std::filesystem::create_symlink("skin.bmp", m_dir / "link.bmp");

    const TBitmap b = makePicture(3, 3, PixelFormat::Bit24);
    b.SaveToFile(m_dir / "link.bmp");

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
