// The one skin the editor works on, its document state, and the commands of
// the main window that read or change them.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/filters.h"
#include "imaging/png.h"
#include "skin/document_state.h"
#include "skin/history.h"
#include "skin/layout.h"
#include "skin/painting.h"
#include "skin/prompts.h"
#include "skin/selection.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {

// "Name: " followed by the document's name, for the status bar.
std::string statusText(const SkinDocument& document);

// What the status bar says of the skin pixel under the pointer: the
// region(s) holding it, its position and its colour, "Face  12, 40  #A0522D"
// ("Face, Shirt  ..." where they overlap, the position alone in a gap), then
// the shorter forms a narrow panel shows the first fitting one of: without
// the region names, then the colour alone. The colour matters most, then
// the position.
std::vector<std::string> pointerReadouts(const TBitmap& skin, int x, int y);

// The skin, its document and the main window's dialogs, with every command
// that works on them and the history of the skin. Every command that changes
// the skin is one step of the history, and makes the document modified; a
// command that changes nothing (no pixel, size, format or palette) records
// nothing. The commands that work on a skin do nothing while there is none
// (at start-up, or after undoing back to it).
class SkinEditor {
public:
    SkinEditor(Prompts& prompts, std::filesystem::path templatesDir,
               std::size_t historyBytes = SkinHistory::DefaultMaxBytes);

    const TBitmap& skin() const { return m_skin; }
    // The skin becomes a copy of the picture, with its size and format, as
    // one step of the history with that name; the document is untouched.
    // For the windows that hand a picture back.
    void setSkin(const TBitmap& picture, std::string stepName);
    // Changes whenever the skin does, so a window holding a copy can tell
    // that it is out of date; an Undo brings back the revision it had.
    std::uint64_t revision() const { return m_state.version; }
    // Which document the skin belongs to: New Skin, Open Skin and a restore
    // start a new one, Undo and Redo may go back to another; 0 before the
    // first.
    std::uint64_t documentId() const { return m_state.documentId; }
    const SkinDocument& document() const { return m_state.document; }
    const std::filesystem::path& templatesDir() const { return m_templatesDir; }

    // The skin differs from what its document's file holds (for an untitled
    // skin: from the blank one New Skin made; a restored skin always does):
    // what a close would lose. Also after an Undo or Redo.
    bool modified() const;
    // Asks "Save changes to <name>?" when the skin is modified: Save runs
    // Save Skin; true unless the user cancelled or the save did not happen.
    // Discard agrees only to what the caller goes on to do: the skin stays
    // modified until another document replaces it.
    bool mayDiscard();
    // Work kept outside the skin that goes with its document: the
    // Workshop's changes not yet handed back, which another document or the
    // end of the program would drop. mayDiscard asks about it first, also
    // when the skin itself is not modified, and stops where it says no.
    // Where it let the work go but what was to drop it stops after all (the
    // skin's own question cancelled, the Open dialog cancelled, the file
    // not read), kept tells it the work stays.
    void setOtherWork(std::function<bool()> mayDiscard, std::function<void()> kept = {})
    {
        m_otherWork = std::move(mayDiscard);
        m_otherWorkKept = std::move(kept);
    }

    // New Skin and Open Skin ask first when the skin is modified.
    void newSkin();
    // Reads the file once, into a probe; only a probe that loaded and has the
    // skin's size changes anything. Returns whether a skin was opened.
    bool openSkin();
    // Open Skin without its dialog, for a file dropped on the picture or
    // chosen from the recent files: the same question, checks and messages.
    bool openSkinFile(const std::string& path);
    // The dialog starts at the document's own file, or at its name in the
    // last folder used when it has none. Asks before replacing a file other
    // than the document's own, or the document's own where another program
    // has written it since this one last read or wrote it. A skin saved under a new name makes that file
    // the document's: its name, path and unsaved state follow it. Returns
    // whether the skin was written.
    bool saveSkin();

    // Asks for a picture with the region's open title and imports it
    // (importRegionPicture). Returns whether a picture was imported.
    bool importRegion(BodyPart part);
    // Every way a picture comes into a region goes here, with the picture
    // already loaded: one larger than the region is refused with the
    // region's size message, one that fits is drawn at the region's top-left
    // pixel as the step "Import <Region>".
    void importRegionPicture(BodyPart part, const Picture& picture) { importInto(part, picture, "Import "); }
    // The clipboard's picture: the bounding rectangle of the selected
    // regions, or the whole skin while none is selected; in the middle of a
    // stroke, of the skin as it was before the stroke.
    TBitmap copyPicture() const;
    // A picture from the clipboard: one of 256 x 256 is drawn over the whole
    // skin as the step "Paste" (the skin keeps its format); a smaller one
    // goes into the first selected region, else into the region under the
    // pointer (the first there whose size it fits, else the first), with
    // Import's checks and messages, as the step "Paste into <Region>".
    // Transparency is drawn as Import draws it.
    void paste(const Picture& picture, std::optional<Pixel> pointer);
    // Where paste puts a picture of this size, refused as paste refuses it
    // (no skin, no region to go into, too big for its region) before any of
    // its pixels is read: the region, or none for a picture that covers the
    // whole skin.
    std::optional<BodyPart> pasteTarget(int width, int height, std::optional<Pixel> pointer) const;
    // The same into the given region.
    void pasteInto(BodyPart part, const Picture& picture);
    // Files dropped on the skin pixel (x, y): one BMP of 256 x 256 opens as
    // the skin, a BMP or PNG of another size is imported into the region
    // under the point (the first there whose size it fits, else the first,
    // whose message it gets). Anything else is refused with a message and
    // changes nothing.
    void dropFiles(const std::vector<std::string>& paths, int x, int y);
    // Asks for a file name with the region's save title and writes the
    // region's picture (regionPicture) to exactly that name: a PNG where the
    // name ends in .png, or where it ends in neither .bmp nor .png and the
    // user chose the PNG filter; else a BMP.
    void exportRegion(BodyPart part);
    // Writes the whole skin as a PNG for sharing, to a name the user gives
    // (the document's name with .png at first). The skin and its document
    // stay as they are: the skin's own file is the BMP.
    void exportSkinAsPng();
    // The file was written with something other than this skin (an export,
    // the Workshop's Save): no version of the skin is in it now, so a
    // document it belongs to has work to lose. It is this program's own
    // write, not another program's change.
    void forgetFileVersion(const std::string& path);
    // Draws the region's template as it is, with no size check, as the step
    // "Paste <template> into <Region>".
    void pasteTemplate(BodyPart part);

    // The regions picked to work on: a view setting, no step of the
    // history, and the modified mark stays as it is. A new document (New
    // Skin, Open Skin, a restore) starts with none.
    const RegionSelection& selection() const { return m_selection; }
    void select(const RegionSelection& selection);
    // A click with the pointer on the skin pixel (RegionPicker's rules).
    void clickRegion(Pixel at, bool toggle);

    // The colour effects act inside the selected regions, or on the whole
    // skin while none is selected; each is one step.
    void grayScale();
    void negative();
    void hueSaturation(const HslChange& change);
    // Any effect so (Change Colors' shift): on the whole skin the skin
    // becomes the effect's picture, in its format; inside a selection the
    // step keeps only the selected rectangles.
    void applyEffect(std::string stepName, const PictureEffect& effect);

    // Painting, a stroke at a time: from the press of a button (beginPaint)
    // over the moves (paintTo) to its release (endPaint), or Escape
    // (cancelPaint). Each gives the skin rectangle whose pixels changed, for
    // the window to show again. A stroke that changed a pixel is one step,
    // "Pencil", "Line", "Rectangle" or "Fill", keeping only the rectangle it
    // changed; one that changed none is no step.
    enum class PaintTool { Pencil, Line, Rectangle, Fill };
    struct PaintStyle {
        TColor color = 0;
        int brushSize = 1;      // the pencil's square, 1 to 4 pixels a side
        bool keepInside = true; // within the region(s) where the stroke starts
        bool mirror = false;    // across the centre of that region too
        bool filled = false;    // a filled rectangle; a fill of every pixel of the colour
                                // (inside the selected regions while some are)
    };
    // The pencil paints at the pixel at once; a line or a rectangle is shown
    // from it; a fill is done and recorded at once, and is no stroke that
    // goes on. Nothing happens while there is no skin.
    PixelRect beginPaint(PaintTool tool, Pixel at, const PaintStyle& style);
    // The pencil paints on, joined to where it was, so a fast move leaves no
    // gap; a line or a rectangle is shown to the pixel instead.
    PixelRect paintTo(Pixel at);
    // The picture moved under a pointer that stood still (a zoom): the
    // pencil goes on from the next pixel it is moved to, not joined to the
    // one before, which the pointer never went from.
    void liftPencil();
    void endPaint();
    // The stroke's pixels and palette come back as they were.
    PixelRect cancelPaint();
    bool painting() const { return m_paint.has_value(); }
    // The last stroke's colour was missing from the palette, with no entry
    // free: the nearest colour was painted.
    bool paintedNearest() const { return m_paintedNearest; }

    // A skin kept from a run that ended abnormally comes back as a modified,
    // untitled document.
    void restore(TBitmap skin);

    const SkinHistory& history() const { return m_history; }
    void undo();
    void redo();

    // The open dialog keeps the last chosen name, the save dialog starts at
    // the document's own; the region dialogs are cleared after every use.
    FileDialog openSkinDialog{FileDialog::Open, "Open skin.", {}};
    FileDialog saveSkinDialog{FileDialog::Save, "Save skin.", {}};
    FileDialog importDialog{FileDialog::Open, "Open image.", {}, false, "regions", true};
    FileDialog exportDialog{FileDialog::Save, "Save image.", {}, false, "regions", true};
    FileDialog exportSkinDialog{
        .kind = FileDialog::Save, .title = "Export skin as PNG.", .files = "skins", .onlyPng = true};

private:
    // Records the step whose change `patch` describes; the document and the
    // skin are then the step's result. A step that changed nothing is not
    // recorded, unless it starts a document.
    void record(std::string name, SkinPatch before, const DocumentState& stateBefore, bool startsDocument = false);
    // The current state becomes a new document: of the file it was read
    // from, or untitled (clean: with nothing on it to lose yet).
    void startDocument(const std::string& ownFile, bool clean);
    // The name and path of the document the state belongs to, which a save
    // may have changed since the state was recorded.
    void showDocumentFile();
    // Runs draw, which changes the skin only in the width x height rectangle
    // at the region's top-left pixel, and records that as one step. A draw
    // that throws before it changes a pixel records nothing.
    void changeRegion(BodyPart part, int width, int height, std::string step, const std::function<void()>& draw);
    // Import's drawing, recorded as the step verb + the region's caption.
    void importInto(BodyPart part, const Picture& picture, const std::string& verb);
    bool open(const std::string& path);
    // The rest of a route that mayDiscard agreed to: where it stops (false
    // or an error), the other work it let go is kept.
    bool unlessStopped(const std::function<bool()>& step);
    // The line or the rectangle from the stroke's start to the pixel, in
    // place of the one shown before.
    PixelRect showShape(Pixel to);

    // The stroke being painted: the skin as it was, where it started and
    // the rectangle it has changed so far.
    struct PaintStroke {
        PaintTool tool;
        PaintStyle style;
        Pixel start;
        std::optional<Pixel> last; // none once lifted
        TBitmap before;
        DocumentState stateBefore;
        PixelRect changed;
        PixelRect shape; // the line or rectangle shown now
    };
    std::optional<PaintStroke> m_paint;
    bool m_paintedNearest = false;
    RegionSelection m_selection;
    RegionPicker m_picker;

    // The file each document belongs to, if any, and the name it goes by.
    struct DocumentFile {
        std::string path;               // opened from or saved to: saving there asks nothing
        std::string name;               // what the status bar and the questions call it
        std::uint64_t cleanVersion = 0; // of an untitled document: the version with nothing to lose
    };

    Prompts& m_prompts;
    std::function<bool()> m_otherWork;
    std::function<void()> m_otherWorkKept;
    std::filesystem::path m_templatesDir;
    TBitmap m_skin; // 0 x 0 until the first New Skin or Open Skin
    DocumentState m_state;
    std::uint64_t m_lastVersion = 0;  // the newest version made
    std::uint64_t m_lastDocument = 0; // the newest document id
    std::map<std::uint64_t, DocumentFile> m_files;
    // The version each file holds as far as the editor knows (opened from it
    // or saved to it), by its absolute path.
    std::map<std::string, std::uint64_t> m_fileVersions;
    // Each file's length and time of change when this program last read or
    // wrote it, by the same path: a save onto a document's own file that
    // another program has written since asks before it replaces that work.
    std::map<std::string, std::optional<FileStamp>> m_fileStamps;
    SkinHistory m_history;
};

} // namespace orvanta
