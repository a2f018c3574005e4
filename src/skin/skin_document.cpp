/*
 * Holds the skin being edited and turns each command on it into a history step. A change copies
 * the state and the pixels it will touch, alters m_skin, then calls record, which gives the result
 * a new version number. Routes that replace the document call startDocument after that, to file it
 * under its own id with a name and path. modified() compares the version with the one last written
 * to the document's file. A paint stroke draws straight into m_skin and becomes a step only in
 * endPaint, while cancelPaint puts the old pixels back.
 */
#include "skin/skin_document.h"

#include "imaging/error.h"
#include "imaging/filters.h"
#include "imaging/picture_file.h"
#include "imaging/pixel_ops.h"
#include "skin/region_io.h"
#include "skin/skin_file.h"
#include "skin/templates.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvanta {
namespace {

// Of the regions under a point or selected, the first whose size the
// picture fits, else the first (whose size message it then gets).
BodyPart regionFitting(const std::vector<BodyPart>& under, int width, int height)
{
    // The list must not be empty, as front() is the fallback; callers check that first. The
    // fallback is too small for the picture, so the size check that follows refuses it with that
    // region's message.
    const auto fits = std::find_if(under.begin(), under.end(), [&](BodyPart part) {
        return width <= regionOf(part).width && height <= regionOf(part).height;
    });
    return fits == under.end() ? under.front() : *fits;
}

// A file as the editor knows it: by its absolute, normalised path with the
// links in it followed, so that a save under one name of a file is seen by
// the document opened under another (a link to it, or through a linked
// folder).
std::string fileKey(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path key = std::filesystem::absolute(path, ec);
    // Neither failure is thrown: the plain path or the absolute one serves as the key instead.
    // weakly_canonical also accepts a file that does not exist yet, so a name can be keyed before
    // its first save.
    if (ec)
        key = path;
    else if (std::filesystem::path followed = std::filesystem::weakly_canonical(key, ec); !ec)
        key = std::move(followed);
    return key.lexically_normal().string();
}

} // namespace

std::string statusText(const SkinDocument& document)
{
    return "Name: " + document.DisplayName;
}

// Lists the readout from longest to shortest, so that a caller can pick one that suits its space.
// Over the Face at 12, 5 on pure red it gives "Face  12, 5  #FF0000", "12, 5  #FF0000" and
// "#FF0000". Where there is no colour to read, only the position is left, with the regions in
// front if there are some.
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
        // A hash sign, six hex digits and the closing null fill the eight characters exactly.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        forms = {position + "  " + colour, colour};
    }
    if (!regions.empty())
        forms.insert(forms.begin(), regions + "  " + forms.front());
    return forms;
}

SkinEditor::SkinEditor(Prompts& prompts, std::filesystem::path templatesDir, std::size_t historyBytes)
    : m_prompts(prompts), m_templatesDir(std::move(templatesDir)), m_history(historyBytes)
{
}

// Call it after m_skin has changed, with the patch and the state taken before. A change that left
// the pixels as they were adds no step and keeps the version, so it does not make the document
// count as modified. A new document is recorded even if its picture equals the old one, because
// its identity differs.
void SkinEditor::record(std::string name, SkinPatch before, const DocumentState& stateBefore, bool startsDocument)
{
    if (!startsDocument && before.matches(m_skin))
        return;
    m_state.version = ++m_lastVersion;
    m_history.record(std::move(name), std::move(before), stateBefore);
}

// Must follow record, since it files the version that record has just handed out. With clean set,
// that version counts as having nothing to lose; otherwise 0 is stored in its place. The selection
// is dropped along with the old document.
void SkinEditor::startDocument(const std::string& ownFile, bool clean)
{
    select({});
    m_state.documentId = ++m_lastDocument;
    m_files[m_state.documentId] = {ownFile, m_state.document.DisplayName, clean ? m_state.version : 0};
    if (!ownFile.empty())
        m_fileVersions[fileKey(ownFile)] = m_state.version;
}

// The name and path belong to the document, not to a step. If a skin is saved as b.bmp and an
// earlier step is then undone, the restored state may still carry the old name, so the current one
// is copied over it from m_files.
void SkinEditor::showDocumentFile()
{
    const auto file = m_files.find(m_state.documentId);
    if (file == m_files.end())
        return;
    m_state.document.DisplayName = file->second.name;
    if (!file->second.path.empty())
        m_state.document.CurrentPath = file->second.path;
}

// Called once an export has been written. The file may now hold something other than the version
// noted for it, so a document that has it as its own file counts as modified. The new stamp keeps
// this program's own write from looking like a change made elsewhere.
void SkinEditor::forgetFileVersion(const std::string& path)
{
    const std::string key = fileKey(path);
    m_fileVersions.erase(key);
    m_fileStamps[key] = fileStamp(path); // written by this program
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
    // If document A saves version 5 to a file and document B then saves version 9 to it, the file
    // is noted as holding 9 and A is modified again. A file with no noted version counts as not
    // holding the picture.
    return held == m_fileVersions.end() || held->second != m_state.version;
}

bool SkinEditor::mayDiscard()
{
    // The other work is asked about first; a refusal there ends the route before the skin's own
    // question comes up.
    if (m_otherWork && !m_otherWork())
        return false;
    return unlessStopped([this] {
        if (!modified())
            return true;
        // Save goes on only if saveSkin succeeds, so cancelling its file dialog also keeps the
        // document. An answer other than the first two counts as Cancel.
        switch (m_prompts.ask("Save changes to " + m_state.document.DisplayName + "?", {"Save", "Discard", "Cancel"})) {
        case 0: return saveSkin();
        case 1: return true;
        default: return false;
        }
    });
}

bool SkinEditor::unlessStopped(const std::function<bool()>& step)
{
    // A Discard of the other work was an answer for this route only: an
    // Undo to another document later must find that work kept.
    try {
        // A step that returns false and one that throws both end in m_otherWorkKept, and the
        // exception is passed on. The call for false stands outside the try, so an exception from
        // it does not cause a second call.
        if (step())
            return true;
    } catch (...) {
        if (m_otherWorkKept)
            m_otherWorkKept();
        throw;
    }
    if (m_otherWorkKept)
        m_otherWorkKept();
    return false;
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
    m_skin = blankSkin(RGB(0, 0, 0), PixelFormat::Bit24);
    m_state.document.SkinLoaded = true;
    record("New Skin", std::move(patch), before, true);
    startDocument({}, true); // nothing on it to lose yet
}

bool SkinEditor::openSkin()
{
    return mayDiscard() &&
           unlessStopped([this] { return m_prompts.execute(openSkinDialog) && open(openSkinDialog.fileName); });
}

bool SkinEditor::openSkinFile(const std::string& path)
{
    return mayDiscard() && unlessStopped([&] { return open(path); });
}

bool SkinEditor::open(const std::string& path)
{
    // Taken before the file is read: a change while it is read is then
    // seen as one made since.
    const std::optional<FileStamp> stamp = fileStamp(path);
    // Loaded into a local first: if reading fails, the exception leaves the current skin, its
    // state and the history as they were.
    TBitmap probe = loadSkin(path);
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_state.document.CurrentPath = path;
    m_state.document.DisplayName = std::filesystem::path(path).filename().string();
    m_skin = std::move(probe);
    m_state.document.SkinLoaded = true;
    record("Open Skin", std::move(patch), before, true);
    startDocument(path, false);
    m_fileStamps[fileKey(path)] = stamp;
    return true;
}

bool SkinEditor::saveSkin()
{
    if (!m_state.document.SkinLoaded)
        return false;
    // A reference into m_files, so the path and name set below are what showDocumentFile and
    // modified() read from then on.
    DocumentFile& file = m_files[m_state.documentId];
    saveSkinDialog.fileName = file.path.empty() ? file.name : file.path;
    const auto ownFileChanged = [&] {
        const auto known = m_fileStamps.find(fileKey(file.path));
        return known == m_fileStamps.end() || known->second != fileStamp(file.path);
    };
    if (!chooseFileToSave(m_prompts, saveSkinDialog, file.path, ownFileChanged))
        return false;
    const std::string& chosen = saveSkinDialog.fileName;
    // The bookkeeping comes after the write, so a failed save leaves the document with its old
    // path and still modified. Saving makes no new version: the current one is noted as being in
    // the file, and a later edit gets a higher number that no longer matches.
    m_skin.SaveToFile(chosen);
    m_fileVersions[fileKey(chosen)] = m_state.version;
    m_fileStamps[fileKey(chosen)] = fileStamp(chosen);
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
    importRegionPicture(part, loadRegionPicture(importDialog.fileName, part));
    return true;
}

void SkinEditor::importInto(BodyPart part, const Picture& picture, const std::string& verb)
{
    if (!m_state.document.SkinLoaded)
        throw Error("Make or open a skin before importing a picture into it.");
    changeRegion(part, picture.picture.Width(), picture.picture.Height(), verb + std::string(regionOf(part).caption),
                 [&] { importPicture(m_skin, part, picture); });
}

TBitmap SkinEditor::copyPicture() const
{
    // A stroke under way is no part of the skin until its release: a line
    // or a rectangle shown now may not be the one it ends with.
    const TBitmap& skin = m_paint ? m_paint->before : m_skin;
    // One rectangle around all selected regions, so pixels lying between them are copied too:
    // regions spanning columns 0 to 10 and 20 to 30 give a picture 30 wide.
    PixelRect area;
    for (const PixelRect& r : m_selection.rects())
        area.add(r);
    if (area.empty())
        return skin;
    return CropBitmap(skin, area.left, area.top, area.width(), area.height(), skin.PixelFormat());
}

void SkinEditor::pasteInto(BodyPart part, const Picture& picture)
{
    importInto(part, picture, "Paste into ");
}

void SkinEditor::paste(const Picture& picture, std::optional<Pixel> pointer)
{
    // No target means a picture of the full skin size, which is drawn over the whole skin from its
    // top-left pixel. It goes onto a copy, so setSkin can still take its patch from the old
    // picture.
    if (const std::optional<BodyPart> part = pasteTarget(picture.picture.Width(), picture.picture.Height(), pointer)) {
        pasteInto(*part, picture);
        return;
    }
    TBitmap pasted = m_skin;
    drawPicture(picture, pasted, 0, 0);
    setSkin(pasted, "Paste");
}

// Picks the target without changing anything. A full-size picture has none, a selection goes
// before the pointer, and with neither the paste is refused. A returned part has passed the size
// check.
std::optional<BodyPart> SkinEditor::pasteTarget(int width, int height, std::optional<Pixel> pointer) const
{
    if (!m_state.document.SkinLoaded)
        throw Error("Make or open a skin before pasting a picture into it.");
    if (width == SkinSize && height == SkinSize)
        return std::nullopt;
    BodyPart part;
    if (!m_selection.empty()) {
        part = regionFitting(m_selection.parts(), width, height);
    } else {
        const std::vector<BodyPart> under = pointer ? regionsAt(pointer->x, pointer->y) : std::vector<BodyPart>();
        if (under.empty())
            throw Error("Select a region, or point at one, to paste the picture into it.");
        part = regionFitting(under, width, height);
    }
    checkRegionSize(regionOf(part), width, height);
    return part;
}

// Width and height are those of the picture, not of the region, and the patch covers just that
// rectangle at the region's top-left. The draw function must therefore stay inside it, or undo
// would miss pixels. If it throws, record is not reached and no step is left.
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
    const std::vector<BodyPart> under = regionsAt(x, y);
    const auto isSkin = [](int width, int height) { return width == SkinSize && height == SkinSize; };
    const auto refuseOffRegion = [&] {
        if (under.empty())
            throw Error("Drop the picture on a region of the skin to import it there.");
    };
    // A picture that is no skin and fits no region under the pointer is
    // refused from its header, with the message its whole decode would end in.
    const Picture dropped = loadPicture(paths.front(), [&](int width, int height) {
        // A picture of the skin's size passes wherever it is dropped, since it is to be opened and
        // not imported into a region.
        if (isSkin(width, height))
            return;
        refuseOffRegion();
        checkRegionSize(regionOf(regionFitting(under, width, height)), width, height);
    });
    const TBitmap& picture = dropped.picture;
    if (isSkin(picture.Width(), picture.Height())) {
        if (isPngFile(paths.front()))
            throw Error("A skin is a BMP file: save this picture as a BMP to open it as a skin.");
        openSkinFile(paths.front());
        return;
    }
    refuseOffRegion();
    importRegionPicture(regionFitting(under, picture.Width(), picture.Height()), dropped);
}

void SkinEditor::exportRegion(BodyPart part)
{
    if (!m_state.document.SkinLoaded)
        return;
    exportDialog.title = regionOf(part).saveTitle;
    ClearFileName clear(exportDialog);
    if (!chooseFileToSave(m_prompts, exportDialog, {}) || exportDialog.fileName.empty())
        return;
    savePicture(regionPicture(m_skin, part), exportDialog.fileName,
                pictureTypeOf(exportDialog.fileName, exportDialog.pngChosen ? PictureType::Png : PictureType::Bmp));
    // Must come after savePicture, as it takes the stamp of the file just written.
    forgetFileVersion(exportDialog.fileName);
}

void SkinEditor::exportSkinAsPng()
{
    if (!m_state.document.SkinLoaded)
        return;
    // Suggests the document's name with its ending replaced: "Untitled.bmp" becomes
    // "Untitled.png".
    exportSkinDialog.fileName = std::filesystem::path(m_state.document.DisplayName).replace_extension(".png").string();
    ClearFileName clear(exportSkinDialog);
    if (!chooseFileToSave(m_prompts, exportSkinDialog, {}) || exportSkinDialog.fileName.empty())
        return;
    savePicture(m_skin, exportSkinDialog.fileName, PictureType::Png);
    forgetFileVersion(exportSkinDialog.fileName);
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

void SkinEditor::select(const RegionSelection& selection)
{
    m_selection = selection;
    m_picker.forget();
}

void SkinEditor::clickRegion(Pixel at, bool toggle)
{
    m_picker.click(m_selection, at, toggle);
}

void SkinEditor::applyEffect(std::string stepName, const PictureEffect& effect)
{
    if (!m_state.document.SkinLoaded)
        return;
    if (m_selection.empty()) {
        setSkin(effect(m_skin), std::move(stepName));
        return;
    }
    const DocumentState before = m_state;
    // Only the selected rectangles go into the patch, the same ones applyInside changes. With
    // nothing selected, setSkin above records the whole skin instead.
    SkinPatch patch = SkinPatch::areas(m_skin, m_selection.rects());
    m_skin = applyInside(m_skin, m_selection, effect);
    record(std::move(stepName), std::move(patch), before);
}

void SkinEditor::grayScale()
{
    applyEffect("Gray Scale", [](const TBitmap& picture) { return orvanta::GrayScale(picture); });
}

void SkinEditor::negative()
{
    applyEffect("Negative", [](const TBitmap& picture) { return orvanta::Negative(picture); });
}

void SkinEditor::hueSaturation(const HslChange& change)
{
    applyEffect("Hue/Saturation", [change](const TBitmap& picture) { return HueSaturation(picture, change); });
}

// Starts a stroke and returns the area to redraw. It does nothing without a skin or while another
// stroke is under way, so each stroke has to be ended or cancelled before the next.
PixelRect SkinEditor::beginPaint(PaintTool tool, Pixel at, const PaintStyle& style)
{
    if (!m_state.document.SkinLoaded || m_paint)
        return {};
    // Set up before any drawing: it keeps the skin and state as they were for endPaint and
    // cancelPaint, and showShape reads its start and style from it.
    m_paint = PaintStroke{tool, style, at, at, m_skin, m_state, {}, {}};
    const PaintArea area(at, style.keepInside, style.mirror);
    PixelRect changed;
    switch (tool) {
    case PaintTool::Pencil: {
        Stroke stroke(m_skin, area, style.color, style.brushSize);
        stroke.paintBrush(at);
        m_paintedNearest = stroke.nearestOnly();
        changed = stroke.changed();
        break;
    }
    case PaintTool::Line:
    case PaintTool::Rectangle: changed = showShape(at); break;
    case PaintTool::Fill: {
        // Every pixel of the colour: inside the selected regions while some
        // are.
        const bool inSelection = style.filled && !m_selection.empty();
        Stroke stroke(m_skin, inSelection ? PaintArea(m_selection.parts(), style.mirror) : area, style.color);
        stroke.fill(at, style.filled);
        m_paintedNearest = stroke.nearestOnly();
        changed = stroke.changed();
        m_paint->changed = changed;
        // A fill is complete with the press, so the stroke ends here. endPaint resets m_paint,
        // which is why the area is stored in it beforehand and returned from the local copy.
        endPaint();
        return changed;
    }
    }
    m_paint->changed.add(changed);
    return changed;
}

PixelRect SkinEditor::showShape(Pixel to)
{
    PaintStroke& paint = *m_paint;
    // The shape shown before goes first, its pixels as they were; the
    // palette keeps the stroke's colour.
    PixelRect changed = paint.shape;
    // Copies only the bytes of the old shape's columns in each row. At three bytes a pixel, a
    // shape from column 10 to 14 starts at byte 30 and takes 12.
    for (int y = paint.shape.top; y < paint.shape.bottom; ++y)
        std::copy_n(paint.before.scanLine(y) + static_cast<std::size_t>(paint.shape.left) * m_skin.bytesPerPixel(),
                    static_cast<std::size_t>(paint.shape.width()) * m_skin.bytesPerPixel(),
                    m_skin.scanLine(y) + static_cast<std::size_t>(paint.shape.left) * m_skin.bytesPerPixel());
    Stroke stroke(m_skin, PaintArea(paint.start, paint.style.keepInside, paint.style.mirror), paint.style.color);
    if (paint.tool == PaintTool::Line)
        stroke.paintLine(paint.start, to);
    else
        stroke.paintRectangle(paint.start, to, paint.style.filled);
    m_paintedNearest = stroke.nearestOnly();
    paint.shape = stroke.changed();
    // Both the erased shape and the new one are returned, as a redraw of the new one alone would
    // leave the old on screen.
    changed.add(paint.shape);
    return changed;
}

PixelRect SkinEditor::paintTo(Pixel at)
{
    // After liftPencil there is no last pixel, so this comparison fails and even the same pixel is
    // painted again.
    if (!m_paint || at == m_paint->last)
        return {};
    PixelRect changed;
    if (m_paint->tool == PaintTool::Pencil) {
        const PaintStyle& style = m_paint->style;
        Stroke stroke(m_skin, PaintArea(m_paint->start, style.keepInside, style.mirror), style.color, style.brushSize);
        // Joins the last pixel to this one, so quick pointer moves leave no gaps. After liftPencil
        // the line starts and ends at the current pixel, which keeps the two parts of the stroke
        // apart.
        stroke.paintLine(m_paint->last.value_or(at), at);
        changed = stroke.changed();
    } else {
        changed = showShape(at);
    }
    m_paint->last = at;
    m_paint->changed.add(changed);
    return changed;
}

void SkinEditor::liftPencil()
{
    if (m_paint)
        m_paint->last.reset();
}

void SkinEditor::endPaint()
{
    if (!m_paint)
        return;
    // Moved out first, so no stroke is under way any more whichever way the method returns.
    PaintStroke paint = std::move(*m_paint);
    m_paint.reset();
    // Indexed by the tool's value, so the order must follow PaintTool.
    static constexpr const char* Names[] = {"Pencil", "Line", "Rectangle", "Fill"};
    const PixelRect& r = paint.changed;
    // A stroke that changed no pixel leaves no step, and no palette entry
    // taken for a colour it never left.
    bool differs = false;
    // Rows are compared as colours, and only within the area the stroke touched. An empty area
    // skips the loop, and the old skin is put back.
    std::vector<TColor> now(static_cast<std::size_t>(std::max(r.width(), 0))), then(now.size());
    for (int y = r.top; y < r.bottom && !differs; ++y) {
        m_skin.readRow(y, r.left, r.width(), now.data());
        paint.before.readRow(y, r.left, r.width(), then.data());
        differs = now != then;
    }
    if (!differs) {
        m_skin = std::move(paint.before);
        return;
    }
    record(Names[static_cast<int>(paint.tool)], SkinPatch::area(paint.before, r.left, r.top, r.width(), r.height()),
           paint.stateBefore);
}

PixelRect SkinEditor::cancelPaint()
{
    if (!m_paint)
        return {};
    // Read before the reset, as the caller still needs the area to redraw.
    const PixelRect changed = m_paint->changed;
    m_skin = std::move(m_paint->before);
    m_paint.reset();
    return changed;
}

void SkinEditor::restore(TBitmap skin)
{
    const DocumentState before = m_state;
    SkinPatch patch = SkinPatch::whole(m_skin);
    m_state.document.DisplayName = "Untitled.bmp";
    m_state.document.SkinLoaded = true;
    m_skin = std::move(skin);
    record("Restore", std::move(patch), before, true);
    // Not clean, unlike a new skin: the restored picture is in no file yet, so it counts as work
    // to be saved.
    startDocument({}, false);
}

void SkinEditor::undo()
{
    m_history.undo(m_skin, m_state);
    // The step may lead back to another document, or to a state from before a save, so the name
    // and path are brought up to date afterwards.
    showDocumentFile();
}

void SkinEditor::redo()
{
    m_history.redo(m_skin, m_state);
    showDocumentFile();
}

} // namespace orvanta
