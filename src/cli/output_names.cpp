#include "cli/output_names.h"

#include "imaging/error.h"

#include <algorithm>
#include <cstdio>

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

std::string shownName(std::string_view text)
{
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    if (std::none_of(text.begin(), text.end(), control))
        return std::string(text);
    std::string out;
    for (const char c : text) {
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
            if (control(static_cast<unsigned char>(c))) {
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
