// The one skin the editor works on, its document state, and the commands of
// the main window that read or change them.
#pragma once

#include "imaging/bitmap.h"
#include "skin/layout.h"
#include "skin/prompts.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace orvanta {

struct SkinDocument {
    std::string CurrentPath; // the last successfully opened file; New Skin keeps it
    std::string DisplayName; // "Untitled.bmp" or the opened file's name without its folder
    bool SkinLoaded = false; // set by the first New Skin or Open Skin, never cleared
};

// "Name: " followed by the document's name, for the status bar.
std::string statusText(const SkinDocument& document);

// A 256 x 256 skin in the format, every pixel the colour.
TBitmap BlankSkin(TColor color, PixelFormat format);

// A skin must be exactly 256 x 256; throws Error with the first message that
// applies (small before big, both sides before one).
void checkSkinSize(int width, int height);

// The skin, its document and the main window's dialogs, with every command
// that works on them. Nothing here tracks unsaved changes: no command asks
// before it replaces the skin.
class SkinEditor {
public:
    SkinEditor(Prompts& prompts, std::filesystem::path templatesDir);

    const TBitmap& skin() const { return m_skin; }
    // The skin becomes a copy of the picture, with its size and format; the
    // document is untouched. For the windows that hand a picture back.
    void setSkin(const TBitmap& picture);
    // Changes whenever the skin does, so a window holding a copy can tell
    // that it is out of date.
    std::uint64_t revision() const { return m_revision; }
    const SkinDocument& document() const { return m_document; }
    const std::filesystem::path& templatesDir() const { return m_templatesDir; }

    void newSkin();
    // Reads the file once, into a probe; only a probe that loaded and has the
    // skin's size changes anything. Returns whether a skin was opened.
    bool openSkin();
    void saveSkin();

    bool importRegion(BodyPart part);
    void exportRegion(BodyPart part);
    void pasteTemplate(BodyPart part);

    void grayScale();
    void negative();

    // The skin dialogs keep the last chosen name; the region dialogs are
    // cleared after every use.
    FileDialog openSkinDialog{FileDialog::Open, "Open skin.", {}};
    FileDialog saveSkinDialog{FileDialog::Save, "Save skin.", {}};
    FileDialog importDialog{FileDialog::Open, "Open image.", {}};
    FileDialog exportDialog{FileDialog::Save, "Save image.", {}};

private:
    void changed() { ++m_revision; }

    Prompts& m_prompts;
    std::filesystem::path m_templatesDir;
    SkinDocument m_document;
    TBitmap m_skin; // 0 x 0 until the first New Skin or Open Skin
    std::uint64_t m_revision = 0;
};

} // namespace orvanta
