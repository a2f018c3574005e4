// The Workshop: work on a copy of the skin, read the colour under the
// pointer, place an overlay picture through a preview, list every pixel's
// colour and replace one colour by another.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/color_list.h"
#include "skin/history.h"
#include "skin/prompts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// The texts the pointer inspector shows for the pixel at (x, y); a point
// outside the picture reads as 0xFFFFFFFF.
struct InspectorTexts {
    std::string caption; // "Workshop [x - y]"
    TColor color;        // for the swatch
    std::string hex;     // "HeX: 0x" and eight digits
    std::string number;  // "Number: " and the value as a signed number
    std::string rgb;     // "RGB: r,g,b"
    std::string dollar;  // "HeX: $" and eight digits
};
InspectorTexts inspect(const TBitmap& picture, int x, int y);

// An overlay may be at most 256 x 256; throws Error otherwise.
void checkOverlaySize(int width, int height);

// The list Enumerate shows for the chosen notation (0 "Hex", 1 "Numbers",
// 2 "HTML", 3 "RGB", 4 "Distinct") and Hex style (0 "Microsoft", 1
// "Borland"), -1 meaning nothing chosen; none when the choice names no list.
// Otherwise colorList's list in the choice's notation: Hex with Microsoft's
// style is HexPrefix, with Borland's HexDollar, and "Distinct" is Counted.
std::optional<ColorList> enumerateColors(const TBitmap& picture, int notation, int style);
// The caption after Enumerate: the number of entries, one per pixel, or one
// per colour for "Distinct".
std::string enumerateCaption(std::size_t entries);

class SkinEditor;

// The Workshop's picture, overlay and dialogs, with its commands.
class Workshop {
public:
    explicit Workshop(Prompts& prompts) : m_prompts(prompts) {}

    // The workshop picture: a copy of the skin and the Workshop's own
    // changes to it.
    const TBitmap& picture() const { return m_picture; }
    // A change of the Workshop's own (Replace Colors, the Preview's OK);
    // a picture equal to the one it has is none.
    void setPicture(TBitmap picture);
    // Changes whenever the picture does, so the Preview can tell that its
    // copy is out of date.
    std::uint64_t revision() const { return m_revision; }
    // Whether the picture holds changes of its own not yet handed back: OK
    // hands back nothing without them.
    bool hasOwnChanges() const { return m_state.version != m_baseVersion; }

    // The Workshop's own history while it holds its copy: Replace Colors
    // and the Preview's OK. A fresh copy of the skin starts it anew.
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    void undo();
    void redo();

    TBitmap OverlayBitmap; // empty until Open Image
    int ClickX = 0;        // the last press on the picture
    int ClickY = 0;

    // At every activation. The first copies the skin in, and so does the
    // first after the skin has become another document (New Skin, Open Skin,
    // a restore, an Undo or Redo across them), unless the Workshop holds
    // changes of its own that the user has not let go (mayDiscard): those it
    // keeps, as it keeps them through any change of the skin, for its OK.
    // Within a document, a later one takes a fresh copy when the skin has
    // changed since the copy was taken (skinRevision differs) and the
    // Workshop holds no changes of its own, so its OK never overwrites what
    // was done to the skin meanwhile. A fresh copy starts the Workshop over:
    // its history goes and both colour dialogs offer black again, as at its
    // first opening. Returns whether it took a fresh copy.
    bool activate(const TBitmap& skin, std::uint64_t skinRevision, std::uint64_t skinDocument);
    // OK handed the picture to the skin, which is now at skinRevision.
    void handedBack(std::uint64_t skinRevision);
    // OK: the skin becomes the picture as the step "Workshop", where it
    // holds changes of its own and there is a skin. Returns whether it was
    // handed back.
    bool handBack(SkinEditor& editor);
    // Before its changes of its own go with the skin's document (another
    // skin, the end of the program), asks "Apply the Workshop's changes to
    // <name>?": Apply hands them back as OK does, Discard lets them go
    // (letChangesGo). With no skin to take them (all undone) it asks
    // "Discard the Workshop's changes?". Enter, Escape and the title-bar
    // close give Cancel, which keeps them and stops what was to drop them:
    // returns false.
    bool mayDiscard(SkinEditor& editor);
    // The changes of its own as they are now go at the next activation on
    // another document; a further change of the picture takes this back.
    void letChangesGo() { m_letGoAt = m_revision; }
    // What was to drop them stopped after all: they stay.
    void keepChanges() { m_letGoAt.reset(); }
    // Stores the point; returns whether the preview is to be shown, which
    // it is only while an overlay is loaded.
    bool press(int x, int y);
    // Asks for a file and opens it as openImageFile does. The dialog starts
    // empty every time.
    void openImage();
    // Loads the BMP or PNG file as the overlay (its colours: the overlay is
    // shown at the Workshop's own blend). A file that is neither, or a
    // picture over 256 x 256, throws Error with the loader's or
    // checkOverlaySize's message and keeps the overlay there was.
    void openImageFile(const std::string& file);
    // Files dropped on the picture: a single one is opened by
    // openImageFile; any other number throws Error and changes nothing.
    void dropFiles(const std::vector<std::string>& files);
    // Asks before replacing a file other than the one it last saved, or that
    // one where another program has written it since. Writes a PNG as
    // exportRegion does, else a BMP. Returns whether it wrote one.
    bool save();
    // Asks for the colour to replace, then for its replacement, and replaces
    // only when both dialogs were confirmed: a cancel in either leaves the
    // picture as it is. Each dialog keeps and preselects its last confirmed
    // colour (black at first).
    void replaceColors();
    // Closing the window forgets the overlay.
    void close() { OverlayBitmap = TBitmap(); }

    FileDialog openImageDialog{FileDialog::Open, "", {}, true, "workshop", true};
    FileDialog saveDialog{FileDialog::Save, "", {}, true, "workshop", true};
    ColorDialog replaceFromDialog{"Colour to replace"};
    ColorDialog replaceWithDialog{"Replace with"};

private:
    Prompts& m_prompts;
    TBitmap m_picture;
    std::uint64_t m_revision = 0;
    bool m_loaded = false;                  // the skin was copied in at least once
    std::uint64_t m_skinRevision = 0;       // of the skin the picture was copied from
    std::uint64_t m_skinDocument = 0;       // the document that skin belongs to
    std::optional<std::uint64_t> m_letGoAt; // the revision the user let go
    // The skin's kind of history, with its bound on memory. The Workshop
    // has no document: its steps carry only the picture's version, so that
    // an Undo back to the picture it took or handed back leaves it with no
    // changes of its own.
    SkinHistory m_history;
    DocumentState m_state;
    std::uint64_t m_lastVersion = 0; // the newest version made
    std::uint64_t m_baseVersion = 0; // of the picture taken from or handed to the skin
    std::string m_savedFile;
    std::optional<FileStamp> m_savedStamp; // of m_savedFile as its save left it
};

// The Preview: the workshop picture with the overlay drawn in at the last
// press, copy upon copy until OK hands it back. A cancelled preview keeps its
// overlays for the next opening only while the workshop picture is the one
// it was copied from; once that changes (Replace Colors, a fresh copy of the
// skin) the pending preview is dropped, so its OK can never undo the change.
class OverlayPreview {
public:
    const TBitmap& picture() const { return m_picture; }
    // False again after OK, or once the workshop picture has changed.
    bool loaded(const Workshop& workshop) const { return m_loaded && m_base == workshop.revision(); }

    void activate(const Workshop& workshop);
    void ok(Workshop& workshop);

private:
    TBitmap m_picture;
    bool m_loaded = false;
    std::uint64_t m_base = 0; // the workshop revision the picture was copied from
};

} // namespace orvanta
