// Where a command's results go: names that stay inside the folder the user
// gave, whatever the skins are called.
#pragma once

#include "skin/layout.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta::cli {

// A skin's name in its outputs: its file name without the extension
// ("steve" for skins/steve.bmp).
std::string skinName(const std::filesystem::path& file);

// A name or message as a terminal shows it safely: as it is, unless it holds
// control characters (a newline, an escape, a C1 control such as CSI, in
// UTF-8 or as a byte of no UTF-8 character), which would break the line or
// work on the terminal; then with C escapes ("\n", "\033", "\302\233",
// "\\"). Bytes that are no UTF-8 otherwise stay as they are.
std::string shownName(std::string_view text);

// The length of the well-formed UTF-8 character at text[at] (1 for ASCII),
// or 0 where the byte starts none: a stray continuation byte, an overlong or
// cut short form, a surrogate, or beyond U+10FFFF.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

// The export's file names under the output folder: a pattern of text and the
// fields {skin}, {region} (the caption, "Left Fore Arm") and {part} (the
// key, "left-fore-arm"), in which "/" makes folders.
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
