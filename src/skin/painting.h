// The painting tools' rules on a skin, without any window: the pixels a
// pencil, a line, a rectangle and a fill change, kept inside the region(s)
// where a stroke started and mirrored across that region's centre when
// asked.
#pragma once

#include "imaging/bitmap.h"
#include "skin/layout.h"

#include <optional>
#include <vector>

namespace orvanta {

// The line from a to b, both ends included: one pixel for each step along
// its longer axis, so it has no gap and no pixel twice. The same two points
// give the same pixels in either order.
std::vector<Pixel> linePixels(Pixel a, Pixel b);

// The rectangle with corners a and b (both included, in any order): its
// outline, or every pixel inside when filled; each pixel once.
std::vector<Pixel> rectanglePixels(Pixel a, Pixel b, bool filled);

// The square a brush of the size (1 to 4 pixels a side) covers at a pixel:
// centred on it, an even size reaching one further right and down.
PixelRect brushSquare(Pixel at, int size);

// Where a stroke paints, fixed where it starts.
class PaintArea {
public:
    // Kept inside, a stroke paints only the pixels of the regions holding its
    // start (their union where they overlap); one started in a gap between
    // regions, or not kept inside, paints anywhere on the skin. Mirrored,
    // every pixel also has its mirror image across the vertical centre line
    // of the first region holding the start in the region table's order (of
    // the skin, in a gap); a centre column of an odd width is its own image.
    PaintArea(Pixel start, bool keepInside, bool mirror);
    // Only these regions (the selected ones), each mirrored in itself: a
    // pixel across the centre of the first of them holding it, so no image
    // falls in another region.
    PaintArea(const std::vector<BodyPart>& parts, bool mirror);

    bool contains(Pixel p) const;
    // The image of a pixel of the area while mirroring; the image may lie
    // outside the area. A pixel outside the area has none.
    std::optional<Pixel> mirrorOf(Pixel p) const;
    // The smallest rectangle that holds the whole area, and the rectangles
    // it is the union of.
    const PixelRect& bounds() const { return m_bounds; }
    const std::vector<PixelRect>& rects() const { return m_rects; }

private:
    void add(const PixelRect& rect, int mirrorSum);

    std::vector<PixelRect> m_rects; // the regions'; the skin's alone when not kept inside
    std::vector<int> m_mirrorSums;  // in a rectangle, a pixel's image is at x' = sum - x
    PixelRect m_bounds;
    bool m_mirror;
};

// One stroke's painting: pixels of one colour inside its area, each with its
// mirror image, written into the skin at once, with the rectangle they
// changed kept.
class Stroke {
public:
    // On a palette skin the colour takes the first palette entry that holds
    // it, else an entry no pixel uses (the palette changes), else the
    // nearest entry, and nearestOnly() then says so.
    Stroke(TBitmap& skin, PaintArea area, TColor color, int brushSize = 1);

    // The pixel where the area holds it, with its mirror image where the
    // area holds that too.
    void paintPixel(Pixel p);
    // The brush's square at the pixel.
    void paintBrush(Pixel at);
    // The brush at every pixel of the line, both ends included.
    void paintLine(Pixel from, Pixel to);
    void paintRectangle(Pixel a, Pixel b, bool filled);
    // Replaces the 4-connected area of exactly the colour the pixel has, or
    // with allOfColour every pixel of that colour, inside the area; that
    // pixel may then lie outside it.
    void fill(Pixel at, bool allOfColour);

    // The skin rectangle the stroke has written so far, mirror images
    // included; pixels written with the colour they had count too.
    const PixelRect& changed() const { return m_changed; }
    bool nearestOnly() const { return m_nearestOnly; }

private:
    // The pixels x0 .. x1 - 1 of row y that the area holds, with their
    // images where asked while mirroring.
    void paintSpan(int y, int x0, int x1, bool withImage);
    // The pixels x0 .. x1 - 1 of row y, all inside the skin and the area.
    void writeSpan(int y, int x0, int x1);

    TBitmap& m_skin;
    PaintArea m_area;
    TColor m_color;
    int m_brushSize;
    PixelRect m_changed;
    bool m_nearestOnly = false;
    // The colour a row's worth: as a colour, and as the skin stores it
    // (empty where writing a colour must go through writeRow: a picture
    // with alpha keeps each pixel's own).
    std::vector<TColor> m_row;
    std::vector<std::uint8_t> m_stored;
};

} // namespace orvanta
