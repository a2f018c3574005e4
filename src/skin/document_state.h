// What the editor knows of the document besides its pixels.
#pragma once

#include <cstdint>
#include <string>

namespace orvanta {

struct SkinDocument {
    std::string CurrentPath; // the last successfully opened file; New Skin keeps it
    std::string DisplayName; // "Untitled.bmp" or the opened file's name without its folder
    bool SkinLoaded = false; // set by the first New Skin or Open Skin, never cleared
};

// The document with the version of the picture it goes with: every change
// makes a new version, Undo and Redo bring an old one back, so equal
// versions hold equal pictures. New Skin, Open Skin and a restore start a
// new document, whose file and saved version the editor keeps by its id.
struct DocumentState {
    SkinDocument document;
    std::uint64_t version = 0;
    std::uint64_t documentId = 0;
};

} // namespace orvanta
