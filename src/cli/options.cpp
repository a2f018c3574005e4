#include "cli/options.h"

#include "cli/commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <string_view>
#include <thread>

namespace orvanta::cli {
namespace {

// Compared exactly, so only lower case is taken, both by the validator and where the region is
// turned into parts.
constexpr std::string_view AllParts = "all";

// The names --region takes, for the help: every part's key, then "all".
std::string regionChoices(bool withAll)
{
    // The first key brings the opening brace and each later one a comma, so two parts face and
    // shirt would give "{face,shirt}", or "{face,shirt,all}" with withAll.
    std::string names;
    for (BodyPart part : AllBodyParts)
        names += (names.empty() ? "{" : ",") + bodyPartKey(part);
    return names + (withAll ? "," + std::string(AllParts) : "") + "}";
}

// Accepts a name by giving back an empty text, as CLI11 validators do, and refuses it with the
// message. The name is left as typed, so it has to be looked up again after the parse. The lambda
// copies withAll because the validator outlives this call.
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

// Checks a colour without converting it: the option keeps its text, and parseArguments calls
// parseColor on it once more.
const CLI::Validator ColorText(
    [](std::string& text) -> std::string {
        return parseColor(text) ? "" : "\"" + text + "\" is not a colour: write #RRGGBB, 0x00BBGGRR or r,g,b";
    },
    "COLOUR");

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
    "one line on standard error, naming it, and the others go on. A name holding control characters (a "
    "newline, a tab) is shown with C escapes, \\n, \\t and \\\\, wherever a line names it, results and messages "
    "alike; info --json gives names as JSON strings.\n\n"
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

// The options of the program, before the command, which every command also
// takes after it.
void addProgramOptions(CLI::App& app, Request& request)
{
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
    app.footer(ProgramFooter);
}

// -o DIR and --in-place, with the writing options: a command that changes
// skins.
void addOutputOptions(CLI::App& command, Request& request)
{
    command.add_option("-o,--output", request.folder, "The folder to write into")->type_name("DIR");
    command.add_flag("--in-place", request.inPlace, "Replace each skin");
    addWritingOptions(command, request);
}

// The names of the skins, and -0, which belongs to the commands that read
// names: a digit after a dash would otherwise be taken for a name.
void addFileOptions(CLI::App& command, Request& request)
{
    command.add_option("FILE", request.files, FilesHelp)->required();
    command.add_flag("-0,--null", request.nullSeparated,
                     "Names read from standard input are each ended by a NUL byte (find -print0, xargs -0)");
}

// The command's subcommand: its help, its own options, then those of its
// kind.
CLI::App* addCommand(CLI::App& app, const CommandRow& row, Request& request)
{
    CLI::App* command = app.add_subcommand(row.name, row.summary);
    command->fallthrough(); // -j and --quiet also after the command
    command->footer(row.details + (row.gives == Gives::Skins ? std::string(WritesHelp) : "") + std::string(CommonHelp));
    if (row.addOptions)
        row.addOptions(*command, request);
    if (row.gives == Gives::Skins)
        addOutputOptions(*command, request);
    if (row.gives != Gives::Once)
        addFileOptions(*command, request);
    return command;
}

// "--" ends the options wherever it stands, also after names: gives the
// names after it, to be taken as they are, and leaves argc to the rest,
// which is parsed.
std::vector<std::string> namesAfterOptions(int& argc, const char* const* argv)
{
    const auto end = std::find(argv + 1, argv + argc, std::string_view("--"));
    if (end == argv + argc)
        return {};
    std::vector<std::string> names(end + 1, argv + argc);
    argc = static_cast<int>(end - argv);
    return names;
}

// What no single option can refuse: where a command that writes files
// writes, and --skip-existing beside an option that replaces files.
void checkChoices(const Request& request, const std::string& command)
{
    if (request.command->gives == Gives::Skins && request.inPlace == !request.folder.empty())
        throw CLI::ValidationError(command + ": give either -o DIR or --in-place");
    // An empty -o (a variable never set) names no folder; taken for the
    // working folder, it would fill that with the results.
    if (request.command->gives == Gives::Files && request.folder.empty())
        throw CLI::ValidationError(command + ": -o DIR cannot be empty");
    if (request.skipExisting && (request.force || request.inPlace))
        throw CLI::ValidationError(command + ": --skip-existing leaves files as they are, so it cannot go with " +
                                   (request.force ? "--force" : "--in-place"));
}

// Prints what ended the reading, a usage error or the help or version
// asked for, and gives the exit status.
int exitStatus(CLI::App& app, const CLI::ParseError& e)
{
    // A word where the command should be is most likely a misspelt one.
    if (app.get_subcommands().empty() && !app.remaining().empty() && e.get_exit_code() != 0) {
        std::string names;
        for (const CLI::App* c : app.get_subcommands([](const CLI::App*) { return true; }))
            names += (names.empty() ? "" : ", ") + c->get_name();
        app.exit(CLI::ValidationError("no command is called \"" + app.remaining().front() + "\"; the commands are " +
                                      names));
        return UsageError;
    }
    return app.exit(e) == 0 ? AllDone : UsageError;
}

} // namespace

void addWritingOptions(CLI::App& command, Request& request)
{
    command.add_flag("-f,--force", request.force, "Replace files that exist");
    command.add_flag("--skip-existing", request.skipExisting, "Leave files that exist as they are, writing the rest");
    command.add_flag("--force-in-place", request.forceInPlace,
                     "Write files with other hard links in place (not atomic) rather than refuse them");
}

void addRegionOption(CLI::App& command, Request& request, bool withAll, const std::string& help)
{
    command
        .add_option_function<std::string>(
            "--region",
            [&request](const std::string& name) {
                if (name == AllParts)
                    request.parts.assign(AllBodyParts.begin(), AllBodyParts.end());
                else
                    request.parts = {*bodyPartNamed(name)};
            },
            help)
        ->required()
        ->type_name("NAME")
        ->check(regionName(withAll));
}

void addSelectionOption(CLI::App& command, Request& request)
{
    command
        .add_option_function<std::vector<std::string>>(
            "--region",
            [&request](const std::vector<std::string>& names) {
                for (const std::string& name : names) {
                    if (name == AllParts)
                        request.selection = RegionSelection::all();
                    else
                        request.selection.add(*bodyPartNamed(name));
                }
            },
            "Change only these regions, given once or more, or with commas: face,hand")
        ->type_name("NAME[,NAME...]")
        ->expected(1) // a word each time: the files follow
        ->allow_extra_args(false)
        ->delimiter(',')
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(regionName(true));
}

CLI::Option* addColorOption(CLI::App& command, const std::string& name, TColor& color, const std::string& help)
{
    return command
        .add_option_function<std::string>(
            name, [&color](const std::string& text) { color = *parseColor(text); }, help)
        ->check(ColorText);
}

std::variant<Request, int> parseArguments(int argc, const char* const* argv,
                                          const std::filesystem::path& defaultTemplates)
{
    Request request;
    request.jobs = std::max(1u, std::thread::hardware_concurrency());
    request.templates = defaultTemplates;

    CLI::App app(ProgramHelp, "orvanta-cli");
    addProgramOptions(app, request);
    std::map<CLI::App*, const CommandRow*> rows;
    for (const CommandRow& row : commandTable())
        rows[addCommand(app, row, request)] = &row;

    const std::vector<std::string> afterOptions = namesAfterOptions(argc, argv);
    try {
        // The names after "--" may be all the names there are.
        if (!afterOptions.empty())
            for (const auto& entry : rows)
                if (CLI::Option* files = entry.first->get_option_no_throw("FILE"))
                    files->required(false);
        app.parse(argc, argv);
        CLI::App* chosen = app.get_subcommands().front();
        if (!afterOptions.empty()) {
            if (chosen->get_option_no_throw("FILE") == nullptr)
                throw CLI::ExtrasError({afterOptions.front()});
            request.files.insert(request.files.end(), afterOptions.begin(), afterOptions.end());
        }
        request.command = rows.at(chosen);
        checkChoices(request, chosen->get_name());
    } catch (const CLI::ParseError& e) {
        return exitStatus(app, e);
    }
    return request;
}

} // namespace orvanta::cli
