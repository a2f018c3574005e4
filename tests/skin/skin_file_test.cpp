/*
 * Checks the rules for accepting a skin file: its size, its bytes and the kind of file it is. The
 * load tests take the bytes a save would write, let the case damage or extend them, store them in
 * a temporary folder and load them with loadSkin. The outcome is either the original picture or
 * the message of the Error thrown, which errorOf turns into a string so that success and failure
 * can sit in one table.
 */
#include "imaging/bmp.h"
#include "skin/skin_file.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <fstream>
#include <functional>

#include <sys/stat.h>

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
    // errorOf returns an empty string when nothing is thrown, so this one comparison covers the
    // accepted size as well as the refused ones.
    EXPECT_EQ(errorOf([&] { checkSkinSize(c.width, c.height); }), c.message);
}

// The cases fix the order of the checks. Two sides wrong in the same direction give the Image
// message, and too small wins over too big: 100 x 300 complains of the width, 300 x 100 of the
// height.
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

// A skin's file as the case makes it from the bytes a save writes.
struct SkinReadCase {
    const char* name;
    PixelFormat format;
    // Changes the saved bytes in place before they go to disk; an empty lambda leaves the file as
    // saved.
    std::function<void(std::vector<std::byte>&)> edit;
    std::string message; // "" when the skin loads; PATH stands for the file's
};

void PrintTo(const SkinReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Overwrites four bytes in little-endian order, as BMP headers store numbers: 30000 is 0x7530 and
// becomes 30 75 00 00. The caller must make sure that at + 4 lies within the file.
void putU32(std::vector<std::byte>& file, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<std::byte>(v >> (8 * i));
}

// Bytes between the headers and the rows, the file's size and the rows'
// offset moved to match: more than a skin's whole file, so the rows lie past
// the part read with the header.
void gapBeforeTheRows(std::vector<std::byte>& file)
{
    // 54 bytes of headers and a gap of 1048576 put the rows at offset 1048630, while a whole
    // 24-bit skin takes 54 + 256 * 256 * 3 = 196662 bytes. This fits only formats without a
    // palette, since a palette would start at byte 54.
    constexpr std::size_t Gap = 1 << 20, HeadersEnd = 14 + 40;
    file.insert(file.begin() + HeadersEnd, Gap, std::byte{0x5A});
    // Has to follow the insertion, so that the size written includes the gap.
    putU32(file, 2, static_cast<std::uint32_t>(file.size()));
    putU32(file, 10, static_cast<std::uint32_t>(HeadersEnd + Gap));
}

class SkinRead : public ::testing::TestWithParam<SkinReadCase>, public TempDir {};

TEST_P(SkinRead, LoadsThePictureOrGivesTheLoadersMessage)
{
    const SkinReadCase& c = GetParam();
    const TBitmap skin = makePicture(SkinSize, SkinSize, c.format);
    std::vector<std::byte> file = writeBmp(skin);
    c.edit(file);
    const auto path = m_dir / "skin.bmp";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadSkin opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    if (c.message.empty()) {
        const TBitmap loaded = loadSkin(path);
        EXPECT_TRUE(samePicture(loaded, skin));
        // Limits the memory a loaded skin holds on to, so that extra bytes in the file, such as
        // the megabyte after the rows, do not stay allocated with the picture.
        EXPECT_LE(loaded.pixelStoreBytes(), loaded.bits().size() + MaxKeptBufferExcess);
    } else {
        std::string message = c.message;
        if (const auto at = message.find("PATH"); at != std::string::npos)
            message.replace(at, 4, path.string());
        EXPECT_EQ(errorOf([&] { loadSkin(path); }), message);
    }
}

// DeclaredNarrow still has all its rows: 255 * 3 = 765 bytes are padded to 768, the same as for
// 256 pixels, so only the width is wrong. DeclaredHuge claims 30000 rows of 768 bytes, far more
// than the file holds, and gets the read error rather than a message about its height.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinRead,
    ::testing::Values(
        SkinReadCase{"AsSaved", PixelFormat::Bit24, [](auto&) {}, ""},
        SkinReadCase{"Paletted", PixelFormat::Bit8, [](auto&) {}, ""},
        SkinReadCase{"The32BitOne", PixelFormat::Bit32, [](auto&) {}, ""},
        SkinReadCase{"BytesAfterTheRows", PixelFormat::Bit24,
                     [](auto& file) { file.insert(file.end(), 1 << 20, std::byte{0x5A}); }, ""},
        SkinReadCase{"GapBeforeTheRows", PixelFormat::Bit24, gapBeforeTheRows, ""},
        SkinReadCase{"GapBeforeTheRowsCutShort", PixelFormat::Bit24,
                     [](auto& file) {
                         gapBeforeTheRows(file);
                         // Removed after the gap is made, so the header still declares the full
                         // size and the last row is one byte short.
                         file.pop_back();
                     },
                     bmp_messages::ReadError},
        SkinReadCase{"CutShort", PixelFormat::Bit24, [](auto& file) { file.pop_back(); }, bmp_messages::ReadError},
        SkinReadCase{"DeclaredNarrow", PixelFormat::Bit24, [](auto& file) { putU32(file, 18, SkinSize - 1); },
                     "Width is too small. Width must be 256."},
        SkinReadCase{"DeclaredHuge", PixelFormat::Bit24, [](auto& file) { putU32(file, 22, 30000); },
                     bmp_messages::ReadError},
        SkinReadCase{"NotABitmap", PixelFormat::Bit24, [](auto& file) { file[0] = std::byte{'X'}; },
                     bmp_messages::NotValid}),
    [](const auto& p) { return std::string(p.param.name); });

// What is no regular file is refused before anything is read from it, so a
// pipe without a writer or an endless device never holds the load up.
TEST(SkinFile, RefusesWhatIsNoRegularFileWithoutReadingIt)
{
    TempDir dir;
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
    // here instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir / "pipe.bmp", dir / "to-pipe.bmp");
    std::filesystem::create_symlink("/dev/zero", dir / "to-device.bmp");
    for (const char* name : {"pipe.bmp", "to-pipe.bmp", "to-device.bmp"})
        EXPECT_EQ(errorOf([&] { loadSkin(dir / name); }),
                  "Cannot open file \"" + (dir / name).string() + "\". Not a regular file");
    // A directory is refused too, but with a reason of its own.
    EXPECT_EQ(errorOf([&] { loadSkin(dir.path()); }),
              "Cannot open file \"" + dir.path().string() + "\". Is a directory");
}

} // namespace
} // namespace orvanta::test
