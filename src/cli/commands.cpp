#include "cli/commands.h"

#include "imaging/bmp.h"
#include "imaging/color_list.h"
#include "imaging/error.h"
#include "imaging/filters.h"
#include "skin/region_io.h"
#include "skin/skin_file.h"
#include "skin/templates.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace orvanta::cli {
namespace {

namespace fs = std::filesystem;

// A text as a JSON string. Bytes that are no UTF-8 (a file name may hold
// any) become U+FFFD, since JSON text is Unicode.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // The length a well-formed sequence starting with c has, and the
            // least code point it may encode (shorter forms are overlong).
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
            std::uint32_t code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
            bool valid = length != 0 && c < 0xF5 && i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = code << 6 | (next & 0x3Fu);
            }
            constexpr std::uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = valid && code >= Least[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
            if (valid) {
                out.append(text, i, length);
                i += length;
            } else {
                out += "\\ufffd";
                ++i;
            }
        }
    }
    return out + "\"";
}

// Stages a picture's file (in a dry run: checks it and says so), refusing
// to replace a file that exists unless the request allows it.
void stage(const Request& request, const fs::path& path, const TBitmap& picture, FileResult& result)
{
    std::error_code ec;
    if (!request.inPlace && !request.force && fs::exists(fs::symlink_status(path, ec)))
        throw Error("\"" + path.string() + "\" exists; --force replaces it");
    const InPlace inPlace = request.forceInPlace ? InPlace::Allowed : InPlace::Refused;
    try {
        if (request.dryRun) {
            // A folder a real run would make holds nothing to refuse.
            if (fs::exists(path.parent_path(), ec))
                checkSaveTarget(path, inPlace);
            result.text += "would write " + path.lexically_normal().string() + "\n";
        } else {
            result.saves.push_back(stageSave(path, writeBmp(picture), inPlace));
        }
    } catch (const InPlaceRefused& e) {
        throw Error(std::string(e.what()) + "; use --force-in-place to write in place");
    }
}

void makeFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw Error("Cannot create folder \"" + folder.string() + "\". " + ec.message());
}

} // namespace

Job::Job(Request request) : m_request(std::move(request))
{
    const Request& r = m_request;
    switch (r.command) {
    case Command::Export:
        m_pattern.emplace(r.namePattern);
        if (r.parts.size() > 1 && !m_pattern->namesRegions())
            throw Error("--name: \"" + r.namePattern + "\" gives every region the same name; use {region} or {part}");
        break;
    case Command::Import:
        m_picture.LoadFromFile(r.picture);
        checkRegionSize(regionOf(r.parts.front()), m_picture.Width(), m_picture.Height());
        break;
    case Command::Template:
        for (BodyPart part : r.parts)
            m_designs.emplace_back(part, loadTemplate(part, r.templates));
        break;
    case Command::Colors:
        m_namesFiles = r.files.size() > 1 || std::find(r.files.begin(), r.files.end(), "-") != r.files.end();
        break;
    default: break;
    }
}

bool Job::writesFiles() const
{
    return m_request.command == Command::Export || changesSkins(m_request.command);
}

std::size_t Job::savesPerFile() const
{
    if (m_request.dryRun || !writesFiles())
        return 0;
    return m_request.command == Command::Export ? m_request.parts.size() : 1;
}

std::vector<fs::path> Job::outputsOf(const std::string& file) const
{
    const Request& r = m_request;
    std::vector<fs::path> outputs;
    if (r.command == Command::Export) {
        const std::string skin = skinName(file);
        for (BodyPart part : r.parts)
            outputs.push_back(r.folder / m_pattern->name(skin, part));
    } else if (changesSkins(r.command)) {
        if (r.inPlace)
            return {file};
        const fs::path name = fs::path(file).filename();
        if (name.empty() || name == "." || name == "..")
            throw Error("\"" + file + "\" names no file to write into \"" + r.folder.string() + "\"");
        outputs.push_back(r.folder / name);
    }
    return outputs;
}

TBitmap Job::changed(TBitmap skin) const
{
    const Request& r = m_request;
    switch (r.command) {
    case Command::Import: importPicture(skin, r.parts.front(), m_picture); return skin;
    case Command::Template:
        for (const auto& [part, design] : m_designs)
            drawTemplate(skin, part, design);
        return skin;
    case Command::Gray: return GrayScale(skin);
    case Command::Negative: return Negative(skin);
    case Command::Shift: return shiftColors(skin, r.red, r.green, r.blue);
    case Command::Replace: return ReplaceColor(skin, r.oldColor, r.newColor);
    default: return skin;
    }
}

std::string Job::describe(const std::string& file, const TBitmap& skin) const
{
    const std::string format(pixelFormatName(skin.PixelFormat()));
    // The file's own palette: the picture's is padded to the depth's size.
    const auto palette = static_cast<std::size_t>(readBmpInfo(file).paletteEntries);
    const std::size_t colors = CountColors(skin).size();
    if (m_request.json)
        return "{\"file\":" + jsonString(file) + ",\"width\":" + std::to_string(skin.Width()) +
               ",\"height\":" + std::to_string(skin.Height()) + ",\"format\":\"" + format +
               "\",\"palette\":" + std::to_string(palette) + ",\"colors\":" + std::to_string(colors) + "}\n";
    return file + ": " + std::to_string(skin.Width()) + " x " + std::to_string(skin.Height()) + ", " + format + ", " +
           (palette == 0 ? "no palette" : "a palette of " + std::to_string(palette)) + ", " + std::to_string(colors) +
           (colors == 1 ? " colour\n" : " colours\n");
}

std::string Job::listColors(const std::string& file, const TBitmap& skin) const
{
    const ColorList list = colorList(skin, m_request.notation);
    const std::string prefix = m_namesFiles ? file + "\t" : "";
    std::string text;
    text.reserve(list.size() * (prefix.size() + ColorList::MaxLength + 1));
    char entry[ColorList::MaxLength];
    for (std::size_t i = 0; i < list.size(); ++i) {
        text += prefix;
        text.append(entry, list.write(i, entry));
        text += '\n';
    }
    return text;
}

FileResult Job::run(const std::string& file, const std::vector<fs::path>& outputs) const
{
    TBitmap skin = loadSkin(file);
    FileResult result;
    switch (m_request.command) {
    case Command::Check: break;
    case Command::Info: result.text = describe(file, skin); break;
    case Command::Colors: result.text = listColors(file, skin); break;
    case Command::Export: {
        // The output folder exists; the folders a name makes below it are
        // made once for each skin.
        fs::path made = m_request.folder;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (outputs[i].empty())
                continue;
            const fs::path folder = outputs[i].parent_path();
            if (folder != made && !m_request.dryRun)
                makeFolder(folder);
            made = folder;
            stage(m_request, outputs[i], regionPicture(skin, m_request.parts[i]), result);
        }
        break;
    }
    default: stage(m_request, outputs.front(), changed(std::move(skin)), result); break;
    }
    return result;
}

std::string makeBlankSkin(const Request& request)
{
    std::error_code ec;
    if (!request.force && std::filesystem::exists(std::filesystem::symlink_status(request.newFile, ec)))
        throw Error("\"" + request.newFile.string() + "\" exists; --force replaces it");
    if (request.dryRun) {
        checkSaveTarget(request.newFile);
        return "would write " + request.newFile.string() + "\n";
    }
    blankSkin(request.color, request.format).SaveToFile(request.newFile);
    return {};
}

} // namespace orvanta::cli
