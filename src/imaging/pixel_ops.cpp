#include "imaging/pixel_ops.h"

#include "imaging/palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvanta {

namespace {

// Whether the raw bytes of one bitmap mean the same colours in the other:
// alpha goes with them only between pictures that both have it.
bool rawCompatible(const TBitmap& a, const TBitmap& b)
{
    return a.bytesPerPixel() == b.bytesPerPixel() && (a.bytesPerPixel() != 2 || a.PixelFormat() == b.PixelFormat()) &&
           a.palette() == b.palette() && a.hasAlpha() == b.hasAlpha();
}

// Copies the part of row sy of src from column sx, n pixels, to row dy of dst
// from column dx. The caller clips both rectangles.
void copySpan(const TBitmap& src, int sx, int sy, TBitmap& dst, int dx, int dy, int n, bool raw,
              std::vector<TColor>& buffer)
{
    if (raw) {
        // memmove: a bitmap may be drawn onto itself.
        const int bpp = src.bytesPerPixel();
        std::memmove(dst.scanLine(dy) + static_cast<std::size_t>(dx) * bpp,
                     src.scanLine(sy) + static_cast<std::size_t>(sx) * bpp, static_cast<std::size_t>(n) * bpp);
        return;
    }
    buffer.resize(static_cast<std::size_t>(n));
    src.readRow(sy, sx, n, buffer.data());
    dst.writeRow(dy, dx, n, buffer.data());
}

// The rectangle of a draw that lands inside the destination: width x height
// pixels from (sx, sy) of the source to (dx, dy) of the destination.
struct DrawArea {
    int sx, sy, dx, dy, width, height;
};

// The distinct colours of a drawn area, numbered 0, 1, 2, ... in the order
// they are first met, with how often each occurs. Open addressing in one
// flat array keeps a picture of many colours cheap; a run of one colour costs
// one comparison.
class ColorTally {
public:
    // The colour's number; a colour met for the first time gets the next one.
    std::uint32_t numberOf(TColor c)
    {
        if (c != m_last) {
            m_last = c;
            m_lastNumber = find(c);
        }
        return m_lastNumber;
    }
    void count(TColor c) { ++m_colors[numberOf(c)].count; }
    const std::vector<ColorCount>& colors() const { return m_colors; }

private:
    struct Slot {
        TColor color = InvalidColor; // empty: no pixel read yields InvalidColor
        std::uint32_t number = 0;
    };

    // The slot that holds the colour, or the empty one where it belongs.
    std::size_t probe(TColor c) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>((std::uint64_t{c} * 0x9E3779B97F4A7C15u) >> m_shift);
        while (m_slots[i].color != c && m_slots[i].color != InvalidColor)
            i = (i + 1) & mask;
        return i;
    }
    std::uint32_t find(TColor c)
    {
        Slot& slot = m_slots[probe(c)];
        if (slot.color == c)
            return slot.number;
        const auto number = static_cast<std::uint32_t>(m_colors.size());
        slot = {c, number};
        m_colors.push_back({c, 0});
        if (2 * m_colors.size() > m_slots.size())
            grow();
        return number;
    }
    void grow()
    {
        m_slots.assign(2 * m_slots.size(), Slot{});
        --m_shift;
        for (std::uint32_t n = 0; n < m_colors.size(); ++n)
            m_slots[probe(m_colors[n].color)] = {m_colors[n].color, n};
    }

    static constexpr int InitialBits = 10;
    std::vector<Slot> m_slots = std::vector<Slot>(std::size_t{1} << InitialBits); // at most half full
    int m_shift = 64 - InitialBits; // the hash's top log2(slots) bits pick the slot
    std::vector<ColorCount> m_colors;
    TColor m_last = InvalidColor;
    std::uint32_t m_lastNumber = 0;
};

// Draws into a palette picture whose palette differs from the source's (so
// the source is never the destination itself). Each colour the palette lacks
// first gets an entry no pixel outside the area refers to, as
// allocateEntries decides; the area's own pixels are all overwritten, so the
// entries only they use are free.
void drawIntoPalette(const TBitmap& src, TBitmap& dst, const DrawArea& a)
{
    // Colours met earlier, row by row from the top, win ties.
    ColorTally tally;
    std::vector<TColor> row(static_cast<std::size_t>(a.width));
    for (int y = 0; y < a.height; ++y) {
        src.readRow(a.sy + y, a.sx, a.width, row.data());
        for (const TColor c : row)
            tally.count(c);
    }

    EntriesInUse inUse{};
    const auto mark = [&](const std::uint8_t* p, int n) {
        for (int i = 0; i < n; ++i)
            inUse[p[i]] = true;
    };
    for (int y = 0; y < dst.Height(); ++y) {
        const std::uint8_t* p = dst.scanLine(y);
        if (y < a.dy || y >= a.dy + a.height) {
            mark(p, dst.Width());
        } else {
            mark(p, a.dx);
            mark(p + a.dx + a.width, dst.Width() - a.dx - a.width);
        }
    }

    std::vector<TColor> palette = dst.palette();
    const std::vector<std::uint8_t> entries = allocateEntries(palette, inUse, tally.colors());
    dst.setPalette(palette);

    for (int y = 0; y < a.height; ++y) {
        src.readRow(a.sy + y, a.sx, a.width, row.data());
        std::uint8_t* p = dst.scanLine(a.dy + y) + a.dx;
        for (int x = 0; x < a.width; ++x)
            p[x] = entries[tally.numberOf(row[x])];
    }
}

} // namespace

TColor PixelAt(const TBitmap& bitmap, TPoint point)
{
    return bitmap.Pixels(point.X, point.Y);
}

TBitmap CropBitmap(const TBitmap& src, int left, int top, int width, int height, PixelFormat format)
{
    TBitmap out = TBitmap::withUndefinedPixels(width, height, format);
    // A crop into the source's own palette format keeps its palette, and so
    // every index: a region exported from a palette skin holds exactly the
    // skin's pixels.
    if (isPaletteFormat(format) && format == src.PixelFormat())
        out.setPalette(src.palette());
    out.takeAlphaOf(src);
    if (width == 0 || height == 0)
        return out;
    // Every row starts white, or the nearest colour the palette holds, in the
    // format's own bytes (opaque, with alpha); columns [x0, x1) then get
    // their source pixels.
    TBitmap white(width, 1, format);
    white.setPalette(out.palette());
    const std::vector<TColor> whites(static_cast<std::size_t>(width), RGB(255, 255, 255));
    white.writeRow(0, 0, width, whites.data());
    if (out.hasAlpha()) {
        const auto bpp = static_cast<std::size_t>(out.bytesPerPixel());
        for (std::size_t i = bpp - 1; i < white.bits().size(); i += bpp)
            white.bits()[i] |= out.alphaBits();
    }

    const auto x0 = static_cast<int>(std::clamp<std::int64_t>(-std::int64_t{left}, 0, width));
    const auto x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{src.Width()} - left, x0, width));
    const bool raw = rawCompatible(src, out);
    std::vector<TColor> buffer;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.scanLine(y), white.scanLine(0), out.stride());
        const std::int64_t sy = std::int64_t{top} + y;
        if (sy >= 0 && sy < src.Height() && x0 < x1)
            copySpan(src, left + x0, static_cast<int>(sy), out, x0, y, x1 - x0, raw, buffer);
    }
    return out;
}

void DrawBitmapAt(const TBitmap& src, TBitmap& dst, int left, int top)
{
    const auto x0 = std::max<std::int64_t>(left, 0);
    const auto x1 = std::min<std::int64_t>(std::int64_t{left} + src.Width(), dst.Width());
    const auto y0 = std::max<std::int64_t>(top, 0);
    const auto y1 = std::min<std::int64_t>(std::int64_t{top} + src.Height(), dst.Height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const DrawArea area{static_cast<int>(x0 - left), static_cast<int>(y0 - top), static_cast<int>(x0),
                        static_cast<int>(y0),        static_cast<int>(x1 - x0),  static_cast<int>(y1 - y0)};
    const bool raw = rawCompatible(src, dst);
    if (!raw && isPaletteFormat(dst.PixelFormat())) {
        drawIntoPalette(src, dst, area);
        return;
    }
    // A bitmap drawn onto itself further down is copied from the bottom row
    // up, so that no row is read after it has been overwritten.
    const bool bottomUp = top > 0;
    std::vector<TColor> buffer;
    for (int i = 0; i < area.height; ++i) {
        const int y = bottomUp ? area.height - 1 - i : i;
        copySpan(src, area.sx, area.sy + y, dst, area.dx, area.dy + y, area.width, raw, buffer);
    }
}

void PasteBitmap(TBitmap& dst, const std::filesystem::path& path, int x, int y)
{
    TBitmap loaded;
    loaded.LoadFromFile(path);
    DrawBitmapAt(loaded, dst, x, y);
}

} // namespace orvanta
