#include "skin/workshop.h"

#include "imaging/error.h"
#include "imaging/picture_file.h"
#include "imaging/pixel_ops.h"
#include "skin/layout.h"
#include "skin/skin_document.h"

#include <cstdio>
#include <utility>

namespace orvanta {
namespace {

constexpr int MaxOverlaySide = 256;

std::string hex8(TColor value)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
    return digits;
}

} // namespace

InspectorTexts inspect(const TBitmap& picture, int x, int y)
{
    const TColor p = PixelAt(picture, {x, y});
    const std::string digits = hex8(p);
    // The same 32 bits are shown in hex and as a signed number: 0xFFFFFFFF, read outside the
    // picture, gives "Number: -1".
    return {"Workshop [" + std::to_string(x) + " - " + std::to_string(y) + "]",
            p,
            "HeX: 0x" + digits,
            "Number: " + std::to_string(static_cast<std::int32_t>(p)),
            "RGB: " + std::to_string(GetRValue(p)) + "," + std::to_string(GetGValue(p)) + "," +
                std::to_string(GetBValue(p)),
            "HeX: $" + digits};
}

void checkOverlaySize(int width, int height)
{
    refuseSides(
        width > MaxOverlaySide, height > MaxOverlaySide, "The image is too big. Image must be maximum 256 x 256.",
        "Images width is too big. Width must be maximum 256.", "Images height is too big. Height must be maximum 256.");
}

std::optional<ColorList> enumerateColors(const TBitmap& picture, int notation, int style)
{
    ColorNotation chosen{};
    switch (notation) {
    case 0:
        if (style != 0 && style != 1)
            return std::nullopt;
        chosen = style == 0 ? ColorNotation::HexPrefix : ColorNotation::HexDollar;
        break;
    case 1: chosen = ColorNotation::Number; break;
    case 2: chosen = ColorNotation::Html; break;
    case 3: chosen = ColorNotation::Rgb; break;
    case 4: chosen = ColorNotation::Counted; break;
    default: return std::nullopt;
    }
    return colorList(picture, chosen);
}

std::string enumerateCaption(std::size_t entries)
{
    return "Tintavel [DEMO] - " + std::to_string(entries) + " Colors";
}

void Workshop::setPicture(TBitmap picture)
{
    // No change is no step, and no change of its own: the Workshop goes on
    // following the skin.
    if (picture == m_picture)
        return;
    SkinPatch before = SkinPatch::whole(m_picture);
    m_picture = std::move(picture);
    m_history.record("Workshop", std::move(before), m_state);
    m_state.version = ++m_lastVersion;
    ++m_revision;
}

void Workshop::undo()
{
    if (!m_history.canUndo())
        return;
    m_history.undo(m_picture, m_state);
    ++m_revision;
}

void Workshop::redo()
{
    if (!m_history.canRedo())
        return;
    m_history.redo(m_picture, m_state);
    ++m_revision;
}

bool Workshop::activate(const TBitmap& skin, std::uint64_t skinRevision, std::uint64_t skinDocument)
{
    // An Undo or Redo across documents asks nothing: changes of its own it
    // dropped then would be gone for good.
    const bool sameDocument = skinDocument == m_skinDocument;
    const bool keepsOwnChanges = hasOwnChanges() && (sameDocument || m_letGoAt != m_revision);
    if (m_loaded && (keepsOwnChanges || (sameDocument && skinRevision == m_skinRevision)))
        return false;
    m_picture = skin;
    m_history = SkinHistory();
    ++m_revision;
    m_loaded = true;
    m_baseVersion = m_state.version;
    m_skinRevision = skinRevision;
    m_skinDocument = skinDocument;
    replaceFromDialog.color = 0;
    replaceWithDialog.color = 0;
    return true;
}

void Workshop::handedBack(std::uint64_t skinRevision)
{
    m_skinRevision = skinRevision;
    m_baseVersion = m_state.version;
}

bool Workshop::handBack(SkinEditor& editor)
{
    // Without changes of its own (none made, or its own Undo took them back)
    // the picture is the copy it took, which the skin may have gone on from
    // meanwhile: handing it back would undo that.
    if (!hasOwnChanges() || !editor.document().SkinLoaded)
        return false;
    editor.setSkin(m_picture, "Workshop");
    handedBack(editor.revision());
    return true;
}

bool Workshop::mayDiscard(SkinEditor& editor)
{
    if (!hasOwnChanges())
        return true;
    // Undone back to before the first skin, there is nothing to apply them
    // to; a Redo would bring their skin back.
    if (!editor.document().SkinLoaded) {
        if (m_prompts.ask("Discard the Workshop's changes?", {"Discard", "Cancel"}, 1) != 0)
            return false;
        letChangesGo();
        return true;
    }
    switch (m_prompts.ask("Apply the Workshop's changes to " + editor.document().DisplayName + "?",
                          {"Apply", "Discard", "Cancel"}, 2)) {
    case 0: return handBack(editor);
    case 1: letChangesGo(); return true;
    default: return false;
    }
}

bool Workshop::press(int x, int y)
{
    ClickX = x;
    ClickY = y;
    return OverlayBitmap.Width() != 0 && OverlayBitmap.Height() != 0;
}

void Workshop::openImage()
{
    if (!m_prompts.execute(openImageDialog) || openImageDialog.fileName.empty())
        return;
    ClearFileName clear(openImageDialog);
    openImageFile(openImageDialog.fileName);
}

void Workshop::openImageFile(const std::string& file)
{
    OverlayBitmap = loadPicture(file, checkOverlaySize).picture;
}

void Workshop::dropFiles(const std::vector<std::string>& files)
{
    if (files.size() != 1)
        throw Error("Drop one picture at a time.");
    openImageFile(files.front());
}

bool Workshop::save()
{
    const auto savedFileChanged = [this] { return fileStamp(m_savedFile) != m_savedStamp; };
    if (!chooseFileToSave(m_prompts, saveDialog, m_savedFile, savedFileChanged))
        return false;
    savePicture(m_picture, saveDialog.fileName,
                pictureTypeOf(saveDialog.fileName, saveDialog.pngChosen ? PictureType::Png : PictureType::Bmp));
    m_savedFile = saveDialog.fileName;
    m_savedStamp = fileStamp(m_savedFile);
    return true;
}

void Workshop::replaceColors()
{
    // A cancel in either dialog ends the command: going on with the colour
    // the cancelled dialog holds would replace colours the user never chose.
    if (!m_prompts.execute(replaceFromDialog) || !m_prompts.execute(replaceWithDialog))
        return;
    TBitmap replaced = m_picture;
    ReplaceColor(replaced, replaceFromDialog.color, replaceWithDialog.color);
    setPicture(std::move(replaced));
}

void OverlayPreview::activate(const Workshop& workshop)
{
    if (!loaded(workshop)) {
        m_picture = workshop.picture();
        m_loaded = true;
        m_base = workshop.revision();
    }
    // Drawn on each call, not just after a fresh copy, which is how overlays pile up from press to
    // press.
    DrawBitmapAt(workshop.OverlayBitmap, m_picture, workshop.ClickX, workshop.ClickY);
}

void OverlayPreview::ok(Workshop& workshop)
{
    // A preview of an older workshop picture is redrawn on the current one
    // first: handing it back as it was would undo the change.
    if (!loaded(workshop))
        activate(workshop);
    workshop.setPicture(m_picture);
    m_loaded = false;
}

} // namespace orvanta
