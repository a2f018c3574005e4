// Where a command's results go: names that stay inside the folder the user
// gave, whatever the skins are called.
#pragma once

#include "skin/layout.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta::cli {

// A skin's name in its outputs: its file name without the extension
// ("steve" for skins/steve.bmp).
std::string skinName(const std::filesystem::path& file);

// The export's file names under the output folder: a pattern of text and the
// fields {skin}, {region} (the caption, "Left Fore Arm") and {part} (the
// key, "left-fore-arm"), in which "/" makes folders.
// A name or message as a terminal shows it safely: as it is, unless it holds
// control characters (a newline, an escape), which would break the line or
// work on the terminal; then with C escapes ("\n", "\033", "\\").
std::string shownName(std::string_view text);

class NamePattern {
public:
    // Refuses, with Error, a field it does not know, an unclosed "{", a name
    // that starts at the root, and a folder or file name that is empty, "."
    // or "..": a name must stay inside the output folder.
    explicit NamePattern(std::string pattern);

    // Whether the name differs from region to region.
    bool namesRegions() const;

    // The name for one skin and region, relative to the output folder.
    // Refuses, with Error, a skin name that would make a folder or file name
    // "." or ".." (a skin called "...bmp").
    std::filesystem::path name(std::string_view skin, BodyPart part) const;

private:
    std::string m_pattern;
};

} // namespace orvanta::cli
