// The commands: each one's options, what it reads once, and its work on one
// skin, then the table that names them.
#include "cli/commands.h"

#include "imaging/color_list.h"
#include "imaging/error.h"
#include "imaging/filters.h"
#include "skin/region_io.h"
#include "skin/selection.h"
#include "skin/skin_file.h"
#include "skin/templates.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>
#include <tuple>

namespace orvanta::cli {
namespace {

namespace fs = std::filesystem;

// info

// Whether every byte of the text belongs to a UTF-8 character.
bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i);
        // A length of 0 means that no UTF-8 character starts at this byte. Returning here also
        // keeps the loop from standing still, since i would not move on.
        if (length == 0)
            return false;
        i += length;
    }
    // An empty text gets here without a turn of the loop and so counts as UTF-8.
    return true;
}

// Standard base64 with = padding: every three bytes make a 24-bit group, which is cut into four
// 6-bit digits. describe uses it to give the exact bytes of a file name that is no UTF-8, which
// jsonString alone would lose.
std::string base64(std::string_view bytes)
{
    constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The bytes this group really has: 3, except for 1 or 2 in a last group that is short. The
        // subtraction cannot wrap, since the loop runs only while i is below the size.
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Bytes missing from a short last group count as zero, so the group is always 24 bits and
        // the shifts below stay the same.
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 digits and the rest is padding. The single byte 0x4D gives the group
        // 0x4D0000, whose first two digits are 19 (T) and 16 (Q), so the output is TQ==.
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? Digits[group >> (18 - 6 * k) & 0x3F] : '=';
    }
    return out;
}

// A text as a JSON string. Bytes that are no UTF-8 (a file name may hold
// any) become U+FFFD, since JSON text is Unicode.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    // Each turn takes one whole character, or a single byte where none starts, so a broken
    // sequence costs one U+FFFD for each bad byte and reading picks up again at the next one.
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceAt(text, i);
        // The C1 controls, U+0080 to U+009F, are the byte 0xC2 followed by 0x80 to 0x9F. Testing
        // the length first keeps the read of the second byte inside the text.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F || c1) {
            // Controls, C1 too, are escaped so that a line shown on a
            // terminal cannot work on it.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c1 ? static_cast<unsigned char>(text[i + 1]) : c);
            out += escape;
            i += length;
        } else if (length != 0) {
            out.append(text, i, length);
            i += length;
        } else {
            // This is the JSON escape for U+FFFD, written out in ASCII. Only one byte is skipped,
            // because the one after it may start a good character.
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

void infoOptions(CLI::App& command, Request& request)
{
    command.add_flag("--json", request.json, "One JSON object a line");
}

// Builds the line for one skin from two sources: size, format and colour count come from the
// loaded picture, the palette size from the file's header. Both forms end in a newline, since the
// texts of the skins follow one another on standard output.
void describe(const Job& job, SkinWork& s)
{
    const TBitmap& skin = s.skin;
    const std::string format(pixelFormatName(skin.PixelFormat()));
    // The file's own palette: the picture's is padded to the depth's size.
    const auto palette = static_cast<std::size_t>(s.declared.paletteEntries);
    // The number of distinct colours in the picture, which for a palette skin need not be the
    // number of its palette's entries.
    const std::size_t colors = CountColors(skin).size();
    if (job.request().json)
        // A name that is no UTF-8 cannot be a JSON string as it is: its
        // bytes come too, so that a reader can find the file again.
        s.result.text = "{\"file\":" + jsonString(s.file) +
                        (isUtf8(s.file) ? "" : ",\"file_base64\":\"" + base64(s.file) + "\"") +
                        ",\"width\":" + std::to_string(skin.Width()) + ",\"height\":" + std::to_string(skin.Height()) +
                        ",\"format\":\"" + format + "\",\"palette\":" + std::to_string(palette) +
                        ",\"colors\":" + std::to_string(colors) + "}\n";
    else
        s.result.text = shownName(s.file) + ": " + std::to_string(skin.Width()) + " x " +
                        std::to_string(skin.Height()) + ", " + format + ", " +
                        (palette == 0 ? "no palette" : "a palette of " + std::to_string(palette)) + ", " +
                        std::to_string(colors) + (colors == 1 ? " colour\n" : " colours\n");
}

// export

void exportOptions(CLI::App& command, Request& request)
{
    addRegionOption(command, request, true, "The region to export, or all");
    command.add_option("-o,--output", request.folder, "The folder to write into")->type_name("DIR")->required();
    command
        .add_option("--name", request.namePattern,
                    "The files' names under DIR: {skin} is the skin's name, {region} the region's caption, {part} "
                    "its name as --region takes it; / makes folders")
        ->type_name("PATTERN")
        ->default_str("{skin}/{region}.bmp");
    // CLI11 runs the check before the function, so the function sees only bmp or png. default_str
    // sets just the text the help shows; without the option the request keeps its own initial
    // value, and the two have to agree.
    command
        .add_option_function<std::string>(
            "--format",
            [&request](const std::string& type) {
                request.exportType = type == "png" ? PictureType::Png : PictureType::Bmp;
            },
            "The files' kind where a name ends in neither .bmp nor .png: bmp, as the editor's Export writes by "
            "default, or png (8-bit RGB, or the skin's palette)")
        ->check(CLI::IsMember({"bmp", "png"}))
        ->default_str("bmp");
    addWritingOptions(command, request);
}

// Fixes the name pattern once for the batch and refuses one under which the regions of a skin
// would overwrite each other. With a single region a pattern without {region} or {part} is fine.
void prepareExport(const Request& request, Shared& shared)
{
    // The default names follow the kind of file; names given keep theirs.
    const std::string pattern = request.namePattern.value_or(
        request.exportType == PictureType::Png ? "{skin}/{region}.png" : "{skin}/{region}.bmp");
    shared.pattern.emplace(pattern);
    if (request.parts.size() > 1 && !shared.pattern->namesRegions())
        throw Error("--name: \"" + pattern + "\" gives every region the same name; use {region} or {part}");
    // One file a region: the upper limit that Job::savesPerFile hands on, so it has to follow the
    // number of parts.
    shared.savesPerSkin = request.parts.size();
}

// Gives one path for each requested region, in the order of request.parts. exportRegions pairs
// outputs and parts by index, so neither the order nor the count may change here. With the default
// pattern a skin a.bmp goes to DIR/a/<Region>.bmp.
std::vector<fs::path> exportOutputs(const Job& job, const std::string& file)
{
    const std::string skin = skinName(file);
    std::vector<fs::path> outputs;
    for (BodyPart part : job.request().parts)
        outputs.push_back(job.request().folder / job.shared().pattern->name(skin, part));
    return outputs;
}

// Makes the folder and those missing above it, noting those this call made
// (another skin's work may make some of them at the same time).
void makeFolder(const fs::path& folder, std::vector<fs::path>& made)
{
    std::error_code ec;
    // Collected from the deepest folder upwards. The climb ends at a folder that exists, or where
    // no relative part is left: at the root, or at the empty path above a relative name.
    std::vector<fs::path> missing;
    for (fs::path f = folder; f.has_relative_path() && !fs::exists(f, ec); f = f.parent_path())
        missing.push_back(f);
    // Walked backwards so that a parent is made before its child: with only out there, out/a/b is
    // collected as out/a/b, out/a and made as out/a, out/a/b. create_directory gives false without
    // an error for a folder that is already there, so one made meanwhile by another skin's work is
    // not noted as ours. Folders made before a failure stay noted in made.
    for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
        if (fs::create_directory(*f, ec))
            made.push_back(*f);
        else if (ec)
            throw Error("Cannot create folder \"" + folder.string() + "\". " + ec.message());
    }
}

// Checks every output first, then cuts out and stages the regions one by one. Output i belongs to
// part i, as exportOutputs laid them out.
void exportRegions(const Job& job, SkinWork& s)
{
    // A refusal the lookups already tell comes before any folder is made,
    // so a skin refused leaves none behind.
    for (const SaveTarget& output : s.outputs)
        job.refuseReplacing(output);
    // The output folder exists; the folders a name makes below it are made
    // once for each skin.
    fs::path made = job.request().folder;
    // An output without a path is one that --skip-existing leaves alone. It is passed over rather
    // than removed, so that the index still fits request.parts.
    for (std::size_t i = 0; i < s.outputs.size(); ++i) {
        if (s.outputs[i].path().empty())
            continue;
        // Only a change of folder leads to makeFolder, so with {skin}/{region} it is called for
        // the first region and not for the others. A pattern that alternates folders calls it more
        // often, which is harmless, as it makes only what is missing.
        const fs::path folder = s.outputs[i].path().parent_path();
        if (folder != made && !job.request().dryRun)
            makeFolder(folder, s.result.madeFolders);
        // Set in a dry run too, where no folder is made; job.stage then checks whether the folder
        // could be made.
        made = folder;
        // As the editor's Export: the name's own extension decides, and
        // --format only where it names neither kind.
        job.stage(s.outputs[i], regionPicture(s.skin, job.request().parts[i]), s.result,
                  pictureTypeOf(s.outputs[i].path(), job.request().exportType));
    }
}

// import

void importOptions(CLI::App& command, Request& request)
{
    addRegionOption(command, request, false, "The region to import into");
    command.add_option("PICTURE", request.picture, "The BMP or PNG to draw (a PNG's clear pixels leave the skin's)")
        ->required();
}

// Loads the picture before any skin is read, so a picture that is unreadable or too large for the
// region stops the command at once instead of failing for every skin.
void prepareImport(const Request& request, Shared& shared)
{
    shared.picture = loadRegionPicture(request.picture, request.parts.front());
    // Noted as a source, so that no output of the batch may replace the picture it draws.
    shared.read.push_back(request.picture);
}

void importInto(const Job& job, SkinWork& s)
{
    importPicture(s.skin, job.request().parts.front(), job.shared().picture);
}

// template

void templateOptions(CLI::App& command, Request& request)
{
    addRegionOption(command, request, true, "The region whose template to paste, or all");
    command.add_option("--templates", request.templates, "The folder of templates to paste")->type_name("DIR");
}

// Loads the template of each requested region once and keeps it beside its region. One that cannot
// be loaded ends the command before any skin is touched. The paths are noted as sources, which no
// output may replace.
void prepareTemplates(const Request& request, Shared& shared)
{
    for (BodyPart part : request.parts) {
        shared.designs.emplace_back(part, loadTemplate(part, request.templates));
        shared.read.push_back(templatePath(request.templates, part));
    }
}

void pasteTemplates(const Job& job, SkinWork& s)
{
    // The designs keep the order of request.parts, so where two regions overlapped, the later one
    // would be drawn on top. The shared designs are only read, since the workers use them at the
    // same time.
    for (const auto& [part, design] : job.shared().designs)
        drawTemplate(s.skin, part, design);
}

// The colour effects: the whole skin, or with --region the regions given, as
// the editor's effects act on its selection.

void applyToSkin(const Job& job, SkinWork& s, const PictureEffect& effect)
{
    // An empty selection stands for the whole skin. The effect gives a new picture, which takes
    // the place of the skin in the work; Job::run stages it afterwards, so the colour commands
    // write nothing themselves.
    s.skin = applyEffect(s.skin, job.request().selection, effect);
}

// gray, negative

void selectionOptions(CLI::App& command, Request& request)
{
    // Without --region the selection stays empty, which applyToSkin passes on as the whole skin.
    addSelectionOption(command, request);
}

// shift

void shiftOptions(CLI::App& command, Request& request)
{
    // CLI11 keeps a reference to each request field and fills it while parsing, so the request has
    // to outlive the command. An offset of 255 either way already takes a channel from one end to
    // the other, so a wider range would add nothing.
    for (auto [name, value, help] : {std::tuple{"R", &request.red, "The red offset"},
                                     {"G", &request.green, "The green offset"},
                                     {"B", &request.blue, "The blue offset"}})
        command.add_option(name, *value, help)->required()->check(CLI::Range(-255, 255));
    addSelectionOption(command, request);
}

void shiftSkin(const Job& job, SkinWork& s)
{
    const Request& r = job.request();
    // The request belongs to the job and outlives this call, so the effect may hold a reference to
    // it.
    applyToSkin(job, s, [&r](const TBitmap& picture) { return shiftColors(picture, r.red, r.green, r.blue); });
}

// replace

void replaceOptions(CLI::App& command, Request& request)
{
    addColorOption(command, "OLD", request.oldColor, "The colour to replace")->required();
    addColorOption(command, "NEW", request.newColor, "Its replacement")->required();
    addSelectionOption(command, request);
}

// Takes one of two ways to the same replacement: directly on the skin, or through applyToSkin
// where regions are given.
void replaceInSkin(const Job& job, SkinWork& s)
{
    const Request& r = job.request();
    // With no regions the skin is changed where it is, without a copy. The return matters:
    // applyToSkin below would otherwise go over the whole skin a second time, and where the first
    // pass changed OLD to NEW there is nothing left to find.
    if (r.selection.empty()) {
        ReplaceColor(s.skin, r.oldColor, r.newColor);
        return;
    }
    // ReplaceColor changes the picture it is given, while an effect receives a constant one and
    // returns its result, so it works on a copy.
    applyToSkin(job, s, [&r](const TBitmap& picture) {
        TBitmap replaced = picture;
        ReplaceColor(replaced, r.oldColor, r.newColor);
        return replaced;
    });
}

// hsl

void hslOptions(CLI::App& command, Request& request)
{
    // Each row brings its own limit: H is accepted from -180 to 180, S and L from -100 to 100.
    // Values outside are refused while parsing, so hslSkin passes them on unchecked.
    for (auto [name, value, help, limit] :
         {std::tuple{"H", &request.hue, "The hue's turn in degrees, or with --colorize the hue", 180},
          {"S", &request.saturation, "The saturation's change", 100},
          {"L", &request.lightness, "The lightness's change", 100}})
        command.add_option(name, *value, help)->required()->check(CLI::Range(-limit, limit));
    command.add_flag("--colorize", request.colorize, "Give every pixel the hue H (a negative H counts from 360)");
    addSelectionOption(command, request);
}

void hslSkin(const Job& job, SkinWork& s)
{
    const Request& r = job.request();
    // The fields are filled by position: hue, saturation, lightness, colorize. H goes in as it was
    // typed, a negative one too, also with --colorize.
    const HslChange change{r.hue, r.saturation, r.lightness, r.colorize};
    applyToSkin(job, s, [change](const TBitmap& picture) { return HueSaturation(picture, change); });
}

// colors

// The Workshop's colour lists, by the names the command line gives them.
const std::map<std::string, ColorNotation> Notations{
    {"hex", ColorNotation::HexPrefix}, {"borland", ColorNotation::HexDollar}, {"html", ColorNotation::Html},
    {"rgb", ColorNotation::Rgb},       {"number", ColorNotation::Number},     {"distinct", ColorNotation::Counted}};

void colorsOptions(CLI::App& command, Request& request)
{
    // The check admits only the keys of Notations, so at() finds its entry. A notation added to
    // the map is accepted here without further change, though the help of the command lists the
    // forms by hand.
    command
        .add_option_function<std::string>(
            "--notation", [&request](const std::string& name) { request.notation = Notations.at(name); },
            "The form of the entries")
        ->check(CLI::IsMember(Notations))
        ->default_str("hex");
}

// Decides once whether lines carry the file's name, so that all lines of a run have the same
// columns. A "-" counts even when it is the only argument, because how many names it will bring is
// not known yet.
void prepareColors(const Request& request, Shared& shared)
{
    const std::vector<std::string>& files = request.files;
    shared.namesFiles = files.size() > 1 || std::find(files.begin(), files.end(), "-") != files.end();
}

void listColors(const Job& job, SkinWork& s)
{
    // Depending on the notation the list has an entry for every pixel or one for each distinct
    // colour; the loop below treats both alike.
    const ColorList list = colorList(s.skin, job.request().notation);
    // A name's tab or newline, escaped, cannot break the columns or lines.
    const std::string prefix = job.shared().namesFiles ? shownName(s.file) + "\t" : "";
    std::string& text = s.result.text;
    // Room for the longest case, prefix, entry and newline on every line, so that a list with an
    // entry for each of the 65,536 pixels does not make the text grow again and again.
    text.reserve(list.size() * (prefix.size() + ColorList::MaxLength + 1));
    char entry[ColorList::MaxLength];
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += prefix;
        // write fills the buffer and returns the length, and both happen before append copies. The
        // entry needs no terminating NUL, as append goes by the length.
        text.append(entry, list.write(i, entry));
        text += '\n';
    }
}

// new

const std::map<int, PixelFormat> Formats{{8, PixelFormat::Bit8}, {24, PixelFormat::Bit24}, {32, PixelFormat::Bit32}};

void newOptions(CLI::App& command, Request& request)
{
    // The command reads no skin and runs once, so it declares its own -o and --force here, where
    // export takes its writing options from addWritingOptions.
    command.add_option("-o,--output", request.newFile, "The file to write")->type_name("FILE")->required();
    addColorOption(command, "--color", request.color, "Its colour, in any form replace takes")->default_str("#000000");
    // As with --notation, the check runs before the function, so at() is only asked for 8, 24 or
    // 32.
    command
        .add_option_function<int>(
            "--format", [&request](int bits) { request.format = Formats.at(bits); }, "Bits per pixel")
        ->check(CLI::IsMember(Formats))
        ->default_str("24");
    command.add_flag("-f,--force", request.force, "Replace the file if it exists");
}

// Writes the new skin that the request describes; in a dry run it only
// checks, and gives what it would have written.
std::string makeBlankSkin(const Request& request)
{
    std::error_code ec;
    // symlink_status looks at the name itself, so a link that points nowhere counts as existing
    // and is not replaced without --force. The test stands before the dry run's branch, so a dry
    // run reports the same refusal.
    if (!request.force && fs::exists(fs::symlink_status(request.newFile, ec)))
        throw Error("\"" + request.newFile.string() + "\" exists; --force replaces it");
    if (request.dryRun) {
        checkSaveTarget(request.newFile);
        return "would write " + shownName(request.newFile.string()) + "\n";
    }
    // A file another program makes at the name after the check above is
    // kept, as the batch keeps one.
    writeFileSafely(request.newFile, writeBmp(blankSkin(request.color, request.format)), InPlace::Allowed,
                    request.force ? Replace::Allowed : Replace::Refused);
    // A real run gives no text; only the dry run has something to say on standard output.
    return {};
}

// One row a command, in the order the help lists them.
const CommandRow Commands[] = {
    {.name = "check",
     .summary = "Check that each file is a skin the editor opens",
     .details = "A skin is a BMP file that the editor reads, of 256 x 256 pixels. Each bad file gives one line on "
                "standard error with the editor's message; standard output stays empty.",
     .gives = Gives::Text},
    {.name = "info",
     .summary = "Print each skin's size, format, palette and colour count",
     .details = "One line a skin, \"FILE: 256 x 256, Bit24, no palette, 1234 colours\", or with --json one JSON "
                "object a line with the fields file, width, height, format, palette (its entries) and colors (the "
                "distinct colours). A name that is not UTF-8 has those bytes as U+FFFD in file, and all of its "
                "bytes in base64 in a field file_base64 after it.",
     .gives = Gives::Text,
     .addOptions = infoOptions,
     .work = describe},
    {.name = "export",
     .summary = "Write regions of each skin to files of their own",
     .details = "Each region is written as the editor's Export writes it, the region's rectangle in the skin's "
                "pixel format, to DIR/<skin>/<Region>.bmp: the skin's file name without its extension, and the "
                "region's caption (.png with --format png). --name gives another pattern under DIR; as with the "
                "editor's Export, a name ending in .bmp or .png gives that kind of file. A name that would lead "
                "out of DIR (a skin called ...bmp) is refused.",
     .gives = Gives::Files,
     .addOptions = exportOptions,
     .prepare = prepareExport,
     .outputsOf = exportOutputs,
     .work = exportRegions},
    {.name = "import",
     .summary = "Draw a picture into one region of each skin",
     .details = "The picture, a BMP or a PNG, is read once; as the editor's Import, it may be at most the region's "
                "size, and it is drawn with its top-left pixel on the region's, a PNG's transparency blended over "
                "the skin.",
     .gives = Gives::Skins,
     .addOptions = importOptions,
     .prepare = prepareImport,
     .work = importInto},
    {.name = "template",
     .summary = "Paste templates into each skin",
     .details = "Pastes the " + std::string(TemplateName) +
                " template of the region, or with all of every region in turn, at the region's top-left pixel, as "
                "the editor does. The templates are read once, from the Templates folder beside the program or "
                "from the --templates folder, which holds <Region>/" +
                std::string(TemplateName) + ".bmp for each region's caption.",
     .gives = Gives::Skins,
     .addOptions = templateOptions,
     .prepare = prepareTemplates,
     .work = pasteTemplates},
    {.name = "gray",
     .summary = "Make each skin gray (Gray Scale)",
     .details = "Each pixel takes its gray level, in the skin's own pixel format. With --region only those "
                "regions change, as Gray Scale does on the editor's selection.",
     .gives = Gives::Skins,
     .addOptions = selectionOptions,
     .work = [](const Job& job,
                SkinWork& s) { applyToSkin(job, s, [](const TBitmap& picture) { return GrayScale(picture); }); }},
    {.name = "negative",
     .summary = "Invert each skin's colours (Negative)",
     .details = "Each channel c becomes 255 - c, in the skin's own pixel format; with --region in those regions "
                "only.",
     .gives = Gives::Skins,
     .addOptions = selectionOptions,
     .work = [](const Job& job,
                SkinWork& s) { applyToSkin(job, s, [](const TBitmap& picture) { return Negative(picture); }); }},
    {.name = "shift",
     .summary = "Shift each skin's red, green and blue (Change Colors)",
     .details = "Adds R, G and B to every pixel's channels, stopping at 0 and 255. As with Change Colors, the "
                "result is a 24-bit skin (a 32-bit one with alpha keeps it) unless all three are 0; with --region "
                "only those regions change, and "
                "the skin keeps its format. A negative offset needs no quoting: shift -20 0 10 ...",
     .gives = Gives::Skins,
     .addOptions = shiftOptions,
     .work = shiftSkin},
    {.name = "replace",
     .summary = "Replace one exact colour in each skin (Replace Colors)",
     .details = "Every pixel of exactly the colour OLD becomes NEW. A colour is written #RRGGBB, 0x00BBGGRR, "
                "$00BBGGRR, r,g,b or as a number: any form colors lists. With --region only the pixels in those "
                "regions.",
     .gives = Gives::Skins,
     .addOptions = replaceOptions,
     .work = replaceInSkin},
    {.name = "hsl",
     .summary = "Change each skin's hue, saturation and lightness (Hue/Saturation)",
     .details = "Each pixel in HSL: the hue turned by H degrees (-180 to 180), the saturation S and the lightness "
                "L changed by -100 to 100 percent of the way to none (below 0) or to full (above), a gray keeping "
                "no hue; with --colorize every pixel takes the hue H and the saturation (S + 100) / 200 instead. "
                "In the skin's own pixel format (a palette skin changes its palette), as the editor's "
                "Hue/Saturation; with --region in those regions only.",
     .gives = Gives::Skins,
     .addOptions = hslOptions,
     .work = hslSkin},
    {.name = "colors",
     .summary = "List the colours of each skin (the Workshop's lists)",
     .details = "One entry a line: every pixel, column by column, in the chosen form (hex 0x00BBGGRR, borland "
                "$00BBGGRR, html #RRGGBB, rgb \"r, g, b\", number), or with distinct each colour once as "
                "\"#RRGGBB  1,234 px\", most frequent first. With more than one FILE, or -, each line starts with "
                "the file's name and a tab.",
     .gives = Gives::Text,
     .addOptions = colorsOptions,
     .prepare = prepareColors,
     .work = listColors},
    {.name = "new",
     .summary = "Make a blank skin of one colour",
     .details = "Writes a 256 x 256 skin, every pixel the colour, as the editor's New Skin does.",
     .gives = Gives::Once,
     .addOptions = newOptions,
     .once = makeBlankSkin},
};

} // namespace

std::span<const CommandRow> commandTable()
{
    // The span points into a static array, so rows and pointers to them stay valid while the
    // program runs. The rows hold strings built at start-up, so the table must not be asked for
    // from another file's static initialisers.
    return Commands;
}

} // namespace orvanta::cli
