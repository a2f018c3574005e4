#include "skin/painting.h"

#include "imaging/palette.h"

#include <algorithm>
#include <cstdlib>

namespace orvanta {
namespace {

constexpr PixelRect WholeSkin{0, 0, SkinSize, SkinSize};

// floor(numerator / denominator) for a positive denominator.
int floorDivide(int numerator, int denominator)
{
    const int quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

} // namespace

void PixelRect::add(const PixelRect& other)
{
    if (other.empty())
        return;
    if (empty()) {
        *this = other;
        return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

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
        const bool edgeRow = y == top || y == bottom;
        for (int x = left; x <= right; ++x)
            if (filled || edgeRow || x == left || x == right)
                pixels.push_back({x, y});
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
    for (BodyPart part : under) {
        const BodyPartRegion& r = regionOf(part);
        if (keepInside)
            m_rects.push_back({r.left, r.top, r.left + r.width, r.top + r.height});
    }
    if (m_rects.empty())
        m_rects.push_back(WholeSkin);
    for (const PixelRect& rect : m_rects)
        m_bounds.add(rect);
    // The image of x is at left + right - 1 - x.
    if (under.empty()) {
        m_mirrorSum = SkinSize - 1;
    } else {
        const BodyPartRegion& first = regionOf(under.front());
        m_mirrorSum = 2 * first.left + first.width - 1;
    }
}

bool PaintArea::contains(Pixel p) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [p](const PixelRect& r) { return r.contains(p); });
}

std::optional<Pixel> PaintArea::mirrorOf(Pixel p) const
{
    if (!m_mirror)
        return std::nullopt;
    return Pixel{m_mirrorSum - p.x, p.y};
}

Stroke::Stroke(TBitmap& skin, PaintArea area, TColor color, int brushSize)
    : m_skin(skin), m_area(std::move(area)), m_color(color & 0x00FFFFFF), m_brushSize(std::clamp(brushSize, 1, 4))
{
    if (isPaletteFormat(skin.PixelFormat())) {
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
}

void Stroke::paintSpan(int y, int x0, int x1)
{
    if (y < 0 || y >= SkinSize)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, SkinSize);
    // Runs of pixels the area holds, each written at once.
    for (int x = x0; x < x1;) {
        if (!m_area.contains({x, y})) {
            ++x;
            continue;
        }
        int end = x + 1;
        while (end < x1 && m_area.contains({end, y}))
            ++end;
        m_skin.writeRow(y, x, end - x, m_row.data());
        m_changed.add(PixelRect{x, y, end, y + 1});
        x = end;
    }
}

void Stroke::paintSpanWithImage(int y, int x0, int x1)
{
    paintSpan(y, x0, x1);
    if (const std::optional<Pixel> image = m_area.mirrorOf({x1 - 1, y}))
        paintSpan(y, image->x, image->x + (x1 - x0));
}

void Stroke::paintPixel(Pixel p)
{
    paintSpanWithImage(p.y, p.x, p.x + 1);
}

void Stroke::paintBrush(Pixel at)
{
    const PixelRect square = brushSquare(at, m_brushSize);
    for (int y = square.top; y < square.bottom; ++y)
        paintSpanWithImage(y, square.left, square.right);
}

void Stroke::paintLine(Pixel from, Pixel to)
{
    for (Pixel p : linePixels(from, to))
        paintBrush(p);
}

void Stroke::paintRectangle(Pixel a, Pixel b, bool filled)
{
    for (Pixel p : rectanglePixels(a, b, filled))
        paintPixel(p);
}

void Stroke::fill(Pixel at, bool allOfColour)
{
    if (!m_area.contains(at))
        return;
    // The area's colours as they are before any is replaced.
    const PixelRect bounds = m_area.bounds();
    const int width = bounds.width();
    std::vector<TColor> colours(static_cast<std::size_t>(width) * bounds.height());
    for (int y = bounds.top; y < bounds.bottom; ++y)
        m_skin.readRow(y, bounds.left, width, colours.data() + static_cast<std::size_t>(y - bounds.top) * width);
    const auto colourAt = [&](int x, int y) {
        return colours[static_cast<std::size_t>(y - bounds.top) * width + (x - bounds.left)];
    };
    const TColor target = colourAt(at.x, at.y);
    const auto matches = [&](int x, int y) { return m_area.contains({x, y}) && colourAt(x, y) == target; };

    // The runs to paint, found before any is painted: a mirror image may lie
    // in the part still to be searched.
    struct Run {
        int y, x0, x1;
    };
    std::vector<Run> runs;
    if (allOfColour) {
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right;) {
                if (!matches(x, y)) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < bounds.right && matches(end, y))
                    ++end;
                runs.push_back({y, x, end});
                x = end;
            }
    } else {
        // Span by span: each seed grows into its whole run, and the rows
        // above and below seed the runs that touch it.
        std::vector<std::uint8_t> seen(colours.size(), 0);
        const auto mark = [&](int x, int y) -> std::uint8_t& {
            return seen[static_cast<std::size_t>(y - bounds.top) * width + (x - bounds.left)];
        };
        std::vector<Pixel> seeds{at};
        while (!seeds.empty()) {
            const Pixel seed = seeds.back();
            seeds.pop_back();
            if (mark(seed.x, seed.y))
                continue;
            int x0 = seed.x, x1 = seed.x + 1;
            while (x0 > bounds.left && matches(x0 - 1, seed.y))
                --x0;
            while (x1 < bounds.right && matches(x1, seed.y))
                ++x1;
            for (int x = x0; x < x1; ++x)
                mark(x, seed.y) = 1;
            runs.push_back({seed.y, x0, x1});
            for (const int y : {seed.y - 1, seed.y + 1}) {
                if (y < bounds.top || y >= bounds.bottom)
                    continue;
                for (int x = x0; x < x1; ++x)
                    if (!mark(x, y) && matches(x, y) && (x == x0 || !matches(x - 1, y)))
                        seeds.push_back({x, y});
            }
        }
    }
    for (const Run& run : runs)
        paintSpanWithImage(run.y, run.x0, run.x1);
}

} // namespace orvanta
