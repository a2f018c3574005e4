// What the command line asks for, and how it is read.
#pragma once

#include "imaging/color.h"
#include "imaging/color_list.h"
#include "imaging/picture_file.h"
#include "imaging/pixel_format.h"
#include "skin/layout.h"
#include "skin/selection.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace orvanta::cli {

struct CommandRow;

struct Request {
    const CommandRow* command = nullptr; // a row of commandTable()
    // The skins, in order; "-" stands for the names on standard input, one a
    // line, or with nullSeparated each ended by a NUL byte.
    std::vector<std::string> files;
    bool nullSeparated = false;
    unsigned jobs = 1;
    bool quiet = false;
    bool verbose = false; // a line on standard error for each file done
    bool dryRun = false;  // says what would be written, and writes nothing

    // Where the results go: files of the same names in a folder (-o), or
    // each skin itself (--in-place). A file that exists is replaced only
    // with --force or --in-place, and left as it is with skipExisting. A
    // file that can only be written in place, not replaced atomically (one
    // with other hard links), is refused unless forceInPlace.
    std::filesystem::path folder;
    bool inPlace = false;
    bool force = false;
    bool skipExisting = false;
    bool forceInPlace = false;

    // The commands' own options, which keep these values when they are not
    // given: where the help shows a default, it is the one here.
    std::vector<BodyPart> parts;                // --region; "all" gives every part in BodyPart order
    std::optional<std::string> namePattern;     // export --name; none: {skin}/{region}.bmp (.png with --format png)
    PictureType exportType = PictureType::Bmp;  // export --format
    std::filesystem::path picture;              // import
    std::filesystem::path templates;            // template --templates
    int red = 0, green = 0, blue = 0;           // shift
    TColor oldColor = 0, newColor = 0;          // replace
    int hue = 0, saturation = 0, lightness = 0; // hsl
    bool colorize = false;                      // hsl --colorize
    RegionSelection selection;                  // the colour effects' --region; none: the whole skin
    ColorNotation notation = ColorNotation::HexPrefix; // colors --notation (hex)
    bool json = false;                                 // info

    std::filesystem::path newFile;           // new -o: the file of a command that reads no skin
    TColor color = 0;                        // new --color (#000000)
    PixelFormat format = PixelFormat::Bit24; // new --format (24)
};

// Exit statuses.
inline constexpr int AllDone = 0;
inline constexpr int SomeFailed = 1;
inline constexpr int UsageError = 2;

// Reads the command line. Gives the request, or, where reading it ends the
// program, the exit status, having printed the help, the version or the
// usage error. defaultTemplates is the folder template uses without
// --templates.
std::variant<Request, int> parseArguments(int argc, const char* const* argv,
                                          const std::filesystem::path& defaultTemplates);

// The options several commands take, for the commands' own options
// (CommandRow::addOptions).
// -f, --skip-existing and --force-in-place: a command that writes files
// besides its skins.
void addWritingOptions(CLI::App& command, Request& request);
// --region NAME, required, into request.parts; withAll also takes "all".
void addRegionOption(CLI::App& command, Request& request, bool withAll, const std::string& help);
// --region NAME[,NAME...], not required, into request.selection: the
// regions a colour effect keeps to.
void addSelectionOption(CLI::App& command, Request& request);
// A colour, in any form colors lists, into color.
CLI::Option* addColorOption(CLI::App& command, const std::string& name, TColor& color, const std::string& help);

} // namespace orvanta::cli
