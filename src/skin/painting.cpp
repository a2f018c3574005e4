#include "skin/painting.h"

#include "imaging/palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace orvanta {
namespace {

constexpr PixelRect WholeSkin{0, 0, SkinSize, SkinSize};

// For n pixels of row y from column x, whether each is exactly the colour a
// pixel `sample` of the skin has (1) or not (0): compared as the skin stores
// them, so a fill takes what looks one colour, and fast.
void matchRow(const TBitmap& skin, int y, int x, int n, Pixel sample, std::uint8_t* out)
{
    const int bpp = skin.bytesPerPixel();
    const std::uint8_t* p = skin.scanLine(y) + static_cast<std::size_t>(x) * bpp;
    const std::uint8_t* s = skin.scanLine(sample.y) + static_cast<std::size_t>(sample.x) * bpp;
    switch (bpp) {
    case 1: {
        // Entries of one colour count as one.
        std::array<std::uint8_t, 256> same{};
        const TColor target = skin.Pixels(sample.x, sample.y);
        for (std::size_t i = 0; i < skin.palette().size(); ++i)
            same[i] = skin.palette()[i] == target;
        for (int i = 0; i < n; ++i)
            out[i] = same[p[i]];
        break;
    }
    case 2: {
        // A 1-5-5-5 word's top bit is its alpha, no part of its colour.
        const auto colour = static_cast<std::uint8_t>(~skin.alphaBits());
        for (int i = 0; i < n; ++i)
            out[i] = p[2 * i] == s[0] && ((p[2 * i + 1] ^ s[1]) & colour) == 0;
        break;
    }
    case 3:
        for (int i = 0; i < n; ++i)
            out[i] = p[3 * i] == s[0] && p[3 * i + 1] == s[1] && p[3 * i + 2] == s[2];
        break;
    default:
        for (int i = 0; i < n; ++i)
            out[i] = p[4 * i] == s[0] && p[4 * i + 1] == s[1] && p[4 * i + 2] == s[2];
        break;
    }
}

// floor(numerator / denominator) for a positive denominator.
int floorDivide(int numerator, int denominator)
{
    const int quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// The image of x across the region's centre line is at this sum - x.
int mirrorSumOf(BodyPart part)
{
    const BodyPartRegion& region = regionOf(part);
    return 2 * region.left + region.width - 1;
}

} // namespace

std::vector<Pixel> linePixels(Pixel a, Pixel b)
{
    // Worked out from the end that comes first, so that both orders give
    // the same pixels.
    const bool reversed = std::pair(b.x, b.y) < std::pair(a.x, a.y);
    if (reversed)
        std::swap(a, b);
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    std::vector<Pixel> line;
    line.reserve(static_cast<std::size_t>(steps) + 1);
    // Along the longer axis one pixel a step; the other coordinate is the
    // exact one rounded, halves up.
    for (int i = 0; i <= steps; ++i) {
        if (steps == 0) {
            line.push_back(a);
            break;
        }
        line.push_back(
            {a.x + floorDivide(2 * i * dx + steps, 2 * steps), a.y + floorDivide(2 * i * dy + steps, 2 * steps)});
    }
    if (reversed)
        std::reverse(line.begin(), line.end());
    return line;
}

std::vector<Pixel> rectanglePixels(Pixel a, Pixel b, bool filled)
{
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    std::vector<Pixel> pixels;
    for (int y = top; y <= bottom; ++y) {
        if (filled || y == top || y == bottom) {
            for (int x = left; x <= right; ++x)
                pixels.push_back({x, y});
        } else {
            pixels.push_back({left, y});
            if (right != left)
                pixels.push_back({right, y});
        }
    }
    return pixels;
}

PixelRect brushSquare(Pixel at, int size)
{
    const int left = at.x - (size - 1) / 2, top = at.y - (size - 1) / 2;
    return {left, top, left + size, top + size};
}

PaintArea::PaintArea(Pixel start, bool keepInside, bool mirror) : m_mirror(mirror)
{
    const std::vector<BodyPart> under = regionsAt(start.x, start.y);
    const int sum = under.empty() ? SkinSize - 1 : mirrorSumOf(under.front());
    if (keepInside)
        for (BodyPart part : under)
            add(rectOf(part), sum);
    if (m_rects.empty())
        add(WholeSkin, sum);
}

PaintArea::PaintArea(const std::vector<BodyPart>& parts, bool mirror) : m_mirror(mirror)
{
    for (BodyPart part : parts)
        add(rectOf(part), mirrorSumOf(part));
    if (m_rects.empty())
        add(WholeSkin, SkinSize - 1);
}

void PaintArea::add(const PixelRect& rect, int mirrorSum)
{
    m_rects.push_back(rect);
    m_mirrorSums.push_back(mirrorSum);
    m_bounds.add(rect);
}

bool PaintArea::contains(Pixel p) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [p](const PixelRect& r) { return r.contains(p); });
}

std::optional<Pixel> PaintArea::mirrorOf(Pixel p) const
{
    if (m_mirror)
        for (std::size_t i = 0; i < m_rects.size(); ++i)
            if (m_rects[i].contains(p))
                return Pixel{m_mirrorSums[i] - p.x, p.y};
    return std::nullopt;
}

Stroke::Stroke(TBitmap& skin, PaintArea area, TColor color, int brushSize)
    : m_skin(skin), m_area(std::move(area)), m_color(color & 0x00FFFFFF), m_brushSize(std::clamp(brushSize, 1, 4))
{
    const std::vector<TColor>& held = skin.palette();
    if (isPaletteFormat(skin.PixelFormat()) && std::find(held.begin(), held.end(), m_color) == held.end()) {
        // The entries pixels refer to keep their colours.
        EntriesInUse inUse{};
        for (std::uint8_t index : skin.bits())
            inUse[index] = true;
        std::vector<TColor> palette = skin.palette();
        const ColorCount wanted{m_color, 1};
        const std::uint8_t entry = allocateEntries(palette, inUse, {&wanted, 1}).front();
        skin.setPalette(palette);
        m_nearestOnly = palette[entry] != m_color;
        m_color = palette[entry];
    }
    m_row.assign(SkinSize, m_color);
    if (!skin.hasAlpha()) {
        TBitmap row(SkinSize, 1, skin.PixelFormat());
        row.setPalette(skin.palette());
        row.writeRow(0, 0, SkinSize, m_row.data());
        m_stored.assign(row.bits().begin(), row.bits().end());
    }
}

void Stroke::writeSpan(int y, int x0, int x1)
{
    if (m_stored.empty()) {
        m_skin.writeRow(y, x0, x1 - x0, m_row.data());
    } else {
        const auto bpp = static_cast<std::size_t>(m_skin.bytesPerPixel());
        std::memcpy(m_skin.scanLine(y) + static_cast<std::size_t>(x0) * bpp, m_stored.data(),
                    static_cast<std::size_t>(x1 - x0) * bpp);
    }
    m_changed.add(PixelRect{x0, y, x1, y + 1});
}

void Stroke::paintSpan(int y, int x0, int x1, bool withImage)
{
    // The area lies inside the skin.
    const PixelRect& bounds = m_area.bounds();
    if (y < bounds.top || y >= bounds.bottom)
        return;
    x0 = std::max(x0, bounds.left);
    x1 = std::min(x1, bounds.right);
    // Runs of pixels the area holds, each written at once. Only these have
    // an image: a brush or a line that reaches past the skin's edge, or out
    // of the area (the image of a gap below the Face lies in the Shirt),
    // must not paint the image of what it cannot paint.
    for (int x = x0; x < x1;) {
        if (!m_area.contains({x, y})) {
            ++x;
            continue;
        }
        // A run's images are a run too: it ends where the next pixel has
        // its image across another region's centre (in a selection).
        const std::optional<Pixel> image = withImage ? m_area.mirrorOf({x, y}) : std::nullopt;
        const int imageX = image.value_or(Pixel{x, y}).x;
        int end = x + 1;
        while (end < x1 && m_area.contains({end, y}) &&
               (!image || m_area.mirrorOf({end, y}) == Pixel{imageX - (end - x), y}))
            ++end;
        writeSpan(y, x, end);
        if (image)
            paintSpan(y, imageX - (end - x) + 1, imageX + 1, false);
        x = end;
    }
}

void Stroke::paintPixel(Pixel p)
{
    paintSpan(p.y, p.x, p.x + 1, true);
}

void Stroke::paintBrush(Pixel at)
{
    const PixelRect square = brushSquare(at, m_brushSize);
    for (int y = square.top; y < square.bottom; ++y)
        paintSpan(y, square.left, square.right, true);
}

void Stroke::paintLine(Pixel from, Pixel to)
{
    for (Pixel p : linePixels(from, to))
        paintBrush(p);
}

void Stroke::paintRectangle(Pixel a, Pixel b, bool filled)
{
    if (!filled) {
        for (Pixel p : rectanglePixels(a, b, false))
            paintPixel(p);
        return;
    }
    // Row by row, and only the skin's rows: dragged far off the picture, the
    // rectangle holds millions of pixels that are not on it.
    const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    for (int y = std::max(std::min(a.y, b.y), 0); y <= std::min(std::max(a.y, b.y), SkinSize - 1); ++y)
        paintSpan(y, left, right + 1, true);
}

void Stroke::fill(Pixel at, bool allOfColour)
{
    if (!m_area.contains(at) && !(allOfColour && at.x >= 0 && at.y >= 0 && at.x < SkinSize && at.y < SkinSize))
        return;
    // Which pixels of the area's bounds may take the colour: those inside
    // the area of exactly the colour of the pixel clicked. Found before any
    // is painted: a mirror image may lie where the search has yet to go.
    const PixelRect bounds = m_area.bounds();
    const int width = bounds.width(), height = bounds.height();
    std::vector<std::uint8_t> open(static_cast<std::size_t>(width) * height);
    for (const PixelRect& rect : m_area.rects())
        for (int y = rect.top; y < rect.bottom; ++y)
            matchRow(m_skin, y, rect.left, rect.width(), at,
                     open.data() + static_cast<std::size_t>(y - bounds.top) * width + (rect.left - bounds.left));
    const auto isOpen = [&](int x, int y) { return open[static_cast<std::size_t>(y) * width + x] != 0; };
    // The first column from x on (up to end) where row y is open, or is
    // closed; end when there is none. Whole runs are skipped at memchr's
    // speed.
    const auto next = [&](int x, int end, int y, std::uint8_t state) {
        const std::uint8_t* row = open.data() + static_cast<std::size_t>(y) * width;
        const void* found = std::memchr(row + x, state, static_cast<std::size_t>(end - x));
        return found ? static_cast<int>(static_cast<const std::uint8_t*>(found) - row) : end;
    };

    struct Run {
        int y, x0, x1; // in the bounds
    };
    std::vector<Run> runs;
    if (allOfColour) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;) {
                if (!isOpen(x, y)) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < width && isOpen(end, y))
                    ++end;
                runs.push_back({y, x, end});
                x = end;
            }
    } else {
        // Span by span: each seed grows into its whole run, which is closed
        // at once, and the rows above and below seed the runs that touch it.
        std::vector<Pixel> seeds{{at.x - bounds.left, at.y - bounds.top}};
        while (!seeds.empty()) {
            const Pixel seed = seeds.back();
            seeds.pop_back();
            if (!isOpen(seed.x, seed.y))
                continue;
            int x0 = seed.x;
            while (x0 > 0 && isOpen(x0 - 1, seed.y))
                --x0;
            const int x1 = next(seed.x, width, seed.y, 0);
            std::fill_n(open.begin() + static_cast<std::ptrdiff_t>(seed.y) * width + x0, x1 - x0, std::uint8_t{0});
            runs.push_back({seed.y, x0, x1});
            for (const int y : {seed.y - 1, seed.y + 1}) {
                if (y < 0 || y >= height)
                    continue;
                // One seed for each open run that touches this one.
                for (int x = next(x0, x1, y, 1); x < x1; x = next(next(x, x1, y, 0), x1, y, 1))
                    seeds.push_back({x, y});
            }
        }
    }
    for (const Run& run : runs) {
        const int y = bounds.top + run.y, x0 = bounds.left + run.x0, x1 = bounds.left + run.x1;
        if (m_area.mirrorOf({x0, y})) {
            paintSpan(y, x0, x1, true);
        } else {
            writeSpan(y, x0, x1); // inside the area already
        }
    }
}

} // namespace orvanta
