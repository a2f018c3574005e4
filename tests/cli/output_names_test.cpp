#include "cli/output_names.h"
#include "imaging/error.h"

#include <gtest/gtest.h>

namespace orvanta::cli {
namespace {

// What a pattern makes of a skin's name for the Left Fore Arm, or the
// error it gives: the pattern's own faults when it is made, a skin's when
// it is used.
TEST(NamePattern, NamesFilesInsideTheOutputFolderOnly)
{
    // Errors that start with --name quote the pattern filled with the samples "skin" and "Face",
    // not the row's own skin; those that start with "The output name" quote the real result.
    const struct {
        const char* pattern;
        const char* skin;
        const char* name; // or the start of the error
    } cases[] = {
        {"{skin}/{region}.bmp", "steve", "steve/Left Fore Arm.bmp"},
        {"{part}/{skin}.bmp", "steve", "left-fore-arm/steve.bmp"},
        {"{skin}-{part}-{region}", "a b", "a b-left-fore-arm-Left Fore Arm"},
        {"flat {skin}.bmp", ".hidden", "flat .hidden.bmp"},
        {"{skin}/{region}.bmp", "..", "The output name \"../Left Fore Arm.bmp\" has a folder or file name \"..\""},
        {"{skin}/{region}.bmp", ".", "The output name \"./Left Fore Arm.bmp\" has a folder or file name \".\""},
        {"{skin}", "..", "The output name \"..\" has a folder or file name \"..\""},
        {"../{skin}.bmp", "steve", "--name \"../skin.bmp\" has a folder or file name \"..\""},
        {"a/../{skin}.bmp", "steve", "--name \"a/../skin.bmp\" has a folder or file name \"..\""},
        {"/tmp/{skin}.bmp", "steve", "--name \"/tmp/skin.bmp\" starts at the root"},
        {"{skin}//{region}", "steve", "--name \"skin//Face\" has a folder or file name \"\""},
        {"{skin}/", "steve", "--name \"skin/\" has a folder or file name \"\""},
        {"", "steve", "--name \"\" has a folder or file name \"\""},
        {"{skin", "steve", "--name: a \"{\" without its \"}\""},
        {"{Skin}.bmp", "steve", "--name: no field {Skin}"},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            got = NamePattern(c.pattern).name(c.skin, BodyPart::LeftForeArm).string();
        } catch (const Error& e) {
            // The error text takes the place of the name, so one comparison serves both kinds of
            // row.
            got = e.what();
        }
        EXPECT_TRUE(got.starts_with(c.name)) << c.pattern << " with " << c.skin << ": " << got;
    }
}

TEST(NamePattern, TellsWhetherRegionsGetNamesOfTheirOwn)
{
    EXPECT_TRUE(NamePattern("{skin}/{region}.bmp").namesRegions());
    // {part} alone is enough, since it differs between regions just as {region} does.
    EXPECT_TRUE(NamePattern("{part}.bmp").namesRegions());
    EXPECT_FALSE(NamePattern("{skin}.bmp").namesRegions());
}

TEST(SkinName, IsTheFileNameWithoutItsExtension)
{
    EXPECT_EQ(skinName("skins/steve.bmp"), "steve");
    EXPECT_EQ(skinName("steve"), "steve");
    EXPECT_EQ(skinName("a.b.bmp"), "a.b");
    // The last dot starts the extension, so ".." is left, which the first test shows being refused
    // as a folder name.
    EXPECT_EQ(skinName("...bmp"), "..");
}

// Control characters are escaped wherever a line shows a name: C0, DEL, and
// C1 both in UTF-8 and as bytes of no UTF-8 character, which a terminal not
// set to UTF-8 obeys (0x9B is CSI). Other characters, and other bytes that
// are no UTF-8, stay as they are.
TEST(ShownName, EscapesEveryControlCharacter)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain.bmp", "plain.bmp"},
        {"back\\slash \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.bmp",
         "back\\slash \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.bmp"},
        {"latin \xE9\xFF.bmp", "latin \xE9\xFF.bmp"},
        {"new\nline\033[2J\x7F", "new\\nline\\033[2J\\177"},
        {"csi \xC2\x9B"
         "2J \xC2\x85 \xC2\x80 \\",
         "csi \\302\\2332J \\302\\205 \\302\\200 \\\\"},
        {"nbsp \xC2\xA0 kept", "nbsp \xC2\xA0 kept"},
        {"raw \x9B"
         "2J \x80 \x9F",
         "raw \\2332J \\200 \\237"},
        {"cut \xC2", "cut \xC2"},
        {"cut \xE2\x9B", "cut \xE2\\233"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownName(c.name), c.shown) << c.name;
}

} // namespace
} // namespace orvanta::cli
