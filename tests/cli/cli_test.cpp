// orvanta-cli as a user runs it: the built executable on small skins in a
// fresh folder, its files and output checked against the core's own
// routines.
#include "cli_fixture.h"
#include "imaging/color_list.h"
#include "imaging/filters.h"
#include "imaging/picture_file.h"
#include "skin/region_io.h"
#include "skin/selection.h"
#include "skin/templates.h"
#include "skin/workshop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvanta::test {
namespace {

// Every command that changes skins writes, for each skin, exactly the file
// the editor's own routine makes of it.
struct ChangeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest asks.
    const char* name;
    // The command with its own options and operands, but neither the output option nor the skins;
    // the test appends those.
    std::vector<std::string> args;
    // Takes its skin by value, so a routine that draws in place changes a copy and the caller can
    // load the same file again for the next check.
    std::function<TBitmap(TBitmap)> core;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would be shown as raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// A logo with a clear background, a half-clear pixel and an opaque one.
Picture logo()
{
    TBitmap colours = makePicture(12, 6, PixelFormat::Bit32);
    // One value for each of the 12 x 6 = 72 pixels; those not set below stay 0.
    std::vector<std::uint8_t> opacity(72, 0);
    opacity[0] = 255, opacity[1] = 100;
    // Each pixel takes four bytes and its opacity is the fourth, so the 100 of pixel 1 goes to
    // byte 4 * 1 + 3 = 7.
    for (std::size_t i = 0; i < opacity.size(); ++i)
        colours.bits()[4 * i + 3] = opacity[i];
    colours.setAlpha(std::vector<std::uint8_t>(56));
    // The opacities go in twice, as the fourth bytes of the colours and as a list of their own;
    // the loop above keeps the two equal.
    return Picture(colours, opacity);
}

TBitmap withLogo(TBitmap skin)
{
    // The logo is used here straight from memory, while the command reads it from logo.png. The
    // case therefore also needs the PNG to give back the same colours and opacities.
    importPicture(skin, BodyPart::Shirt, logo());
    return skin;
}

TBitmap withPicture(TBitmap skin)
{
    // Reads the shipped file itself; the command gets a copy of the same file under the name
    // hand.bmp.
    TBitmap picture;
    picture.LoadFromFile(ShippedTemplates / "Hand" / "Cindermark.bmp");
    importPicture(skin, BodyPart::Hand, picture);
    return skin;
}

TBitmap withTemplates(TBitmap skin, std::vector<BodyPart> parts)
{
    // All parts are drawn on the one skin, in the order given, so a later part is drawn over
    // whatever the earlier ones left.
    for (BodyPart part : parts)
        drawTemplate(skin, part, loadTemplate(part, ShippedTemplates));
    return skin;
}

TBitmap inRegions(const TBitmap& skin, std::initializer_list<BodyPart> parts, const PictureEffect& effect)
{
    // An effect takes just a picture, so callers whose routine needs amounts wrap it in a lambda
    // that holds them.
    return applyInside(skin, RegionSelection(parts), effect);
}

// Each row pairs the words of a command with the routine that must give the same bytes, so the
// numbers in both have to be changed together. Both replace rows name Rust: #993300 is red 153,
// green 51, blue 0, and 0x00003399 is the same colour with red in the lowest byte. One row reads
// ShippedTemplates while the table is being initialised, which works because the fixture header
// defines that constant earlier in this translation unit.
const ChangeCase ChangeCases[] = {
    {"Gray", {"gray"}, [](TBitmap s) { return GrayScale(s); }},
    {"Negative", {"negative"}, [](TBitmap s) { return Negative(s); }},
    {"Shift", {"shift", "40", "-20", "255"}, [](TBitmap s) { return shiftColors(s, 40, -20, 255); }},
    {"ShiftByNothingKeepsTheFormat", {"shift", "0", "0", "0"}, [](TBitmap s) { return s; }},
    {"ReplaceHtml", {"replace", "#993300", "0,0,255"}, [](TBitmap s) { return ReplaceColor(s, Rust, RGB(0, 0, 255)); }},
    {"ReplaceHex", {"replace", "0x00003399", "$00FFFFFF"}, [](TBitmap s) { return ReplaceColor(s, Rust, 0xFFFFFF); }},
    {"Hsl",
     {"hsl", "40", "25", "-10"},
     [](TBitmap s) {
         return HueSaturation(s, {40, 25, -10});
     }},
    {"HslColorize",
     {"hsl", "-90", "30", "0", "--colorize"},
     [](TBitmap s) {
         // The fourth value stands for --colorize; the row above leaves it out.
         return HueSaturation(s, {-90, 30, 0, true});
     }},
    // With --region, as the editor's effects act on its selection.
    {"GrayInRegions",
     {"gray", "--region", "face,hand"},
     [](TBitmap s) {
         return inRegions(s, {BodyPart::Face, BodyPart::Hand}, GrayScale);
     }},
    {"NegativeInOverlappingRegions",
     {"negative", "--region", "shirt", "--region", "Face"},
     [](TBitmap s) {
         // The command names shirt before Face and the selection lists them the other way round,
         // so the result must not depend on the order, nor on whether the regions come in one
         // --region or in two.
         return inRegions(s, {BodyPart::Face, BodyPart::Shirt}, Negative);
     }},
    {"ShiftInARegionKeepsTheFormat",
     {"shift", "40", "-20", "255", "--region", "pants"},
     [](TBitmap s) {
         return inRegions(s, {BodyPart::Pants}, [](const TBitmap& p) { return shiftColors(p, 40, -20, 255); });
     }},
    {"ReplaceInARegion",
     {"replace", "#993300", "0,0,255", "--region", "hand"},
     [](TBitmap s) {
         return inRegions(s, {BodyPart::Hand}, [](const TBitmap& p) {
             // The effect is handed a const picture, so the colour is replaced in a copy.
             TBitmap replaced = p;
             return ReplaceColor(replaced, Rust, RGB(0, 0, 255));
         });
     }},
    {"HslInAllRegions",
     {"hsl", "120", "-40", "20", "--region", "all"},
     [](TBitmap s) {
         return applyInside(s, RegionSelection::all(), [](const TBitmap& p) {
             return HueSaturation(p, {120, -40, 20});
         });
     }},
    {"Import", {"import", "--region", "HAND", "hand.bmp"}, withPicture},
    {"ImportAPngWithTransparency", {"import", "--region", "shirt", "logo.png"}, withLogo},
    {"TemplateOfOneRegion",
     {"template", "--region", "left fore-arm", "--templates", ShippedTemplates.string()},
     [](TBitmap s) { return withTemplates(std::move(s), {BodyPart::LeftForeArm}); }},
    {"TemplatesOfAllRegionsBesideTheProgram",
     {"template", "--region", "all"},
     [](TBitmap s) {
         // This row passes no --templates, so the program has to find its own folder, and the case
         // holds only while that folder has the same templates as ShippedTemplates.
         return withTemplates(std::move(s), {AllBodyParts.begin(), AllBodyParts.end()});
     }},
};

// Cli is a fixture already, so the parameter comes in through WithParamInterface; TestWithParam
// would bring a second Test base.
class ChangingCommand : public Cli, public ::testing::WithParamInterface<ChangeCase> {};

// The order of the two runs matters. The run with -o leaves the skins untouched, so the expected
// pictures can still be made from them; the run in place then overwrites them and is checked
// against the files of the first.
TEST_P(ChangingCommand, WritesWhatTheEditorsRoutineMakes)
{
    const ChangeCase& c = GetParam();
    std::vector<std::string> skins = threeSkins();
    // A second 32-bit skin beside c.bmp, this one with an alpha header, for the check that alpha
    // survives.
    skins.push_back(alphaSkin("d.bmp"));
    // This picture and the logo are made for every case, though only the import cases read them.
    // They lie outside the output folder, so they don't disturb the listing of it.
    fs::copy_file(ShippedTemplates / "Hand" / "Cindermark.bmp", m_dir / "hand.bmp");
    savePicture(logo().picture, m_dir / "logo.png", PictureType::Png);
    std::vector<std::string> args = c.args;
    // The skins must come after the words of the case: import takes its picture as the first
    // operand, so hand.bmp has to stand before a.bmp.
    args.insert(args.end(), {"-o", "out", "-j2"});
    args.insert(args.end(), skins.begin(), skins.end());

    const Ran ran = cli(args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "");
    // An exact match of the listing also shows that no temporary file stayed behind. The skins are
    // named a to d so that their order is that of the listing.
    EXPECT_EQ(entries(m_dir / "out"), skins);
    // Whole files are compared, so a different header, palette or pixel format fails as surely as
    // a different pixel.
    for (const std::string& name : skins)
        EXPECT_EQ(readFile(m_dir / "out" / name), bytesOf(c.core(loadSkin(m_dir / name)))) << name;
    // A skin with alpha keeps it where it keeps its format.
    const TBitmap alpha = loadSkin(m_dir / "out" / "d.bmp");
    // Where a command gives another format there is no fourth byte to compare, and the check is
    // passed over.
    if (alpha.PixelFormat() == PixelFormat::Bit32) {
        // The d.bmp in the test's folder is still the original here, because the run in place
        // comes later.
        EXPECT_EQ(alpha.alphaHeader(), loadSkin(m_dir / "d.bmp").alphaHeader());
        EXPECT_EQ(alphaBytes(alpha), alphaBytes(loadSkin(m_dir / "d.bmp")));
    }

    // In place, the same pictures replace the skins.
    std::vector<std::string> inPlace = c.args;
    // No -j is given this time, so the run also uses the default number of workers.
    inPlace.push_back("--in-place");
    inPlace.insert(inPlace.end(), skins.begin(), skins.end());
    EXPECT_EQ(cli(inPlace).status, 0);
    // The skins are overwritten by now and can't serve as a source any more, so the files in out,
    // already checked above, are the measure.
    for (const std::string& name : skins)
        EXPECT_EQ(readFile(m_dir / name), readFile(m_dir / "out" / name)) << name;
}

// The name function gives each case a readable name, such as
// Commands/ChangingCommand.WritesWhatTheEditorsRoutineMakes/Gray, in place of an index.
INSTANTIATE_TEST_SUITE_P(Commands, ChangingCommand, ::testing::ValuesIn(ChangeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Cli, ExportWritesPngsWithFormatPng)
{
    const std::vector<std::string> skins = threeSkins();
    std::vector<std::string> args{"export", "--region", "all", "--format", "png", "-o", "regions"};
    args.insert(args.end(), skins.begin(), skins.end());
    const Ran ran = cli(args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    for (const std::string& name : skins) {
        const TBitmap skin = loadSkin(m_dir / name);
        for (BodyPart part : AllBodyParts) {
            // Without --name a region goes into a folder called after the skin, under its caption:
            // Face of a.bmp becomes regions/a/Face.png.
            const fs::path file =
                m_dir / "regions" / fs::path(name).stem() / (std::string(regionOf(part).caption) + ".png");
            const std::string bytes = readFile(file);
            // readFile gives a string and writePng a vector of bytes, so the text is viewed as
            // bytes to make the two comparable.
            const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
            EXPECT_EQ(std::vector<std::byte>(data, data + bytes.size()), writePng(regionPicture(skin, part))) << file;
        }
    }
}

// As with the editor's Export, a name ending in .png or .bmp (in any case)
// gives that kind of file, and --format the kind of any other name.
TEST_F(Cli, ExportWritesTheKindOfFileItsNamesEndIn)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    const TBitmap face = regionPicture(loadSkin(m_dir / "a.bmp"), BodyPart::Face);
    const std::vector<std::byte> png = writePng(face);
    // The other way round from the test above: the PNG becomes a string, so that PNG and BMP
    // expectations fit the same field of the table.
    const std::string pngBytes(reinterpret_cast<const char*>(png.data()), png.size());
    // In the rows, .bmp wins over --format png, and .face, which is no known ending, gives a BMP
    // when no --format is there. Nothing is appended to a name without an ending: {skin}-{part}
    // gives just a-face. {part} stands for the region's key, face, and {region} for its caption,
    // Face.
    const struct {
        std::vector<std::string> args;
        const char* file;
        std::string bytes;
    } cases[] = {
        {{"--name", "{skin}.png"}, "a.png", pngBytes},
        {{"--name", "{skin}.PNG"}, "a.PNG", pngBytes},
        {{"--name", "{skin}.bmp", "--format", "png"}, "a.bmp", bytesOf(face)},
        {{"--name", "{skin}-{part}", "--format", "png"}, "a-face", pngBytes},
        {{"--name", "{skin}.face"}, "a.face", bytesOf(face)},
        {{"--name", "{skin}/{region}.bmp", "--format", "png"}, "a/Face.bmp", bytesOf(face)},
    };
    // All cases write into the same folder and none uses --force, so every row needs a file name
    // of its own. a.png and a.PNG count as two names only on a file system that tells case apart.
    for (const auto& c : cases) {
        std::vector<std::string> args{"export", "--region", "face", "-o", "out"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("a.bmp");
        const Ran ran = cli(args);
        EXPECT_EQ(ran.status, 0) << c.file << ": " << ran.err;
        // Compared inside EXPECT_TRUE so that a failure prints the name and not two binary files.
        EXPECT_TRUE(readFile(m_dir / "out" / c.file) == c.bytes) << c.file << " is not the kind its name asks for";
    }
}

TEST_F(Cli, ExportWritesEachRegionAsTheEditorsExportDoes)
{
    const std::vector<std::string> skins = threeSkins();
    std::vector<std::string> args{"export", "--region", "all", "-o", "regions"};
    args.insert(args.end(), skins.begin(), skins.end());
    const Ran ran = cli(args);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(entries(m_dir / "regions"), (std::vector<std::string>{"a", "b", "c"}));
    for (const std::string& name : skins) {
        const TBitmap skin = loadSkin(m_dir / name);
        const fs::path folder = m_dir / "regions" / fs::path(name).stem();
        // The loop below proves that each expected file is there; this count proves that there is
        // no other.
        EXPECT_EQ(entries(folder).size(), AllBodyParts.size());
        for (BodyPart part : AllBodyParts)
            EXPECT_EQ(readFile(folder / (std::string(regionOf(part).caption) + ".bmp")),
                      bytesOf(regionPicture(skin, part)))
                << name << " " << regionOf(part).caption;
    }

    // One region under names of the user's pattern.
    const Ran named = cli({"export", "--region", "RightForeArm", "--name", "{part}/{skin}-{region}.bmp", "-o", "named",
                           "a.bmp", "b.bmp"});
    EXPECT_EQ(named.status, 0) << named.err;
    // One region appears in three spellings: RightForeArm on the command line, right-fore-arm for
    // {part} and Right Fore Arm for {region}.
    EXPECT_EQ(entries(m_dir / "named" / "right-fore-arm"),
              (std::vector<std::string>{"a-Right Fore Arm.bmp", "b-Right Fore Arm.bmp"}));
    EXPECT_EQ(readFile(m_dir / "named" / "right-fore-arm" / "b-Right Fore Arm.bmp"),
              bytesOf(regionPicture(loadSkin(m_dir / "b.bmp"), BodyPart::RightForeArm)));
}

// The Workshop's lists, one entry a line; with several files each line
// names its file.
TEST_F(Cli, ColorsListsWhatTheWorkshopLists)
{
    threeSkins();
    // hex and borland share the Workshop's notation 0 and differ only in the style; the other
    // notations pass -1 for it.
    const struct {
        const char* notation;
        int workshopNotation;
        int style;
    } cases[] = {{"hex", 0, 0},   {"borland", 0, 1}, {"number", 1, -1},
                 {"html", 2, -1}, {"rgb", 3, -1},    {"distinct", 4, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notation);
        // The first string is the list of b.bmp alone, without a name; the second holds both
        // skins, each line led by the file name and a tab.
        std::string expected, expectedBoth;
        for (const char* name : {"b.bmp", "c.bmp"}) {
            const ColorList list = *enumerateColors(loadSkin(m_dir / name), c.workshopNotation, c.style);
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The inner loop fills both strings at once, but the colours of c.bmp belong only
                // to the longer one.
                if (std::string(name) == "b.bmp")
                    expected += list[i] + "\n";
                expectedBoth += std::string(name) + "\t" + list[i] + "\n";
            }
        }
        const Ran one = cli({"colors", "--notation", c.notation, "b.bmp"});
        EXPECT_EQ(one.status, 0) << one.err;
        // The lists can be very long, so a failure reports a sentence and not both texts.
        EXPECT_TRUE(one.out == expected) << "the list of one skin differs";
        // Two workers may finish in either order, yet the lines of b.bmp must all come before
        // those of c.bmp.
        const Ran both = cli({"colors", "-j2", "--notation", c.notation, "b.bmp", "c.bmp"});
        EXPECT_TRUE(both.out == expectedBoth) << "the lists of two skins differ";
    }
}

TEST_F(Cli, InfoDescribesEachSkinInTextOrJson)
{
    threeSkins();
    // One flat colour makes the count known in advance, 1, although the palette has 256 entries.
    // The quotes in the name show that the JSON escapes them while the text form prints them as
    // they are.
    TBitmap gray = blankSkin(RGB(10, 20, 30), PixelFormat::Bit8);
    gray.SaveToFile(m_dir / "one \"colour\".bmp");
    // The number of colours in a made picture isn't fixed here; it is counted from the file, so a
    // change to makePicture doesn't break the expected lines.
    const auto colours = [&](const char* name) { return std::to_string(CountColors(loadSkin(m_dir / name)).size()); };

    const Ran text = cli({"info", "a.bmp", "b.bmp", "one \"colour\".bmp"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "a.bmp: 256 x 256, Bit24, no palette, " + colours("a.bmp") +
                            " colours\n"
                            "b.bmp: 256 x 256, Bit8, a palette of 256, " +
                            colours("b.bmp") +
                            " colours\n"
                            "one \"colour\".bmp: 256 x 256, Bit8, a palette of 256, 1 colour\n");
    const Ran json = cli({"info", "--json", "c.bmp", "one \"colour\".bmp"});
    // The JSON form is one object on each line, not an array around them all.
    EXPECT_EQ(json.out,
              "{\"file\":\"c.bmp\",\"width\":256,\"height\":256,\"format\":\"Bit32\",\"palette\":0,\"colors\":" +
                  colours("c.bmp") +
                  "}\n"
                  "{\"file\":\"one \\\"colour\\\".bmp\",\"width\":256,\"height\":256,\"format\":\"Bit8\","
                  "\"palette\":256,\"colors\":1}\n");
}

// Results that cannot be written (a full disk behind standard output) are
// a failure of the run, not a silent success.
TEST_F(Cli, FailsWhenItsResultsCannotBeWritten)
{
    threeSkins();
    // After -c and its script, sh takes the next argument as $0, so the program's path reaches the
    // script without being quoted into its text. Every write to /dev/full fails with ENOSPC, and
    // the shell passes on the status of the program.
    const Ran full = runProgram({"/bin/sh", "-c", "\"$0\" info a.bmp b.bmp > /dev/full", Program}, {}, m_dir.string());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "orvanta-cli: Cannot write the results. No space left on device.\n");
    // The same for the one line of a command that reads no skins.
    const Ran closed = runProgram({"/bin/sh", "-c", "\"$0\" new -n -o new.bmp >&-", Program}, {}, m_dir.string());
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "orvanta-cli: Cannot write the results. Bad file descriptor.\n");
}

TEST_F(Cli, NewMakesTheEditorsBlankSkin)
{
    const Ran ran = cli({"new", "-o", "blank.bmp", "--color", "#A0522D", "--format", "8"});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(readFile(m_dir / "blank.bmp"), bytesOf(blankSkin(RGB(0xA0, 0x52, 0x2D), PixelFormat::Bit8)));
    // Every pixel is the colour asked for, one the 8-bit default palette lacks.
    const std::vector<ColorCount> colours = CountColors(loadSkin(m_dir / "blank.bmp"));
    // Guards the call of front() below, which needs a list that isn't empty.
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours.front().color, RGB(0xA0, 0x52, 0x2D));
    // With neither --color nor --format the skin is black and 24-bit.
    EXPECT_EQ(cli({"new", "-o", "black.bmp"}).status, 0);
    EXPECT_EQ(readFile(m_dir / "black.bmp"), bytesOf(blankSkin(0, PixelFormat::Bit24)));

    // Kept so that the refused run can be shown to have left the bytes alone, and not merely to
    // have reported an error.
    const std::string before = readFile(m_dir / "blank.bmp");
    const Ran again = cli({"new", "-o", "blank.bmp"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "orvanta-cli: blank.bmp: \"blank.bmp\" exists; --force replaces it.\n");
    EXPECT_EQ(readFile(m_dir / "blank.bmp"), before);
    // Asks for 32 bits where the old file had 8, so a file that wasn't replaced couldn't pass the
    // next line.
    EXPECT_EQ(cli({"new", "-o", "blank.bmp", "--force", "--format", "32"}).status, 0);
    EXPECT_EQ(readFile(m_dir / "blank.bmp"), bytesOf(blankSkin(0, PixelFormat::Bit32)));
}

// A bad file in the middle of a batch: one line naming it with the editor's
// message, in the order of the files; the others are done; status 1.
TEST_F(Cli, BadFilesInTheMiddleAreReportedAndTheRestDone)
{
    skin("first.bmp", PixelFormat::Bit24, 1);
    writeFile(m_dir / "junk.bmp", "not a picture");
    makePicture(100, 100, PixelFormat::Bit24).SaveToFile(m_dir / "small.bmp");
    // Only the height is wrong here, while small.bmp fails in both directions; the two get
    // different messages.
    makePicture(256, 300, PixelFormat::Bit24).SaveToFile(m_dir / "tall.bmp");
    skin("last.bmp", PixelFormat::Bit8, 2);
    // A good skin stands at each end, so the run has to get past all four bad files to reach
    // last.bmp.
    const std::vector<std::string> files{"first.bmp", "junk.bmp", "missing.bmp", "small.bmp", "tall.bmp", "last.bmp"};
    // Each line begins with the name as the user gave it, whereas the text about missing.bmp
    // quotes the full path. The order is that of the files above.
    const std::string messages = "orvanta-cli: junk.bmp: Bitmap image is not valid.\n"
                                 "orvanta-cli: missing.bmp: Cannot open file \"" +
                                 (m_dir / "missing.bmp").string() +
                                 "\". No such file or directory.\n"
                                 "orvanta-cli: small.bmp: Image is too small. Image must be 256 x 256.\n"
                                 "orvanta-cli: tall.bmp: Height is too big. Height must be 256.\n";

    // The same text is expected from one worker and from four, so messages must be held back until
    // those of earlier files are out.
    for (const char* jobs : {"-j1", "-j4"}) {
        std::vector<std::string> check{"check", jobs};
        check.insert(check.end(), files.begin(), files.end());
        const Ran checked = cli(check);
        EXPECT_EQ(checked.status, 1);
        EXPECT_EQ(checked.out, "");
        EXPECT_EQ(checked.err, messages);
    }

    std::vector<std::string> gray{"gray", "-o", "out"};
    gray.insert(gray.end(), files.begin(), files.end());
    const Ran grayed = cli(gray);
    EXPECT_EQ(grayed.status, 1);
    // A command that writes reports bad skins word for word as check does.
    EXPECT_EQ(grayed.err, messages);
    EXPECT_EQ(entries(m_dir / "out"), (std::vector<std::string>{"first.bmp", "last.bmp"}));
    EXPECT_EQ(readFile(m_dir / "out" / "last.bmp"), bytesOf(GrayScale(loadSkin(m_dir / "last.bmp"))));

    // The two good skins alone give 0, so the status 1 above is due to the bad files.
    EXPECT_EQ(cli({"check", "first.bmp", "last.bmp"}).status, 0);
}

// "-" stands for the names on standard input, one a line, where it stands
// among the others; results keep the order of the names with any number of
// workers.
TEST_F(Cli, ReadsNamesFromStandardInputAndKeepsTheirOrder)
{
    std::string list;
    std::vector<std::string> expected{"first.bmp"};
    skin("first.bmp", PixelFormat::Bit24, 100);
    for (int i = 0; i < 30; ++i) {
        const std::string name = "skin " + std::to_string(i) + ".bmp";
        skin(name, i % 2 ? PixelFormat::Bit8 : PixelFormat::Bit24, static_cast<std::uint32_t>(i));
        // An empty line follows "skin 10.bmp" and adds nothing to the expected names, so it must
        // be skipped. The spaces in the names show that the whole line counts as one name.
        list += name + (i == 10 ? "\n\n" : "\n");
        expected.push_back(name);
    }
    list += "last.bmp"; // the last line may lack its newline
    skin("last.bmp", PixelFormat::Bit32, 101);
    // The names read from the input take the place of the dash, so last.bmp comes before
    // after.bmp: 1 + 30 + 1 + 1 = 33 names in all.
    expected.push_back("last.bmp");
    expected.push_back("after.bmp");
    skin("after.bmp", PixelFormat::Bit24, 102);

    const Ran serial = cli({"info", "-j1", "first.bmp", "-", "after.bmp"}, list);
    EXPECT_EQ(serial.status, 0) << serial.err;
    std::vector<std::string> named;
    // Each line of info begins with the file name and a colon; cutting at the first colon works
    // because none of these names contains one.
    for (const std::string& line : lines(serial.out))
        named.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(named, expected);
    for (const char* jobs : {"-j3", "-j8"})
        EXPECT_EQ(cli({"info", jobs, "first.bmp", "-", "after.bmp"}, list).out, serial.out) << jobs;

    // With the names on standard input the colour lines name their file.
    const Ran colours = cli({"colors", "--notation", "distinct", "-"}, "last.bmp\n");
    // Only one file is listed, which on the command line would give bare colours.
    EXPECT_TRUE(colours.out.starts_with("last.bmp\t#")) << colours.out.substr(0, 40);
}

// More files than one group syncs together: every one is written, each the
// editor's gray of its skin.
TEST_F(Cli, WritesEveryFileOfManyGroups)
{
    const std::vector<std::string> kinds = threeSkins();
    std::string list;
    for (int i = 0; i < 300; ++i) {
        const std::string name = std::to_string(i) + ".bmp";
        // The copies go round the three formats: 0.bmp is made from a.bmp, 1.bmp from b.bmp, 2.bmp
        // from c.bmp, 3.bmp from a.bmp again.
        fs::copy_file(m_dir / kinds[static_cast<std::size_t>(i) % kinds.size()], m_dir / name);
        list += name + "\n";
    }
    const Ran ran = cli({"gray", "-j2", "-o", "gray", "-"}, list);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(entries(m_dir / "gray").size(), 300u);
    // All 300 files are counted but only four compared in full: the first, the last and two
    // neighbours between them. By the remainder after division by 3 these are one 24-bit skin, one
    // 8-bit and two 32-bit ones.
    for (const char* name : {"0.bmp", "127.bmp", "128.bmp", "299.bmp"})
        EXPECT_EQ(readFile(m_dir / "gray" / name), bytesOf(GrayScale(loadSkin(m_dir / name)))) << name;
}

// Nothing is overwritten without --force or --in-place, and no two skins of
// one batch write the same file.
TEST_F(Cli, ReplacesNoFileUnasked)
{
    threeSkins();
    fs::create_directories(m_dir / "out");
    fs::create_directories(m_dir / "sub");
    // Another seed gives another picture under the same file name, so the content of out/a.bmp
    // tells which of the two skins was written.
    skin("sub/a.bmp", PixelFormat::Bit24, 9);
    writeFile(m_dir / "out" / "a.bmp", "mine");

    // The refusal concerns only a.bmp; b.bmp is still written, though the status is 1.
    const Ran refused = cli({"negative", "-o", "out", "a.bmp", "b.bmp"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "orvanta-cli: a.bmp: \"" + (m_dir / "out" / "a.bmp").string() + "\" exists; --force replaces it.\n");
    EXPECT_EQ(readFile(m_dir / "out" / "a.bmp"), "mine");
    EXPECT_EQ(readFile(m_dir / "out" / "b.bmp"), bytesOf(Negative(loadSkin(m_dir / "b.bmp"))));

    // All three names lead to out/a.bmp. --force lets the batch replace the file that was there
    // before, but not one it has written itself: the first name wins and the later two are
    // reported, even ./a.bmp, which is the same skin spelt differently.
    const Ran twice = cli({"negative", "-o", "out", "--force", "a.bmp", "sub/a.bmp", "./a.bmp"});
    EXPECT_EQ(twice.status, 1);
    const std::string written = (m_dir / "out" / "a.bmp").string();
    EXPECT_EQ(twice.err, "orvanta-cli: sub/a.bmp: \"" + written + "\" is written for \"a.bmp\" already.\n" +
                             "orvanta-cli: ./a.bmp: \"" + written + "\" is written for \"a.bmp\" already.\n");
    EXPECT_EQ(readFile(m_dir / "out" / "a.bmp"), bytesOf(Negative(loadSkin(m_dir / "a.bmp"))));

    const Ran exported = cli({"export", "--region", "face", "-o", "regions", "a.bmp", "b.bmp"});
    EXPECT_EQ(exported.status, 0);
    const Ran exportedAgain = cli({"export", "--region", "face", "-o", "regions", "a.bmp"});
    EXPECT_EQ(exportedAgain.status, 1);
    EXPECT_EQ(exportedAgain.err, "orvanta-cli: a.bmp: \"" + (m_dir / "regions" / "a" / "Face.bmp").string() +
                                     "\" exists; --force replaces it.\n");
    // Refused, an export makes none of the skin's folders.
    const std::vector<std::string> byPart{"export", "--region", "all",  "--name", "{part}/{skin}.bmp",
                                          "-o",     "parts",    "a.bmp"};
    EXPECT_EQ(cli(byPart).status, 0);
    // With one region's folder gone, the files of the other regions still stand in the way, so the
    // next run must refuse the skin as a whole. If it made folders before it checked, the missing
    // one would come back.
    fs::remove_all(m_dir / "parts" / bodyPartKey(AllBodyParts.front()));
    // Taken after the removal and before the refused run; earlier it would still hold the folder
    // just deleted.
    const std::vector<std::string> folders = entries(m_dir / "parts");
    EXPECT_EQ(cli(byPart).status, 1);
    EXPECT_EQ(entries(m_dir / "parts"), folders);
}

// Names that would lead out of the output folder are refused.
TEST_F(Cli, WritesNothingOutsideTheOutputFolder)
{
    skin("...bmp", PixelFormat::Bit24, 1); // its name without the extension is ".."
    skin("ok.bmp", PixelFormat::Bit24, 2);
    // The output goes one level further down, into deep/regions, so a name that climbed out by one
    // step would land in deep, where the listing below would show it.
    fs::create_directory(m_dir / "deep");
    const std::vector<std::string> before = entries();

    const Ran ran = cli({"export", "--region", "hand", "-o", "deep/regions", "...bmp", "ok.bmp"});
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "orvanta-cli: ...bmp: The output name \"../Hand.bmp\" has a folder or file name \"..\"; it must "
                       "stay inside the output folder.\n");
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(entries(m_dir / "deep"), std::vector<std::string>{"regions"});
    EXPECT_EQ(entries(m_dir / "deep" / "regions"), std::vector<std::string>{"ok"});

    // The last part of this path is "..", which is no file name, so there is nothing to call the
    // output.
    const Ran gray = cli({"gray", "-o", "deep", "ok.bmp/.."});
    EXPECT_EQ(gray.status, 1);
    EXPECT_EQ(gray.err, "orvanta-cli: ok.bmp/..: \"ok.bmp/..\" names no file to write into \"deep\"\n");
}

// A write that fails part way (here the file size limit) leaves the skin as
// it was and no temporary file; the other skins are done.
TEST_F(Cli, InPlaceWriteThatFailsLeavesTheSkinIntact)
{
    skin("big.bmp", PixelFormat::Bit24, 1);   // 196,662 bytes
    skin("small.bmp", PixelFormat::Bit8, 2);  // 66,614 bytes
    skin("other.bmp", PixelFormat::Bit32, 3); // 262,198 bytes
    const std::string big = readFile(m_dir / "big.bmp");
    const std::string other = readFile(m_dir / "other.bmp");
    // Made before the run, because the run replaces small.bmp with its gray version.
    const TBitmap smallGray = GrayScale(loadSkin(m_dir / "small.bmp"));
    const std::vector<std::string> before = entries();

    // Writes past 100 KiB fail with "File too large" rather than a signal.
    const Ran ran = runProgram({"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 100; exec \"$0\" \"$@\"", Program, "gray",
                                "--in-place", "big.bmp", "small.bmp", "other.bmp"},
                               {}, m_dir.string());
    // bash counts the limit in blocks of 1,024 bytes, so 100 stands for 102,400: the 66,614 bytes
    // of small.bmp fit and the other two files don't. The ignored XFSZ stays ignored through exec,
    // which turns the signal into a failed write the program can report.
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "orvanta-cli: big.bmp: Cannot create file \"" + (m_dir / "big.bmp").string() +
                           "\". File too large.\n"
                           "orvanta-cli: other.bmp: Cannot create file \"" +
                           (m_dir / "other.bmp").string() + "\". File too large.\n");
    EXPECT_EQ(readFile(m_dir / "big.bmp"), big);
    EXPECT_EQ(readFile(m_dir / "other.bmp"), other);
    EXPECT_EQ(readFile(m_dir / "small.bmp"), bytesOf(smallGray));
    EXPECT_EQ(entries(), before) << "a temporary file was left";
}

// All a descriptor gives until its end (a terminal's: until its program
// ends), then closed.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Ends on 0 and on an error alike. On Linux, reading a terminal whose other side has been
    // closed fails with EIO and doesn't return 0, so an error is the normal end there.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// In a child: becomes the program args name, run in dir.
[[noreturn]] void runIn(const fs::path& dir, std::vector<std::string> args)
{
    // Leaves by _exit, not exit, so the child runs none of the exit handlers and flushes none of
    // the buffers it inherited from the test program.
    if (::chdir(dir.c_str()) != 0)
        ::_exit(127);
    // The pointers lead into the strings of args, which must stay unchanged until execv has taken
    // them over. execv searches no PATH, and a relative args[0] would be looked up from dir, since
    // the folder has been changed by then.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// `negative -o out -` started in dir, reading its names from the pipe whose
// writing end comes back with it, its errors dropped unless a file is named
// for them; a signal given is ignored from the start, as nohup or a
// script's background job has it.
std::pair<pid_t, int> negativeOnNames(const fs::path& dir, int ignored = 0, const fs::path& errors = "/dev/null")
{
    int input[2];
    // Failure shows as a child of -1, the value a failed fork gives too, so callers check for a
    // child above 0 before anything else.
    if (::pipe(input) != 0)
        return {-1, -1};
    const pid_t child = ::fork();
    if (child == 0) {
        // An ignored signal stays ignored through exec, while a handler would be reset to the
        // default.
        if (ignored != 0)
            ::signal(ignored, SIG_IGN);
        ::dup2(input[0], 0);
        ::close(input[1]);
        ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        // runIn doesn't return, so the child never goes on into the test. Its copy of the writing
        // end is closed by now; otherwise the program would hold its own input open and never see
        // the end of it.
        runIn(dir, {Program, "negative", "-o", "out", "-"});
    }
    ::close(input[0]);
    // The caller owns the writing end: while it is open the program waits for more names, and
    // closing it ends the list.
    return {child, input[1]};
}

// Signals: the batch stops taking files, what is committed stays complete,
// and what is not yet committed goes with its temporary files. The message
// counts the files changed, not one that failed.
TEST_F(Cli, InterruptedBatchKeepsCommittedFilesAndLeavesNoTemporaries)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        skin(name, PixelFormat::Bit24, 5);
    // A folder of its own for the error text, so that nothing is added to the folder of the skins.
    const TempDir errors;
    const auto [child, names] = negativeOnNames(m_dir, 0, errors / "said");
    // Stops the test before the kill below, which with -1 would signal every process the user may
    // signal.
    ASSERT_GT(child, 0);
    const auto say = [&](const std::string& text) {
        ASSERT_EQ(::write(names, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    // missing.bmp fails between two good skins, so three names are handled but only two files are
    // changed; the message must say 2.
    say("a.bmp\nmissing.bmp\nb.bmp\n");
    // A group waits at most a second for more names before its commit.
    for (int i = 0; i < 100 && !fs::exists(m_dir / "out" / "b.bmp"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Sent only once b.bmp is in place, or after about 100 * 50 ms = 5 seconds, so that c.bmp
    // falls into a later group than the first two.
    say("c.bmp\n");
    // Long enough for c.bmp to be picked up, yet well below the second its group may wait before
    // the commit, so the signal finds it unfinished. The pipe is still open, so it is the signal
    // that ends the run and not the end of the names.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(names);

    // The program must exit by itself with 128 + 2 = 130; being killed by the signal would make
    // WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    EXPECT_EQ(entries(m_dir / "out"), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(readFile(m_dir / "out" / "b.bmp"), bytesOf(Negative(loadSkin(m_dir / "b.bmp"))));
    EXPECT_TRUE(readFile(errors / "said").ends_with("stopped by signal 2 after 2 files; the rest were not done\n"))
        << readFile(errors / "said");
}

// A signal that whoever started the program ignores (nohup, a background
// job of a script) leaves the batch running to its end.
TEST_F(Cli, LeavesIgnoredSignalsIgnored)
{
    skin("a.bmp", PixelFormat::Bit24, 5);
    skin("b.bmp", PixelFormat::Bit8, 6);
    for (const int signal : {SIGHUP, SIGINT}) {
        // The files of the first round would otherwise be refused in the second, which has no
        // --force.
        fs::remove_all(m_dir / "out");
        const auto [child, names] = negativeOnNames(m_dir, signal);
        ASSERT_GT(child, 0);
        ASSERT_EQ(::write(names, "a.bmp\n", 6), 6);
        // Waits until a.bmp is written, so that the signal arrives in a running batch and not
        // before the program has started up.
        for (int i = 0; i < 100 && !fs::exists(m_dir / "out" / "a.bmp"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(child, signal);
        // This name is sent after the signal, so b.bmp in the output shows that the batch went on.
        ASSERT_EQ(::write(names, "b.bmp\n", 6), 6);
        ::close(names);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(signal) << ": " << status;
        EXPECT_EQ(entries(m_dir / "out"), (std::vector<std::string>{"a.bmp", "b.bmp"})) << strsignal(signal);
    }
}

// When the reader of the results goes away (| head -1) the run stops as the
// signal stops it, silently, but takes its bar off the terminal first.
TEST_F(Cli, StopsTidilyWhenTheReaderOfItsResultsGoesAway)
{
    skin("a.bmp", PixelFormat::Bit24, 5);
    // More lines than a pipe holds, so that some are still to be written.
    std::vector<std::string> args{Program, "info", "-j", "2"};
    // One line of info takes at least 47 bytes here, so 3,000 of them make over 140,000, more than
    // the 65,536 a Linux pipe holds by default.
    args.insert(args.end(), 3000, "a.bmp");
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    int terminal = -1;
    // forkpty puts the child's three standard streams on the new terminal. The child then moves
    // its output to the pipe, so that results and bar arrive separately.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    // The default action is set again in case the test runner ignores SIGPIPE, since that would
    // pass through exec. The child must also close its reading end: as long as any reader is left,
    // writing raises no signal.
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(results[1], 1);
        ::close(results[0]);
        runIn(m_dir, args);
    }
    ::close(results[1]);
    char line[64];
    // Reads the first piece and then closes the only reader, as head does.
    EXPECT_GT(::read(results[0], line, sizeof line), 0);
    ::close(results[0]);
    // Read to the end before waiting, since a child blocked on a full terminal would never finish.
    const std::string shown = readAll(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);

    // An exit with 128 + 13 = 141, the number a shell shows for a program killed by SIGPIPE.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGPIPE) << status;
    // Makes sure that a bar was drawn at all; the check for its removal means little without it.
    EXPECT_NE(shown.find("files/s"), std::string::npos) << shown;
    // The return goes to the start of the line and the sequence after it erases to the line's end,
    // so nothing of the bar stays on the terminal.
    EXPECT_TRUE(shown.ends_with("\033[K\r\033[K")) << shown;
}

// A command line that cannot run says why and does nothing: status 2.
TEST_F(Cli, RefusesACommandLineThatCannotRun)
{
    threeSkins();
    // One pixel wider than the 38 the Hand region allows.
    makePicture(39, 33, PixelFormat::Bit24).SaveToFile(m_dir / "wide.bmp");
    // The range rows use values just past a limit, such as 256 for shift and 181 or -101 for hsl.
    // In the rows with \033 the argument holds the real escape character, while the expected text
    // holds a backslash and the digits 033, so a message can't clear the user's screen.
    const struct {
        std::vector<std::string> args;
        // Only a part of the message; the loop looks for it anywhere in the error text.
        const char* says;
    } cases[] = {
        {{}, "A subcommand is required"},
        {{"grey", "a.bmp"}, "grey"},
        {{"gray", "a.bmp"}, "give either -o DIR or --in-place"},
        {{"gray", "-o", "out", "--in-place", "a.bmp"}, "give either -o DIR or --in-place"},
        {{"gray", "--in-place"}, "FILE is required"},
        {{"export", "--region", "elbow", "-o", "out", "a.bmp"}, "no region is called \"elbow\""},
        {{"import", "--region", "all", "wide.bmp", "--in-place", "a.bmp"}, "no region is called \"all\""},
        {{"import", "--region", "hand", "wide.bmp", "--in-place", "a.bmp"},
         "Hand's width is too big. Width must be 38."},
        {{"import", "--region", "hand", "nothing.bmp", "--in-place", "a.bmp"}, "Cannot open file"},
        {{"template", "--region", "all", "--templates", "nowhere", "--in-place", "a.bmp"}, "Cannot open file"},
        {{"replace", "#12345", "#000000", "--in-place", "a.bmp"}, "\"#12345\" is not a colour"},
        {{"shift", "256", "0", "0", "--in-place", "a.bmp"}, "not in range"},
        {{"hsl", "181", "0", "0", "--in-place", "a.bmp"}, "not in range"},
        {{"hsl", "0", "0", "-101", "--in-place", "a.bmp"}, "not in range"},
        {{"gray", "--region", "nose", "--in-place", "a.bmp"}, "no region is called \"nose\""},
        {{"export", "--region", "all", "--name", "{skin}.bmp", "-o", "out", "a.bmp"},
         "gives every region the same name"},
        {{"export", "--region", "face", "--name", "../{skin}.bmp", "-o", "out", "a.bmp"},
         "must stay inside the output folder"},
        {{"export", "--region", "face", "--name", "/tmp/{skin}.bmp", "-o", "out", "a.bmp"}, "starts at the root"},
        {{"export", "--region", "face", "--name", "{name}.bmp", "-o", "out", "a.bmp"}, "no field {name}"},
        {{"colors", "--notation", "hsl", "a.bmp"}, "hsl not in"},
        {{"export", "--region", "face", "--format", "gif", "-o", "out", "a.bmp"}, "gif not in"},
        {{"new", "-o", "x.bmp", "--format", "16"}, "16 not in"},
        {{"info", "-j0", "a.bmp"}, "jobs"},
        {{"gray", "-o", "a.bmp", "b.bmp"}, "Cannot create folder \"a.bmp\". Not a directory."},
        {{"gray", "-n", "-o", "a.bmp", "b.bmp"}, "Cannot create folder \"a.bmp\". Not a directory."},
        // Names in the messages as a terminal shows them safely.
        {{"gray", "-o", "a.bmp/\033[2J", "b.bmp"}, "Cannot create folder \"a.bmp/\\033[2J\". Not a directory."},
        {{"gray", "-n", "-o", "a.bmp/\033[2J", "b.bmp"}, "Cannot create folder \"a.bmp/\\033[2J\". Not a directory."},
        {{"import", "--region", "hand", "no\033[2J.bmp", "--in-place", "a.bmp"}, "no\\033[2J.bmp\". No such file"},
        {{"export", "--region", "face", "-o", "", "a.bmp"}, "-o DIR cannot be empty"},
        {{"export", "-n", "--region", "face", "-o", "", "a.bmp"}, "-o DIR cannot be empty"},
        {{"gray", "-o", "", "a.bmp"}, "give either -o DIR or --in-place"},
        {{"gray", "-o", "out", "--force", "--skip-existing", "a.bmp"}, "cannot go with --force"},
        {{"gray", "--in-place", "--skip-existing", "a.bmp"}, "cannot go with --in-place"},
        {{"new", "-o", "x.bmp", "--", "a.bmp"}, "not expected: a.bmp"},
        {{"check", "a.bmp", "--bogus"}, "--bogus"},
    };
    // Taken after all pictures are made, so that any name added later comes from one of the runs.
    const std::vector<std::string> before = entries();
    for (const auto& c : cases) {
        const Ran ran = cli(c.args);
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        // Status 2 sets these apart from the status 1 of a batch in which single files failed.
        EXPECT_EQ(ran.status, 2) << line;
        EXPECT_TRUE(ran.err.starts_with("orvanta-cli: ")) << line << "\n" << ran.err;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << line << "\n" << ran.err;
        EXPECT_EQ(ran.out, "") << line;
    }
    // Checked once, after all the cases: not even a command with a valid -o may have created its
    // folder.
    EXPECT_EQ(entries(), before);
}

TEST_F(Cli, HelpsWithTheProgramAndEachCommand)
{
    const Ran help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command :
         {"check", "info", "export", "import", "template", "gray", "negative", "shift", "replace", "colors", "new"}) {
        // The line break and two spaces before the name tie the match to an entry in the list of
        // commands, so a mention within a sentence doesn't count.
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        const Ran own = cli({command, "--help"});
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_NE(own.out.find(std::string("Usage: orvanta-cli ") + command), std::string::npos) << command;
    }
    EXPECT_NE(cli({"export", "--help"}).out.find("left-fore-arm"), std::string::npos);
    // ORVANTA_RELEASE is joined to its neighbours at compile time, so it has to be defined as a
    // string literal.
    EXPECT_EQ(cli({"--version"}).out, "orvanta-cli " ORVANTA_RELEASE "\n");
    EXPECT_EQ(cli({"-V"}).out, "orvanta-cli " ORVANTA_RELEASE "\n");
}

// The bar is drawn on a terminal only, and --quiet keeps it away.
TEST_F(Cli, ShowsProgressOnATerminalOnly)
{
    const std::vector<std::string> skins = threeSkins();
    // Runs the program with all three streams on a new terminal and gives back everything shown
    // there, results and messages alike.
    const auto onTerminal = [&](std::vector<std::string> args) {
        args.insert(args.begin(), Program);
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0)
            runIn(m_dir, args);
        // The terminal is emptied before the wait, so the child can't block on a full buffer while
        // this side waits for it.
        const std::string shown = readAll(terminal);
        ::waitpid(child, nullptr, 0);
        return shown;
    };
    const std::string shown = onTerminal({"check", "a.bmp", "b.bmp", "c.bmp"});
    EXPECT_NE(shown.find("3/3 files"), std::string::npos) << shown;
    EXPECT_NE(shown.find("files/s"), std::string::npos) << shown;
    // Nothing at all may appear, neither a bar nor the sequences that would erase one.
    EXPECT_EQ(onTerminal({"check", "--quiet", "a.bmp", "b.bmp", "c.bmp"}), "");
    EXPECT_EQ(cli({"check", "a.bmp"}).err, "") << "a bar where standard error is no terminal";
}

} // namespace
} // namespace orvanta::test
