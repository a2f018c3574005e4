#include "skin/history.h"

#include "imaging/pixel_ops.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvanta {

SkinPatch SkinPatch::whole(const TBitmap& skin)
{
    SkinPatch patch;
    patch.m_whole = true;
    patch.m_pixels = skin;
    return patch;
}

SkinPatch SkinPatch::area(const TBitmap& skin, int left, int top, int width, int height)
{
    SkinPatch patch;
    patch.m_left = std::clamp(left, 0, skin.Width());
    patch.m_top = std::clamp(top, 0, skin.Height());
    const int right = std::clamp(left + width, patch.m_left, skin.Width());
    const int bottom = std::clamp(top + height, patch.m_top, skin.Height());
    // A crop into the skin's own format keeps its bytes and its palette.
    patch.m_pixels =
        CropBitmap(skin, patch.m_left, patch.m_top, right - patch.m_left, bottom - patch.m_top, skin.PixelFormat());
    return patch;
}

void SkinPatch::swapWith(TBitmap& skin)
{
    if (m_whole) {
        std::swap(m_pixels, skin);
        return;
    }
    SkinPatch now = area(skin, m_left, m_top, m_pixels.Width(), m_pixels.Height());
    // With the palette back first, the pixels go back byte for byte.
    skin.setPalette(m_pixels.palette());
    DrawBitmapAt(m_pixels, skin, m_left, m_top);
    m_pixels = std::move(now.m_pixels);
}

bool SkinPatch::matches(const TBitmap& skin) const
{
    if (m_whole)
        return m_pixels == skin;
    // The kept rows beside the skin's own, compared where they lie: a
    // region step is recorded at the cost of about two copies of its rows.
    if (skin.PixelFormat() != m_pixels.PixelFormat() || skin.palette() != m_pixels.palette() ||
        skin.Width() < m_left + m_pixels.Width() || skin.Height() < m_top + m_pixels.Height())
        return false;
    const std::size_t offset = static_cast<std::size_t>(m_left) * skin.bytesPerPixel();
    for (int y = 0; y < m_pixels.Height(); ++y)
        if (std::memcmp(skin.scanLine(m_top + y) + offset, m_pixels.scanLine(y), m_pixels.stride()) != 0)
            return false;
    return true;
}

std::size_t SkinPatch::bytes() const
{
    return sizeof(SkinPatch) + m_pixels.bits().size() + m_pixels.palette().size() * sizeof(TColor);
}

void SkinHistory::record(std::string name, SkinPatch before, DocumentState state)
{
    for (const Step& dropped : m_redo)
        m_bytes -= dropped.patch.bytes();
    m_redo.clear();
    m_bytes += before.bytes();
    m_undo.push_back({std::move(name), std::move(before), std::move(state)});
    trim();
}

void SkinHistory::trim()
{
    while (m_bytes > m_maxBytes && m_undo.size() > 1) {
        m_bytes -= m_undo.front().patch.bytes();
        m_undo.pop_front();
    }
}

const std::string& SkinHistory::undoName() const
{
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
    m_bytes -= step.patch.bytes();
    step.patch.swapWith(skin);
    m_bytes += step.patch.bytes();
    std::swap(step.state, state);
}

void SkinHistory::undo(TBitmap& skin, DocumentState& state)
{
    if (m_undo.empty())
        return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    swap(m_redo.back(), skin, state);
}

void SkinHistory::redo(TBitmap& skin, DocumentState& state)
{
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    swap(m_undo.back(), skin, state);
    trim();
}

} // namespace orvanta
