/*
 * Keeps undo and redo steps as two stacks that trade steps with each other. Recording puts a patch
 * of the old pixels on the undo stack and empties the redo stack; undoing or redoing moves the
 * last step across and exchanges its patch and document state with the live ones, so one stored
 * version serves both directions. A running byte count follows each change, and trimming by it
 * drops the oldest undo steps.
 */
#include "skin/history.h"

#include "imaging/pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace orvanta {
namespace {

// What the heap takes for a block of this many bytes: glibc's malloc keeps
// a word beside it and rounds up to 16 bytes, to at least 32.
std::size_t heapBlock(std::size_t bytes)
{
    // Adding 8 + 15 before dividing rounds up: 24 bytes give 47 / 16 * 16 = 32, while 25 give 48.
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

std::size_t heapBytes(const TBitmap& bitmap)
{
    return heapBlock(bitmap.pixelStoreBytes()) + heapBlock(bitmap.palette().capacity() * sizeof(TColor)) +
           heapBlock(bitmap.alphaHeader().capacity());
}

// Characters too many for the string's own object are on the heap.
std::size_t heapBytes(const std::string& text)
{
    return text.capacity() > std::string().capacity() ? heapBlock(text.capacity() + 1) : 0;
}

} // namespace

SkinPatch SkinPatch::whole(const TBitmap& skin)
{
    SkinPatch patch;
    patch.m_whole = true;
    patch.m_skin = skin;
    return patch;
}

SkinPatch::Piece SkinPatch::pieceOf(const TBitmap& skin, int left, int top, int width, int height)
{
    Piece piece;
    piece.left = std::clamp(left, 0, skin.Width());
    piece.top = std::clamp(top, 0, skin.Height());
    // Measured from the unclipped left, so a rectangle at -3 of width 10 keeps columns 0 to 6. The
    // lower bound keeps the width from going negative when it lies wholly outside.
    const int right = std::clamp(left + width, piece.left, skin.Width());
    const int bottom = std::clamp(top + height, piece.top, skin.Height());
    // A crop into the skin's own format keeps its bytes and its palette.
    piece.pixels = CropBitmap(skin, piece.left, piece.top, right - piece.left, bottom - piece.top, skin.PixelFormat());
    return piece;
}

SkinPatch SkinPatch::area(const TBitmap& skin, int left, int top, int width, int height)
{
    SkinPatch patch;
    patch.m_pieces.push_back(pieceOf(skin, left, top, width, height));
    return patch;
}

SkinPatch SkinPatch::areas(const TBitmap& skin, const std::vector<PixelRect>& rects)
{
    SkinPatch patch;
    for (const PixelRect& r : rects)
        patch.m_pieces.push_back(pieceOf(skin, r.left, r.top, r.width(), r.height()));
    // swapWith() takes the palette from the first piece, so a patch that is not whole must have at
    // least one.
    if (patch.m_pieces.empty())
        patch.m_pieces.push_back(pieceOf(skin, 0, 0, 0, 0)); // the palette alone
    return patch;
}

void SkinPatch::swapWith(TBitmap& skin)
{
    if (m_whole) {
        std::swap(m_skin, skin);
        return;
    }
    // All pieces are copied before the palette or a pixel changes; otherwise the patch would keep
    // the new palette with the old pixels.
    std::vector<Piece> now;
    for (const Piece& piece : m_pieces)
        now.push_back(pieceOf(skin, piece.left, piece.top, piece.pixels.Width(), piece.pixels.Height()));
    // With the palette back first, the pixels go back byte for byte.
    skin.setPalette(m_pieces.front().pixels.palette());
    for (const Piece& piece : m_pieces)
        DrawBitmapAt(piece.pixels, skin, piece.left, piece.top);
    m_pieces = std::move(now);
}

bool SkinPatch::matches(const TBitmap& skin) const
{
    if (m_whole)
        return m_skin == skin;
    // The kept rows beside the skin's own, compared where they lie: a
    // region step is recorded at the cost of about two copies of its rows.
    for (const Piece& piece : m_pieces) {
        const TBitmap& kept = piece.pixels;
        if (skin.PixelFormat() != kept.PixelFormat() || skin.palette() != kept.palette() ||
            skin.Width() < piece.left + kept.Width() || skin.Height() < piece.top + kept.Height())
            return false;
        const std::size_t offset = static_cast<std::size_t>(piece.left) * skin.bytesPerPixel();
        // A piece with no rows compares nothing here, so format and palette alone decide.
        for (int y = 0; y < kept.Height(); ++y)
            if (std::memcmp(skin.scanLine(piece.top + y) + offset, kept.scanLine(y), kept.stride()) != 0)
                return false;
    }
    return true;
}

std::size_t SkinPatch::bytes() const
{
    std::size_t total = heapBytes(m_skin) + heapBlock(m_pieces.capacity() * sizeof(Piece));
    for (const Piece& piece : m_pieces)
        total += heapBytes(piece.pixels);
    return total;
}

std::size_t SkinHistory::bytesOf(const Step& step)
{
    return sizeof(Step) + step.patch.bytes() + heapBytes(step.name) + heapBytes(step.state.document.CurrentPath) +
           heapBytes(step.state.document.DisplayName);
}

void SkinHistory::record(std::string name, SkinPatch before, DocumentState state)
{
    // The dropped steps are taken off the count while they can still be measured.
    for (const Step& dropped : m_redo)
        m_bytes -= bytesOf(dropped);
    m_redo.clear();
    m_undo.push_back({std::move(name), std::move(before), std::move(state)});
    m_bytes += bytesOf(m_undo.back());
    trim();
}

void SkinHistory::trim()
{
    // The newest undo step stays even if it alone exceeds the limit. Redo steps count towards the
    // limit but are not dropped here.
    while (m_bytes > m_maxBytes && m_undo.size() > 1) {
        m_bytes -= bytesOf(m_undo.front());
        m_undo.pop_front();
    }
}

const std::string& SkinHistory::undoName() const
{
    // Static, because the returned reference must outlive the call.
    static const std::string none;
    return m_undo.empty() ? none : m_undo.back().name;
}

const std::string& SkinHistory::redoName() const
{
    static const std::string none;
    return m_redo.empty() ? none : m_redo.back().name;
}

void SkinHistory::swap(Step& step, TBitmap& skin, DocumentState& state)
{
    // Measured before and after, since the version swapped in may differ in size: a step going
    // from 5000 to 5600 bytes raises the count by 600.
    m_bytes -= bytesOf(step);
    step.patch.swapWith(skin);
    std::swap(step.state, state);
    m_bytes += bytesOf(step);
}

void SkinHistory::undo(TBitmap& skin, DocumentState& state)
{
    if (m_undo.empty())
        return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    // The step is swapped in its new place, as the moved-from one is already gone.
    swap(m_redo.back(), skin, state);
}

void SkinHistory::redo(TBitmap& skin, DocumentState& state)
{
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    swap(m_undo.back(), skin, state);
    // The redone step is now the newest, so trimming cannot take it.
    trim();
}

} // namespace orvanta
