// What the command line asks for, and how it is read.
#pragma once

#include "imaging/color.h"
#include "imaging/color_list.h"
#include "imaging/pixel_format.h"
#include "skin/layout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace orvanta::cli {

enum class Command : std::uint8_t {
    Check,
    Info,
    Export,
    Import,
    Template,
    Gray,
    Negative,
    Shift,
    Replace,
    Colors,
    New
};

// Whether the command writes a file for each skin it reads.
constexpr bool changesSkins(Command c)
{
    return c == Command::Import || c == Command::Template || c == Command::Gray || c == Command::Negative ||
           c == Command::Shift || c == Command::Replace;
}

struct Request {
    Command command = Command::Check;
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

    std::vector<BodyPart> parts;                       // --region; "all" gives every part in BodyPart order
    std::string namePattern = "{skin}/{region}.bmp";   // export --name
    std::filesystem::path picture;                     // import
    std::filesystem::path templates;                   // template --templates
    int red = 0, green = 0, blue = 0;                  // shift
    TColor oldColor = 0, newColor = 0;                 // replace
    ColorNotation notation = ColorNotation::HexPrefix; // colors
    bool json = false;                                 // info

    std::filesystem::path newFile; // new -o
    TColor color = 0;              // new --color
    PixelFormat format = PixelFormat::Bit24;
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

} // namespace orvanta::cli
