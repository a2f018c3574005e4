#include "cli/output_names.h"

#include "imaging/error.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace orvanta::cli {
namespace {

struct Fields {
    std::string_view skin;
    std::string_view region;
    std::string_view part;
};

// The pattern with its fields filled in; Error for a field it does not know.
std::string expand(std::string_view pattern, const Fields& fields)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '{') {
            out.push_back(pattern[i++]);
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos)
            throw Error("--name: a \"{\" without its \"}\" in \"" + std::string(pattern) + "\"");
        const std::string_view field = pattern.substr(i + 1, close - i - 1);
        if (field == "skin")
            out += fields.skin;
        else if (field == "region")
            out += fields.region;
        else if (field == "part")
            out += fields.part;
        else
            throw Error("--name: no field {" + std::string(field) + "}; there are {skin}, {region} and {part}");
        i = close + 1;
    }
    return out;
}

// Error unless every folder and file name of the relative path is a real
// name, so that it cannot lead out of the output folder.
void checkInside(const std::string& path, const std::string& what)
{
    if (path.starts_with('/'))
        throw Error(what + " \"" + path + "\" starts at the root; it must stay inside the output folder");
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string step = path.substr(start, slash == std::string::npos ? slash : slash - start);
        if (step.empty() || step == "." || step == "..")
            throw Error(what + " \"" + path + "\" has a folder or file name \"" + step +
                        "\"; it must stay inside the output folder");
        if (slash == std::string::npos)
            return;
        start = slash + 1;
    }
}

} // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return 1;
    // The length a well-formed sequence starting with c has, and the least
    // code point it may encode (shorter forms are overlong).
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0 || c >= 0xF5 || at + length > text.size())
        return 0;
    std::uint32_t code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= Least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) ? length : 0;
}

std::string shownName(std::string_view text)
{
    // C0, DEL, and C1: U+0080 to U+009F in UTF-8 (C2 80 to C2 9F), or a byte
    // 0x80 to 0x9F that belongs to no UTF-8 character, which a terminal
    // that is not set to UTF-8 takes as C1. (CSI, 0x9B, starts the same
    // sequences as ESC [.)
    const auto c1 = [](unsigned char c) { return c >= 0x80 && c <= 0x9F; };
    std::vector<bool> control(text.size());
    bool any = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) {
            control[i] = c1(c);
            ++i;
        } else {
            const bool escaped = c < 0x20 || c == 0x7F || (length == 2 && c == 0xC2 && c1(text[i + 1]));
            for (std::size_t k = 0; k < length; ++k)
                control[i + k] = escaped;
            i += length;
        }
        any = any || control[i - 1];
    }
    if (!any)
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (control[i]) {
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                out += octal;
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string skinName(const std::filesystem::path& file)
{
    return file.stem().string();
}

NamePattern::NamePattern(std::string pattern) : m_pattern(std::move(pattern))
{
    // A sample name shows every fault the pattern itself can have.
    checkInside(expand(m_pattern, {"skin", "Face", "face"}), "--name");
}

bool NamePattern::namesRegions() const
{
    return expand(m_pattern, {"", "Face", "face"}) != expand(m_pattern, {"", "Shirt", "shirt"});
}

std::filesystem::path NamePattern::name(std::string_view skin, BodyPart part) const
{
    const std::string key = bodyPartKey(part);
    const std::string name = expand(m_pattern, {skin, regionOf(part).caption, key});
    checkInside(name, "The output name");
    return name;
}

} // namespace orvanta::cli
