#include "cli/options.h"

#include "imaging/color_list.h"
#include "skin/templates.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <string_view>
#include <thread>
#include <tuple>

namespace orvanta::cli {
namespace {

constexpr std::string_view AllParts = "all";

// The names --region takes, for the help: every part's key, then "all".
std::string regionChoices(bool withAll)
{
    std::string names;
    for (BodyPart part : AllBodyParts)
        names += (names.empty() ? "{" : ",") + bodyPartKey(part);
    return names + (withAll ? "," + std::string(AllParts) : "") + "}";
}

CLI::Validator regionName(bool withAll)
{
    return CLI::Validator(
        [withAll](std::string& name) -> std::string {
            if (bodyPartNamed(name) || (withAll && name == AllParts))
                return {};
            return "no region is called \"" + name + "\"; the regions are " + regionChoices(withAll);
        },
        regionChoices(withAll));
}

const CLI::Validator ColorText(
    [](std::string& text) -> std::string {
        return parseColor(text) ? "" : "\"" + text + "\" is not a colour: write #RRGGBB, 0x00BBGGRR or r,g,b";
    },
    "COLOUR");

// The Workshop's colour lists, by the names the command line gives them.
const std::map<std::string, ColorNotation> Notations{
    {"hex", ColorNotation::HexPrefix}, {"borland", ColorNotation::HexDollar}, {"html", ColorNotation::Html},
    {"rgb", ColorNotation::Rgb},       {"number", ColorNotation::Number},     {"distinct", ColorNotation::Counted}};

const std::map<int, PixelFormat> Formats{{8, PixelFormat::Bit8}, {24, PixelFormat::Bit24}, {32, PixelFormat::Bit32}};

const std::string FilesHelp =
    "The skins; - reads their names from standard input, one a line (or, with -0, each ended by a NUL byte)";

const std::string_view WritesHelp =
    "\n\nThe results go to DIR/<file name> with -o DIR, or replace each skin with --in-place; a file is replaced "
    "only when its new picture is complete, and one that exists only with --force or --in-place. A file with "
    "other hard links cannot be replaced without losing them: it is refused unless --force-in-place lets it be "
    "written in place, which a crash can leave half written.";

const std::string_view CommonHelp =
    "\n\nEvery command also takes -j N (files worked on at once), -q (no progress bar), -v (a line for each file "
    "done) and -n (a dry run); see orvanta-cli --help.";

const std::string ProgramHelp =
    "Runs the skin editor's commands on any number of 256 x 256 BMP skins: checks them, "
    "describes them, exports and imports regions, pastes templates, changes colours and lists "
    "them. Each file is read and written as the editor does, with the editor's messages.";

const std::string ProgramFooter =
    "Results go to standard output, in the order of the files, and nothing else does. A file that fails gives "
    "one line on standard error, naming it, and the others go on.\n\n"
    "A command that changes skins writes files of the same names into the folder given with -o, or with "
    "--in-place replaces each skin. Either way a file is replaced only when its new picture is complete, and a "
    "file that exists is replaced only with --force or --in-place, and with --skip-existing left as it is, so a "
    "rerun after an interruption does the rest. Only regular files are written: a device, a pipe or a link to "
    "one is refused. A file named twice, by two names or links, is done once.\n\n"
    "Names read from standard input lose trailing spaces and carriage returns (CRLF lists), unless -0 is "
    "given; without -0 a name holding a NUL byte, or longer than a path may be, is a usage error.\n\n"
    "Region names are the editor's captions in any case, with or without spaces or hyphens: face, foot-upper, "
    "\"Left Fore Arm\".\n\n"
    "Exit status: 0 when every file was done, 1 when some failed or the results could not be written, 2 for a "
    "command line or a list of names that cannot be used, 128 + N when signal N stopped the run.";

} // namespace

std::variant<Request, int> parseArguments(int argc, const char* const* argv,
                                          const std::filesystem::path& defaultTemplates)
{
    Request request;
    request.jobs = std::max(1u, std::thread::hardware_concurrency());
    request.templates = defaultTemplates;

    CLI::App app(ProgramHelp, "orvanta-cli");
    // Every message of the program names it, usage errors too; the commands
    // take this from the program when they are made.
    app.failure_message(
        [](const CLI::App* a, const CLI::Error& e) { return "orvanta-cli: " + CLI::FailureMessage::simple(a, e); });
    app.get_formatter()->column_width(34);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    app.set_version_flag("-V,--version", "orvanta-cli " ORVANTA_RELEASE);
    app.require_subcommand(1, 1);
    app.add_option("-j,--jobs", request.jobs, "Files worked on at once (default: the number of cores)")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u));
    app.add_flag("-q,--quiet", request.quiet, "No progress bar (it is shown only when standard error is a terminal)");
    app.add_flag("-v,--verbose", request.verbose, "A line on standard error for each file done");
    app.add_flag("-n,--dry-run", request.dryRun,
                 "Check each skin and say on standard output what would be written, writing nothing");

    std::map<CLI::App*, Command> commands;
    const auto command = [&](const char* name, Command which, const char* summary, const std::string& details) {
        CLI::App* c = app.add_subcommand(name, summary);
        c->fallthrough(); // -j and --quiet also after the command
        c->footer(details + (changesSkins(which) ? std::string(WritesHelp) : "") + std::string(CommonHelp));
        commands[c] = which;
        return c;
    };
    // "--" ends the options wherever it stands, also after names: the
    // names after it are taken here, as they are, and the rest is parsed.
    std::vector<std::string> afterOptions;
    if (const auto end = std::find(argv + 1, argv + argc, std::string_view("--")); end != argv + argc) {
        afterOptions.assign(end + 1, argv + argc);
        argc = static_cast<int>(end - argv);
    }
    std::vector<CLI::Option*> fileOptions;
    // -0 belongs to the commands that read names: a digit after a dash
    // would otherwise be taken for a name.
    const auto files = [&](CLI::App* c) {
        fileOptions.push_back(c->add_option("FILE", request.files, FilesHelp)->required());
        c->add_flag("-0,--null", request.nullSeparated,
                    "Names read from standard input are each ended by a NUL byte (find -print0, xargs -0)");
    };
    // The options of every command that writes files besides its output.
    const auto writing = [&](CLI::App* c) {
        c->add_flag("-f,--force", request.force, "Replace files that exist");
        c->add_flag("--skip-existing", request.skipExisting, "Leave files that exist as they are, writing the rest");
        c->add_flag("--force-in-place", request.forceInPlace,
                    "Write files with other hard links in place (not atomic) rather than refuse them");
    };
    const auto outputs = [&](CLI::App* c) {
        c->add_option("-o,--output", request.folder, "The folder to write into")->type_name("DIR");
        c->add_flag("--in-place", request.inPlace, "Replace each skin");
        writing(c);
    };
    std::string region;
    const auto regionOption = [&](CLI::App* c, bool withAll, const char* help) {
        c->add_option("--region", region, help)->required()->type_name("NAME")->check(regionName(withAll));
    };

    CLI::App* check = command("check", Command::Check, "Check that each file is a skin the editor opens",
                              "A skin is a BMP file that the editor reads, of 256 x 256 pixels. Each bad file gives "
                              "one line on standard error with the editor's message; standard output stays empty.");
    files(check);

    CLI::App* info = command(
        "info", Command::Info, "Print each skin's size, format, palette and colour count",
        "One line a skin, \"FILE: 256 x 256, Bit24, no palette, 1234 colours\", or with --json one JSON object a line "
        "with the fields file, width, height, format, palette (its entries) and colors (the distinct colours).");
    info->add_flag("--json", request.json, "One JSON object a line");
    files(info);

    CLI::App* exportCommand = command(
        "export", Command::Export, "Write regions of each skin to files of their own",
        "Each region is written as the editor's Export writes it, the region's rectangle in the skin's pixel format, "
        "to DIR/<skin>/<Region>.bmp: the skin's file name without its extension, and the region's caption. --name "
        "gives another pattern under DIR. A name that would lead out of DIR (a skin called ...bmp) is refused.");
    regionOption(exportCommand, true, "The region to export, or all");
    exportCommand->add_option("-o,--output", request.folder, "The folder to write into")->type_name("DIR")->required();
    exportCommand
        ->add_option("--name", request.namePattern,
                     "The files' names under DIR: {skin} is the skin's name, {region} the region's caption, {part} "
                     "its name as --region takes it; / makes folders")
        ->type_name("PATTERN")
        ->capture_default_str();
    writing(exportCommand);
    files(exportCommand);

    CLI::App* import = command("import", Command::Import, "Draw a picture into one region of each skin",
                               "The picture is read once; as the editor's Import, it may be at most the region's "
                               "size, and it is drawn with its top-left pixel on the region's.");
    regionOption(import, false, "The region to import into");
    import->add_option("PICTURE", request.picture, "The BMP to draw")->required();
    outputs(import);
    files(import);

    CLI::App* templateCommand =
        command("template", Command::Template, "Paste templates into each skin",
                "Pastes the " + std::string(TemplateName) +
                    " template of the region, or with all of every region in turn, at the region's top-left pixel, "
                    "as the editor does. The templates are read once, from the Templates folder beside the program "
                    "or from the --templates folder, which holds <Region>/" +
                    std::string(TemplateName) + ".bmp for each region's caption.");
    regionOption(templateCommand, true, "The region whose template to paste, or all");
    templateCommand->add_option("--templates", request.templates, "The folder of templates to paste")->type_name("DIR");
    outputs(templateCommand);
    files(templateCommand);

    CLI::App* gray = command("gray", Command::Gray, "Make each skin gray (Gray Scale)",
                             "Each pixel takes its gray level, in the skin's own pixel format.");
    outputs(gray);
    files(gray);

    CLI::App* negative = command("negative", Command::Negative, "Invert each skin's colours (Negative)",
                                 "Each channel c becomes 255 - c, in the skin's own pixel format.");
    outputs(negative);
    files(negative);

    CLI::App* shift = command("shift", Command::Shift, "Shift each skin's red, green and blue (Change Colors)",
                              "Adds R, G and B to every pixel's channels, stopping at 0 and 255. As with Change "
                              "Colors, the result is a 24-bit skin unless all three are 0. A negative offset needs "
                              "no quoting: shift -20 0 10 ...");
    for (auto [name, value, help] : {std::tuple{"R", &request.red, "The red offset"},
                                     {"G", &request.green, "The green offset"},
                                     {"B", &request.blue, "The blue offset"}})
        shift->add_option(name, *value, help)->required()->check(CLI::Range(-255, 255));
    outputs(shift);
    files(shift);

    CLI::App* replace =
        command("replace", Command::Replace, "Replace one exact colour in each skin (Replace Colors)",
                "Every pixel of exactly the colour OLD becomes NEW. A colour is written #RRGGBB, 0x00BBGGRR, "
                "$00BBGGRR, r,g,b or as a number: any form colors lists.");
    std::string oldColor, newColor;
    replace->add_option("OLD", oldColor, "The colour to replace")->required()->check(ColorText);
    replace->add_option("NEW", newColor, "Its replacement")->required()->check(ColorText);
    outputs(replace);
    files(replace);

    CLI::App* colors = command(
        "colors", Command::Colors, "List the colours of each skin (the Workshop's lists)",
        "One entry a line: every pixel, column by column, in the chosen form (hex 0x00BBGGRR, borland $00BBGGRR, "
        "html #RRGGBB, rgb \"r, g, b\", number), or with distinct each colour once as \"#RRGGBB  1,234 px\", most "
        "frequent first. With more than one FILE, or -, each line starts with the file's name and a tab.");
    std::string notation = "hex";
    colors->add_option("--notation", notation, "The form of the entries")
        ->check(CLI::IsMember(Notations))
        ->capture_default_str();
    files(colors);

    CLI::App* blank = command("new", Command::New, "Make a blank skin of one colour",
                              "Writes a 256 x 256 skin, every pixel the colour, as the editor's New Skin does.");
    blank->add_option("-o,--output", request.newFile, "The file to write")->type_name("FILE")->required();
    std::string color = "#000000";
    blank->add_option("--color", color, "Its colour, in any form replace takes")
        ->check(ColorText)
        ->capture_default_str();
    int bits = 24;
    blank->add_option("--format", bits, "Bits per pixel")->check(CLI::IsMember(Formats))->capture_default_str();
    blank->add_flag("-f,--force", request.force, "Replace the file if it exists");

    app.footer(ProgramFooter);

    try {
        if (!afterOptions.empty())
            for (CLI::Option* option : fileOptions)
                option->required(false);
        app.parse(argc, argv);
        CLI::App* chosen = app.get_subcommands().front();
        if (!afterOptions.empty()) {
            if (chosen->get_option_no_throw("FILE") == nullptr)
                throw CLI::ExtrasError({afterOptions.front()});
            request.files.insert(request.files.end(), afterOptions.begin(), afterOptions.end());
        }
        request.command = commands.at(chosen);
        if (changesSkins(request.command) && request.inPlace == !request.folder.empty())
            throw CLI::ValidationError(chosen->get_name() + ": give either -o DIR or --in-place");
        if (request.skipExisting && (request.force || request.inPlace))
            throw CLI::ValidationError(chosen->get_name() +
                                       ": --skip-existing leaves files as they are, so it cannot go with " +
                                       (request.force ? "--force" : "--in-place"));
        if (!region.empty()) {
            if (region == AllParts)
                request.parts.assign(AllBodyParts.begin(), AllBodyParts.end());
            else
                request.parts = {*bodyPartNamed(region)};
        }
        request.oldColor = parseColor(oldColor).value_or(0);
        request.newColor = parseColor(newColor).value_or(0);
        request.color = *parseColor(color);
        request.notation = Notations.at(notation);
        request.format = Formats.at(bits);
    } catch (const CLI::ParseError& e) {
        // A word where the command should be is most likely a misspelt one.
        if (app.get_subcommands().empty() && !app.remaining().empty() && e.get_exit_code() != 0) {
            std::string names;
            for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; }))
                names += (names.empty() ? "" : ", ") + c->get_name();
            app.exit(CLI::ValidationError("no command is called \"" + app.remaining().front() +
                                          "\"; the commands are " + names));
            return UsageError;
        }
        return app.exit(e) == 0 ? AllDone : UsageError;
    }
    return request;
}

} // namespace orvanta::cli
