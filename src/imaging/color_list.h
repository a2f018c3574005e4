// Listing, counting and replacing the colours of a picture.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/palette.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// How ColorList writes a colour with channels r, g, b and value
// v = 0x00BBGGRR.
enum class ColorNotation : std::uint8_t {
    Html,      // "#RRGGBB", red first: red is "#FF0000"
    Rgb,       // "r, g, b"
    HexPrefix, // "0x" and v in eight digits: red is "0x000000FF"
    HexDollar, // "$" and v in eight digits
    Number,    // v in decimal: red is "255"
    Counted,   // the HTML form, two spaces, the entry's pixel count with a
               // "," between thousands, " px": "#A0522D  1,204 px"
};

// The colours of a picture as text lines: one entry per pixel, column by
// column (x outer, y inner), repeats kept (ListColors), or one entry per
// distinct colour with its pixel count (ListDistinctColors). The list holds a
// snapshot of the colours and writes an entry when it is asked for: a list
// may have as many entries as the picture has pixels, and a view shows a few
// of them at a time.
class ColorList {
public:
    ColorList() = default;
    // colors: the entries' colours in list order; any notation but Counted.
    ColorList(std::shared_ptr<const std::vector<TColor>> colors, ColorNotation notation)
        : m_colors(std::move(colors)), m_notation(notation)
    {
    }
    // A Counted list: the entries' colours with their pixel counts, in list
    // order.
    explicit ColorList(std::shared_ptr<const std::vector<ColorCount>> counts)
        : m_counts(std::move(counts)), m_notation(ColorNotation::Counted)
    {
    }

    std::size_t size() const { return m_colors ? m_colors->size() : m_counts ? m_counts->size() : 0; }
    bool empty() const { return size() == 0; }
    // The colour entry i names, for i < size().
    TColor color(std::size_t i) const { return m_colors ? (*m_colors)[i] : (*m_counts)[i].color; }
    // Entry i, for i < size(): at most 13 characters, or 22 for a Counted
    // list.
    std::string operator[](std::size_t i) const;
    // Writes entry i to out, which has room for MaxLength characters, and
    // returns its length: for callers that copy many entries elsewhere.
    static constexpr std::size_t MaxLength = 24;
    std::size_t write(std::size_t i, char* out) const;

private:
    // One of the two: the colours of a per-pixel list, shared by the four
    // lists of a picture, or a Counted list's colours and counts.
    std::shared_ptr<const std::vector<TColor>> m_colors;
    std::shared_ptr<const std::vector<ColorCount>> m_counts;
    ColorNotation m_notation = ColorNotation::Html;
};

// The colour a text names in any form a ColorList writes but the Counted
// one: "#RRGGBB" (red first), "r, g, b" (the spaces optional), "0x" or "$"
// and the value 0x00BBGGRR in up to eight hex digits, or the value in
// decimal; hex digits in either case. None for any other text, and for a
// value with a non-zero top byte or a channel over 255.
std::optional<TColor> parseColor(std::string_view text);

// Selects the prefix of ColorLists::HexList: 0 gives "0x", 1 gives "$"; any
// other value leaves HexList empty.
using HexStyle = std::uint8_t;

// The HTML list is the web form, six digits red first, because the value's
// own eight-digit blue-first pattern is no HTML colour.
struct ColorLists {
    ColorList HtmlList;
    ColorList RgbList;
    ColorList HexList;
    ColorList NumberList;
};

ColorLists ListColors(const TBitmap& bitmap, HexStyle style);

// Every colour of the picture once, with the number of pixels that have it:
// the most frequent first, colours of equal count in ascending value. Linear
// in the pixels (a radix sort), however many colours there are.
std::vector<ColorCount> CountColors(const TBitmap& bitmap);
// CountColors as a Counted list.
ColorList ListDistinctColors(const TBitmap& bitmap);

// The picture's list in one notation: every pixel's colour as ListColors
// lists them, or for Counted each colour once, as ListDistinctColors lists
// them.
ColorList colorList(const TBitmap& bitmap, ColorNotation notation);

// Writes newColor to every pixel that reads exactly oldColor (all 32 bits, no
// tolerance) and returns the same bitmap.
TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor);

} // namespace orvanta
