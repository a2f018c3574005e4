/*
 * Runs a scripted SkinEditor through importing and exporting the body regions of a 256 x 256 skin
 * and compares the results pixel by pixel. The parameterised tests repeat one round for each entry
 * of regionCases(); the rest pin down cancelling, errors, size limits, 8-bit skins, PNG
 * transparency and the choice of file type. Each test queues the dialog's expected title, starting
 * name and answer in prompts before the call that opens it. Pictures pass through real files in
 * the fixture's dir, so reading and writing are exercised along with the drawing.
 */
#include "bmp_fixtures.h"
#include "imaging/bmp.h"
#include "imaging/picture_file.h"
#include "skin/region_io.h"
#include "skin/skin_document.h"
#include "skin/skin_file.h"
#include "skin/workshop.h"
#include "skin_test_support.h"
#include "test_pictures.h"

namespace orvanta::test {
namespace {

// Stands for the skin that newSkin() leaves, so expected pictures can be built on it without
// asking the editor under test.
const TBitmap BlackSkin(256, 256, PixelFormat::Bit24);
constexpr TColor Red = RGB(255, 0, 0);

// The base supplies prompts and dir and is constructed before editor, which needs both. They
// depend on the template parameter, hence the this-> in front of them.
template <class Base> class RegionFixture : public ScriptedUserFixture<Base> {
protected:
    RegionFixture() : editor(this->prompts, this->dir / "Templates") { editor.newSkin(); }
    SkinEditor editor;
};

using RegionImportExport = RegionFixture<::testing::TestWithParam<RegionCase>>;

TEST_P(RegionImportExport, ImportDrawsExactlyTheRegionAndExportGivesThePictureBack)
{
    const RegionCase& c = GetParam();
    editor.newSkin();
    const TBitmap picture = makePicture(c.width, c.height, PixelFormat::Bit24, 20);
    const auto in = saveBmp(picture, dir / "in.bmp");

    // The empty string is the name the dialog must start with, the last argument the user's
    // answer; std::nullopt there means Cancel.
    prompts.expectFile(FileDialog::Open, c.openTitle, "", in.string());
    EXPECT_TRUE(editor.importRegion(c.part));
    // Comparing the whole skin, not just the region, also catches pixels drawn outside the
    // rectangle.
    EXPECT_TRUE(samePicture(editor.skin(), placed(BlackSkin, picture, c.left, c.top)));

    const auto out = dir / "out.bmp";
    prompts.expectFile(FileDialog::Save, c.saveTitle, "", out.string());
    editor.exportRegion(c.part);
    EXPECT_TRUE(samePicture(loadBmp(out), picture));

    // Neither dialog may remember the file just used, or the next region's dialog would start with
    // this one's name.
    EXPECT_EQ(editor.importDialog.fileName, "");
    EXPECT_EQ(editor.exportDialog.fileName, "");
    EXPECT_THAT(prompts.events, ::testing::IsEmpty());
}

TEST_P(RegionImportExport, ExportWritesTheRegionsRectangleOfTheSkin)
{
    const RegionCase& c = GetParam();
    editor.newSkin();
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit24, 21);
    editor.setSkin(skin, "Test picture");

    const auto out = dir / "out.bmp";
    prompts.expectFile(FileDialog::Save, c.saveTitle, "", out.string());
    editor.exportRegion(c.part);

    // Built pixel by pixel from the skin, independently of the export code: for the Hand, whose
    // corner is (56, 51), pixel (0, 0) comes from (56, 51) and (37, 32) from (93, 83).
    TBitmap expected(c.width, c.height, PixelFormat::Bit24);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            expected.SetPixels(x, y, skin.Pixels(c.left + x, c.top + y));
    EXPECT_TRUE(samePicture(loadBmp(out), expected));
    EXPECT_TRUE(samePicture(editor.skin(), skin));
}

TEST_P(RegionImportExport, ExportOfAn8BitSkinWritesItsPaletteAndIndices)
{
    const RegionCase& c = GetParam();
    // Varied indices into a palette that holds none of the new 8-bit
    // palette's colours.
    TBitmap skin = makePicture(256, 256, PixelFormat::Bit8, 27);
    std::vector<TColor> palette;
    // All 256 colours differ, since red is the index itself: entry 0 is (0, 255, 77), entry 255 is
    // (255, 0, 77).
    for (int i = 0; i < 256; ++i)
        palette.push_back(RGB(i, 255 - i, 77));
    skin.setPalette(palette);
    editor.setSkin(skin, "Test picture");

    const auto out = dir / "out.bmp";
    prompts.expectFile(FileDialog::Save, c.saveTitle, "", out.string());
    editor.exportRegion(c.part);

    const TBitmap written = loadBmp(out);
    // These three must stop the test on failure, because the loop below reads raw rows as one byte
    // per pixel and as far as the region's width and height.
    ASSERT_EQ(written.PixelFormat(), PixelFormat::Bit8);
    ASSERT_EQ(written.Width(), c.width);
    ASSERT_EQ(written.Height(), c.height);
    EXPECT_EQ(written.palette(), skin.palette());
    // Differences are counted and reported once, so a wrong export gives one line instead of
    // thousands. Raw indices are compared because equal colours alone would not show that pixels
    // had been renumbered.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            wrong += written.scanLine(y)[x] != skin.scanLine(c.top + y)[c.left + x];
    EXPECT_EQ(wrong, 0) << "of " << c.width * c.height << " indices differ";
}

TEST_P(RegionImportExport, ImportIntoAGrayed8BitSkinKeepsARedPictureRed)
{
    const RegionCase& c = GetParam();
    // One blue all over, then grayed: the red picture has to get its colour in a skin that shows
    // only gray.
    editor.setSkin(blankSkin(RGB(0, 102, 204), PixelFormat::Bit8), "Test picture");
    editor.grayScale();
    const TBitmap gray = editor.skin();
    const TBitmap picture = filled(c.width, c.height, Red);

    prompts.expectFile(FileDialog::Open, c.openTitle, "", saveBmp(picture, dir / "red.bmp").string());
    EXPECT_TRUE(editor.importRegion(c.part));

    ASSERT_EQ(editor.skin().PixelFormat(), PixelFormat::Bit8);
    // Both sides go to 24 bits so that colours are compared and not indices or palettes, which the
    // import may change. It also lets placed() put exact red into the expected picture.
    TBitmap colors = editor.skin(), expected = gray;
    colors.SetPixelFormat(PixelFormat::Bit24);
    expected.SetPixelFormat(PixelFormat::Bit24);
    EXPECT_TRUE(samePicture(colors, placed(expected, picture, c.left, c.top)));
}

// GoogleTest appends the region's name to each test's name, so the names in the table must be
// unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryPart, RegionImportExport, ::testing::ValuesIn(regionCases()),
                         [](const auto& p) { return std::string(p.param.name); });

using RegionTransfer = RegionFixture<::testing::Test>;

TEST_F(RegionTransfer, DialogsStartEmptyAfterSuccessErrorAndCancel)
{
    editor.newSkin();
    const auto good = saveBmp(makePicture(38, 33, PixelFormat::Bit24, 22), dir / "hand.bmp");
    const auto bad = writeFile(dir / "bad.bmp", "not a picture");
    // The folder is never created, so saving there has to fail.
    const auto nowhere = dir / "nowhere" / "hand.bmp";
    const auto out = dir / "out.bmp";

    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", good.string());
    // runGuarded returns true when the action finishes; on an error it returns false and the
    // message lands in prompts.events.
    EXPECT_TRUE(runGuarded(prompts, [&] { editor.importRegion(BodyPart::Hand); }));
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", bad.string());
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.importRegion(BodyPart::Hand); }));
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", std::nullopt);
    EXPECT_FALSE(editor.importRegion(BodyPart::Hand));

    prompts.expectFile(FileDialog::Save, "Save hand image.", "", nowhere.string());
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.exportRegion(BodyPart::Hand); }));
    // The cancelled and the successful export follow the failed one, so each also shows that the
    // dialog before it left no name behind.
    prompts.expectFile(FileDialog::Save, "Save hand image.", "", std::nullopt);
    editor.exportRegion(BodyPart::Hand);
    prompts.expectFile(FileDialog::Save, "Save hand image.", "", out.string());
    editor.exportRegion(BodyPart::Hand);

    // The next part's dialog carries its own title and no name either.
    prompts.expectFile(FileDialog::Open, "Open the face image.", "", std::nullopt);
    EXPECT_FALSE(editor.importRegion(BodyPart::Face));
    prompts.expectFile(FileDialog::Save, "Save face image.", "", std::nullopt);
    editor.exportRegion(BodyPart::Face);

    EXPECT_EQ(editor.importDialog.fileName, "");
    EXPECT_EQ(editor.exportDialog.fileName, "");
    // Two entries only, one for the bad picture and one for the missing folder: cancelling reports
    // nothing.
    EXPECT_THAT(prompts.events, ::testing::ElementsAre(std::string("error: ") + bmp_messages::NotValid + ".",
                                                       "error: Cannot create file " + quoted(nowhere) +
                                                           ". No such file or directory."));
    // Besides the two input files only the successful export is there; the failed and the
    // cancelled one leave nothing on disk.
    EXPECT_THAT(dir.entries(), ::testing::ElementsAre("bad.bmp", "hand.bmp", "out.bmp"));
}

TEST_F(RegionTransfer, SmallerPictureCoversOnlyItsOwnSizeFromTheRegionsCorner)
{
    editor.newSkin();
    const TBitmap picture = makePicture(10, 10, PixelFormat::Bit24, 23);
    prompts.expectFile(FileDialog::Open, "Open the pants image.", "", saveBmp(picture, dir / "small.bmp").string());
    EXPECT_TRUE(editor.importRegion(BodyPart::Pants));
    // Columns 0..9 of rows 85..94.
    EXPECT_TRUE(samePicture(editor.skin(), placed(BlackSkin, picture, 0, 85)));
}

TEST_F(RegionTransfer, TooBigPictureLeavesTheSkinUntouched)
{
    editor.newSkin();
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit24, 24);
    editor.setSkin(skin, "Test picture");
    // One column wider than the Hand's 38 and exactly its 33 rows high, so the width alone is at
    // fault and the message names only that.
    const auto big = saveBmp(makePicture(39, 33, PixelFormat::Bit24, 25), dir / "big.bmp");
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", big.string());
    EXPECT_FALSE(runGuarded(prompts, [&] { editor.importRegion(BodyPart::Hand); }));
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: Hand's width is too big. Width must be 38."));
    EXPECT_TRUE(samePicture(editor.skin(), skin));
}

// A picture too big for where it goes is refused from its header, with the
// size message its decode would have ended in, by every way a file comes
// in; one that fits is still decoded. The Face region is 128 x 185, the
// Workshop takes up to 256 x 256; the drop is on the Face alone.
TEST_F(RegionTransfer, TooBigPictureIsRefusedBeforeItIsDecoded)
{
    const std::string faceBoth = "Face image is too big. Image must be 128 x 185.";
    const std::string workshopBoth = "The image is too big. Image must be maximum 256 x 256.";
    // face is the error expected from the three ways into the region, workshop the one from Open
    // Image. The 129 x 1 picture is one column too wide for the Face but fits the Workshop, which
    // goes on to decode it and ends in a read error. At exactly 128 x 185 both limits are met, so
    // every way reaches the decoder.
    const struct {
        const char* name;
        bool png;
        std::uint32_t width, height;
        std::string face, workshop;
    } cases[] = {
        {"HugeBmp", false, 8192, 8192, faceBoth, workshopBoth},
        {"HugePng", true, 8192, 8192, faceBoth, workshopBoth},
        {"WiderBmp", false, 129, 1, "Face's width is too big. Width must be 128.", bmp_messages::ReadError},
        {"HigherPng", true, 1, 186, "Face's height is too big. Height must be 185.", png_messages::NotValid},
        {"FittingBmp", false, 128, 185, bmp_messages::ReadError, bmp_messages::ReadError},
        {"FittingPng", true, 128, 185, png_messages::NotValid, png_messages::NotValid},
    };
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit24, 33);
    editor.setSkin(skin, "Test picture");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file holds a header and no pixels, so decoding cannot succeed. A size message
        // therefore shows that the header was enough, and a decoder's message that the size check
        // let the file through.
        const auto file =
            writeFile(dir / (std::string(c.name) + (c.png ? ".png" : ".bmp")), headerOnly(c.png, c.width, c.height));
        prompts.expectFile(FileDialog::Open, "Open the face image.", "", file.string());
        EXPECT_EQ(errorOf([&] { editor.importRegion(BodyPart::Face); }), c.face) << "Import";
        // Only the menu import above asks for a file; the drop and the batch import are given the
        // path and need no scripted dialog.
        EXPECT_EQ(errorOf([&] { editor.dropFiles({file.string()}, 200, 20); }), c.face) << "drop";
        EXPECT_EQ(errorOf([&] { loadRegionPicture(file, BodyPart::Face); }), c.face) << "batch import";
        Workshop workshop(prompts);
        EXPECT_EQ(errorOf([&] { workshop.openImageFile(file.string()); }), c.workshop) << "Open Image";
        EXPECT_TRUE(samePicture(editor.skin(), skin));
    }
}

TEST_F(RegionTransfer, FileThatIsNoBitmapLeavesTheSkinUntouched)
{
    editor.newSkin();
    const auto bad = writeFile(dir / "hand.bmp", "GIF89a, or anything else");
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", bad.string());
    // errorOf returns the bare message, without the "error: " and the closing full stop it gets in
    // prompts.events. The .bmp name does not help: the contents decide.
    EXPECT_EQ(errorOf([&] { editor.importRegion(BodyPart::Hand); }), "Bitmap image is not valid");
    EXPECT_TRUE(samePicture(editor.skin(), BlackSkin));
}

TEST_F(RegionTransfer, ExportKeepsThe8BitFormatOfTheSkin)
{
    editor.newSkin();
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit8, 26);
    editor.setSkin(skin, "Test picture");
    const auto out = dir / "hand.bmp";
    prompts.expectFile(FileDialog::Save, "Save hand image.", "", out.string());
    editor.exportRegion(BodyPart::Hand);

    // Compares by colour, with (56, 51) as the Hand's corner.
    TBitmap expected(38, 33, PixelFormat::Bit8);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 38; ++x)
            expected.SetPixels(x, y, skin.Pixels(56 + x, 51 + y));
    EXPECT_TRUE(samePicture(loadBmp(out), expected));
}

// A logo on a clear background, as other programs save it: the clear pixels
// leave the skin's, the half-clear ones blend, by the menu and by a drop.
TEST_F(RegionTransfer, APngWithTransparencyImportsWithoutABox)
{
    editor.setSkin(filled(256, 256, RGB(0, 0, 200)), "Blue");
    TBitmap logo = filled(10, 4, RGB(255, 255, 255));
    // One byte for each of the 10 x 4 pixels: the first opaque, the second about half, the other
    // 38 clear.
    std::vector<std::uint8_t> opacity(40, 0);
    opacity[0] = 255;
    opacity[1] = 128;
    TBitmap withAlpha = logo;
    withAlpha.SetPixelFormat(PixelFormat::Bit32);
    // At 32 bits a pixel takes four bytes with alpha last, so pixel i has its alpha at 4 * i + 3.
    for (std::size_t i = 0; i < opacity.size(); ++i)
        withAlpha.bits()[4 * i + 3] = opacity[i];
    withAlpha.setAlpha(std::vector<std::uint8_t>(56));
    const auto png = dir / "logo.png";
    savePicture(withAlpha, png, PictureType::Png);

    // Ends with an undo, so the drop starts from the same blue skin as the menu import.
    const auto check = [&](const char* how) {
        SCOPED_TRACE(how);
        const TBitmap& skin = editor.skin();
        // Indexing by the enum's value relies on regionCases() listing the regions in BodyPart's
        // order.
        const RegionCase& shirt = regionCases()[static_cast<int>(BodyPart::Shirt)];
        EXPECT_EQ(skin.Pixels(shirt.left, shirt.top), RGB(255, 255, 255));
        // White at 128 of 255 over (0, 0, 200): red and green give 255 * 128 / 255 = 128, blue
        // (255 * 128 + 200 * 127) / 255 = 227.6, rounded to 228.
        EXPECT_EQ(skin.Pixels(shirt.left + 1, shirt.top), RGB(128, 128, 228));
        EXPECT_EQ(skin.Pixels(shirt.left + 2, shirt.top), RGB(0, 0, 200)) << "a clear pixel drew a box";
        EXPECT_EQ(editor.history().undoName(), "Import Shirt");
        editor.undo();
    };
    prompts.expectFile(FileDialog::Open, "Open the shirt image.", "", png.string());
    EXPECT_TRUE(editor.importRegion(BodyPart::Shirt));
    check("the menu");
    // The point lies in the Shirt but away from its corner; check() still looks at the corner, so
    // the drop picks the region and not the position.
    editor.dropFiles({png.string()}, 100, 200);
    check("a drop");
    // A PNG of the skin's size cannot become the skin: that is a BMP.
    savePicture(filled(256, 256, Red), dir / "whole.png", PictureType::Png);
    EXPECT_EQ(errorOf([&] { editor.dropFiles({(dir / "whole.png").string()}, 100, 200); }),
              "A skin is a BMP file: save this picture as a BMP to open it as a skin.");
}

// Export writes a PNG for a .png name, or for a name without either
// extension when the PNG filter was chosen; a .bmp name stays a BMP. A PNG
// exported and imported again gives the same pixels.
TEST_F(RegionTransfer, ExportWritesThePngAskedForLosslessly)
{
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit24, 31);
    editor.setSkin(skin, "Test picture");
    const struct {
        const char* name;
        bool pngFilter;
        bool png;
    } cases[] = {{"hand.png", false, true}, {"hand", true, true}, {"hand.bmp", true, false}, {"plain", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = dir / c.name;
        prompts.expectFile(FileDialog::Save, "Save hand image.", "", out.string(), c.pngFilter);
        editor.exportRegion(BodyPart::Hand);
        // The file is looked up under exactly the name given, so no extension may be added to
        // "hand" or "plain".
        EXPECT_EQ(isPngFile(out), c.png);
        EXPECT_TRUE(samePicture(loadPicture(out).picture, regionPicture(skin, BodyPart::Hand)));
        std::filesystem::remove(out);
    }
    prompts.expectFile(FileDialog::Save, "Save hand image.", "", (dir / "hand.png").string());
    editor.exportRegion(BodyPart::Hand);
    // Changes every pixel, as 255 - v never equals v for a whole number. Without it the comparison
    // below would pass even if the import drew nothing.
    editor.negative();
    prompts.expectFile(FileDialog::Open, "Open the hand image.", "", (dir / "hand.png").string());
    ASSERT_TRUE(editor.importRegion(BodyPart::Hand));
    EXPECT_TRUE(samePicture(regionPicture(editor.skin(), BodyPart::Hand), regionPicture(skin, BodyPart::Hand)));
}

TEST_F(RegionTransfer, ExportSkinAsPngWritesTheWholeSkinAndLeavesTheDocument)
{
    const TBitmap skin = makePicture(256, 256, PixelFormat::Bit8, 32);
    editor.setSkin(skin, "Test picture");
    const SkinDocument before = editor.document();
    // The suggested name comes from the untitled document, not from the "Test picture" given to
    // setSkin.
    prompts.expectFile(FileDialog::Save, "Export skin as PNG.", "Untitled.png", (dir / "share.png").string());
    editor.exportSkinAsPng();
    EXPECT_TRUE(isPngFile(dir / "share.png"));
    // Only the colours have to survive; the pixel format read back is not compared.
    EXPECT_EQ(colorsOf(loadPicture(dir / "share.png").picture), colorsOf(skin));
    EXPECT_EQ(editor.document().DisplayName, before.DisplayName);
    // Exporting is not saving: the document keeps its name and still counts as modified.
    EXPECT_TRUE(editor.modified());
}

} // namespace
} // namespace orvanta::test
