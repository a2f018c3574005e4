// The skin's history: every command that changes the skin is one step that
// Undo takes back and Redo puts again, with the document state that goes
// with it. Each step keeps one version of what it changed, the one not on
// screen: undoing swaps it with the skin, redoing swaps it back.
#pragma once

#include "imaging/bitmap.h"
#include "skin/document_state.h"
#include "skin/layout.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace orvanta {

// A part of a skin kept aside: rectangles of its pixels with the palette
// (the palette is all a palette picture's colours), or the whole picture
// with its size and format.
class SkinPatch {
public:
    // The whole skin.
    static SkinPatch whole(const TBitmap& skin);
    // The rectangle, clipped to the skin; the palette of a palette skin too,
    // since drawing into a palette picture may change any entry.
    static SkinPatch area(const TBitmap& skin, int left, int top, int width, int height);
    // Rectangles that do not overlap, each clipped to the skin, with the
    // palette.
    static SkinPatch areas(const TBitmap& skin, const std::vector<PixelRect>& rects);

    // Puts the kept part into the skin and keeps what was there instead.
    void swapWith(TBitmap& skin);
    // The skin holds exactly the kept part: a step that kept it changed
    // nothing.
    bool matches(const TBitmap& skin) const;
    // What it keeps on the heap, with what the heap takes beside each block.
    std::size_t bytes() const;

private:
    struct Piece {
        int left = 0;
        int top = 0;
        TBitmap pixels; // in the skin's format, with its palette
    };
    static Piece pieceOf(const TBitmap& skin, int left, int top, int width, int height);

    bool m_whole = false;
    TBitmap m_skin;              // the whole skin
    std::vector<Piece> m_pieces; // or these parts of it
};

class SkinHistory {
public:
    // The history takes at most this many bytes of memory; the oldest steps
    // go first. A whole-skin step of a 24-bit skin takes 192 KiB, so this
    // keeps over 300 of them; a step of a few pixels takes a few hundred
    // bytes, most of them for the step itself and the document it keeps.
    static constexpr std::size_t DefaultMaxBytes = std::size_t{64} * 1024 * 1024;
    explicit SkinHistory(std::size_t maxBytes = DefaultMaxBytes) : m_maxBytes(maxBytes) {}

    // A command changed the skin: `before` is what it changed, as it was,
    // and `state` the document before it. Drops the steps Redo had.
    void record(std::string name, SkinPatch before, DocumentState state);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The name of the step Undo or Redo would take: "Import Face".
    const std::string& undoName() const;
    const std::string& redoName() const;
    std::size_t steps() const { return m_undo.size() + m_redo.size(); }
    std::size_t bytes() const { return m_bytes; }

    void undo(TBitmap& skin, DocumentState& state);
    void redo(TBitmap& skin, DocumentState& state);

private:
    struct Step {
        std::string name;
        SkinPatch patch;
        DocumentState state;
    };
    // What a step takes in memory, its patch and its texts with it.
    static std::size_t bytesOf(const Step& step);
    void swap(Step& step, TBitmap& skin, DocumentState& state);
    void trim();

    std::size_t m_maxBytes;
    std::size_t m_bytes = 0;
    std::deque<Step> m_undo; // oldest first
    std::deque<Step> m_redo; // next to redo last
};

} // namespace orvanta
