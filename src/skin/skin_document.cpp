#include "skin/skin_document.h"

#include "imaging/bmp.h"
#include "imaging/error.h"
#include "imaging/filters.h"
#include "skin/region_io.h"
#include "skin/templates.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvanta {
namespace {

// A file as the editor knows it: by its absolute, normalised path.
std::string fileKey(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

} // namespace

std::string statusText(const SkinDocument& document)
{
    return "Name: " + document.DisplayName;
}

TBitmap BlankSkin(TColor color, PixelFormat format)
{
    TBitmap skin(SkinSize, SkinSize, format);
    for (int x = 0; x < SkinSize; ++x)
        for (int y = 0; y < SkinSize; ++y)
            skin.SetPixels(x, y, color);
    return skin;
}

std::vector<std::string> pointerReadouts(const TBitmap& skin, int x, int y)
{
    std::string regions;
    for (BodyPart part : regionsAt(x, y))
        regions += (regions.empty() ? "" : ", ") + std::string(regionOf(part).caption);
    const std::string position = std::to_string(x) + ", " + std::to_string(y);
    std::vector<std::string> forms;
    const TColor c = skin.Pixels(x, y);
    if (c == InvalidColor)
        forms = {position};
    else {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        forms = {position + "  " + colour, colour};
    }
    if (!regions.empty())
        forms.insert(forms.begin(), regions + "  " + forms.front());
    return forms;
}

void checkSkinSize(int width, int height)
{
    // A picture too small on one side and too big on the other is reported
    // as too small.
    if (width < SkinSize && height < SkinSize)
        throw Error("Image is too small. Image must be 256 x 256.");
    if (width < SkinSize)
        throw Error("Width is too small. Width must be 256.");
    if (height < SkinSize)
        throw Error("Height is too small. Height must be 256.");
    if (width > SkinSize && height > SkinSize)
        throw Error("Image is too big. Image must be 256 x 256.");
    if (width > SkinSize)
        throw Error("Width is too big. Width must be 256.");
    if (height > SkinSize)
        throw Error("Height is too big. Height must be 256.");
}

TBitmap loadSkin(const std::filesystem::path& path)
{
    const BmpInfo declared = readBmpInfo(path);
    checkSkinSize(declared.width, declared.height);
    TBitmap skin;
    skin.LoadFromFile(path);
    // Again: the file may have changed since its header was read.
    checkSkinSize(skin.Width(), skin.Height());
    return skin;
}

SkinEditor::SkinEditor(Prompts& prompts, std::filesystem::path templatesDir, std::size_t historyBytes)
    : m_prompts(prompts), m_templatesDir(std::move(templatesDir)), m_history(historyBytes)
{
}

void SkinEditor::record(std::string name, SkinPatch before, const DocumentState& stateBefore, bool startsDocument)
{
    if (!startsDocument && before.matches(m_skin))
        return;
    m_state.version = ++m_lastVersion;
    m_history.record(std::move(name), std::move(before), stateBefore);
}

void SkinEditor::startDocument(const std::string& ownFile, bool clean)
{
    m_state.documentId = ++m_lastDocument;
    m_files[m_state.documentId] = {ownFile, m_state.document.DisplayName, clean ? m_state.version : 0};
    if (!ownFile.empty())
        m_fileVersions[fileKey(ownFile)] = m_state.version;
}

void SkinEditor::showDocumentFile()
{
    const auto file = m_files.find(m_state.documentId);
    if (file == m_files.end())
        return;
    m_state.document.DisplayName = file->second.name;
    if (!file->second.path.empty())
        m_state.document.CurrentPath = file->second.path;
}

bool SkinEditor::modified() const
{
    // The empty start has nothing to lose.
    const auto file = m_files.find(m_state.documentId);
    if (file == m_files.end())
        return false;
    if (file->second.path.empty())
        return m_state.version != file->second.cleanVersion;
    // A file another document was saved to since holds that one's picture.
    const auto held = m_fileVersions.find(fileKey(file->second.path));
    return held == m_fileVersions.end() || held->second != m_state.version;
}

bool SkinEditor::mayDiscard()
{
    if (!modified())
        return true;
    switch (m_prompts.ask("Save changes to " + m_state.document.DisplayName + "?", {"Save", "Discard", "Cancel"})) {
    case 0: return saveSkin();
    case 1: return true;
    default: return false;
    }
}

void SkinEditor::setSkin(const TBitmap& picture, std::string stepName)
{
    if (!m_state.document.SkinLoaded)
        return;
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_skin = picture;
    record(std::move(stepName), std::move(patch), before);
}

void SkinEditor::newSkin()
{
    if (!mayDiscard())
        return;
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_state.document.DisplayName = "Untitled.bmp";
    m_skin = BlankSkin(RGB(0, 0, 0), PixelFormat::Bit24);
    m_state.document.SkinLoaded = true;
    record("New Skin", std::move(patch), before, true);
    startDocument({}, true); // nothing on it to lose yet
}

bool SkinEditor::openSkin()
{
    if (!mayDiscard() || !m_prompts.execute(openSkinDialog))
        return false;
    return open(openSkinDialog.fileName);
}

bool SkinEditor::openSkinFile(const std::string& path)
{
    return mayDiscard() && open(path);
}

bool SkinEditor::open(const std::string& path)
{
    TBitmap probe = loadSkin(path);
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_state.document.CurrentPath = path;
    m_state.document.DisplayName = std::filesystem::path(path).filename().string();
    m_skin = std::move(probe);
    m_state.document.SkinLoaded = true;
    record("Open Skin", std::move(patch), before, true);
    startDocument(path, false);
    return true;
}

bool SkinEditor::saveSkin()
{
    if (!m_state.document.SkinLoaded)
        return false;
    DocumentFile& file = m_files[m_state.documentId];
    saveSkinDialog.fileName = file.path.empty() ? file.name : file.path;
    if (!chooseFileToSave(m_prompts, saveSkinDialog, file.path))
        return false;
    const std::string& chosen = saveSkinDialog.fileName;
    m_skin.SaveToFile(chosen);
    m_fileVersions[fileKey(chosen)] = m_state.version;
    file.path = chosen;
    file.name = std::filesystem::path(chosen).filename().string();
    showDocumentFile();
    return true;
}

bool SkinEditor::importRegion(BodyPart part)
{
    if (!m_state.document.SkinLoaded)
        return false;
    importDialog.title = regionOf(part).openTitle;
    if (!m_prompts.execute(importDialog) || importDialog.fileName.empty())
        return false;
    ClearFileName clear(importDialog);
    // The file is read once: the picture that passed the size check is the
    // one drawn, even if the file changes meanwhile.
    TBitmap picture;
    picture.LoadFromFile(importDialog.fileName);
    importRegionPicture(part, picture);
    return true;
}

void SkinEditor::importRegionPicture(BodyPart part, const TBitmap& picture)
{
    if (!m_state.document.SkinLoaded)
        throw Error("Make or open a skin before importing a picture into it.");
    changeRegion(part, picture.Width(), picture.Height(), "Import " + std::string(regionOf(part).caption),
                 [&] { importPicture(m_skin, part, picture); });
}

void SkinEditor::changeRegion(BodyPart part, int width, int height, std::string step, const std::function<void()>& draw)
{
    const BodyPartRegion& region = regionOf(part);
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::area(m_skin, region.left, region.top, width, height);
    draw();
    record(std::move(step), std::move(patch), before);
}

void SkinEditor::dropFiles(const std::vector<std::string>& paths, int x, int y)
{
    if (paths.size() != 1)
        throw Error("Drop one picture at a time.");
    TBitmap picture;
    picture.LoadFromFile(paths.front());
    if (picture.Width() == SkinSize && picture.Height() == SkinSize) {
        openSkinFile(paths.front());
        return;
    }
    const std::vector<BodyPart> under = regionsAt(x, y);
    if (under.empty())
        throw Error("Drop the picture on a region of the skin to import it there.");
    const auto fits = std::find_if(under.begin(), under.end(), [&](BodyPart part) {
        return picture.Width() <= regionOf(part).width && picture.Height() <= regionOf(part).height;
    });
    importRegionPicture(fits == under.end() ? under.front() : *fits, picture);
}

void SkinEditor::exportRegion(BodyPart part)
{
    if (!m_state.document.SkinLoaded)
        return;
    exportDialog.title = regionOf(part).saveTitle;
    ClearFileName clear(exportDialog);
    if (!chooseFileToSave(m_prompts, exportDialog, {}) || exportDialog.fileName.empty())
        return;
    regionPicture(m_skin, part).SaveToFile(exportDialog.fileName);
}

void SkinEditor::pasteTemplate(BodyPart part)
{
    if (!m_state.document.SkinLoaded)
        return;
    const TBitmap design = loadTemplate(part, m_templatesDir);
    changeRegion(part, design.Width(), design.Height(),
                 "Paste " + std::string(TemplateName) + " into " + std::string(regionOf(part).caption),
                 [&] { drawTemplate(m_skin, part, design); });
}

void SkinEditor::grayScale()
{
    setSkin(orvanta::GrayScale(m_skin), "Gray Scale");
}

void SkinEditor::negative()
{
    setSkin(orvanta::Negative(m_skin), "Negative");
}

void SkinEditor::restore(TBitmap skin)
{
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_state.document.DisplayName = "Untitled.bmp";
    m_state.document.SkinLoaded = true;
    m_skin = std::move(skin);
    record("Restore", std::move(patch), before, true);
    startDocument({}, false);
}

void SkinEditor::undo()
{
    m_history.undo(m_skin, m_state);
    showDocumentFile();
}

void SkinEditor::redo()
{
    m_history.redo(m_skin, m_state);
    showDocumentFile();
}

} // namespace orvanta
