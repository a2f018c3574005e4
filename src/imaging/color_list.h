// Listing and replacing the colours of a picture.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
};

// The colours of a picture as text lines, one entry per pixel, column by
// column (x outer, y inner), repeats kept. The list holds a snapshot of the
// colours and writes an entry when it is asked for: a list has as many
// entries as the picture has pixels, and a view shows a few of them at a time.
class ColorList {
public:
    ColorList() = default;
    // colors: the entries' colours in list order.
    ColorList(std::shared_ptr<const std::vector<TColor>> colors, ColorNotation notation)
        : m_colors(std::move(colors)), m_notation(notation)
    {
    }

    std::size_t size() const { return m_colors ? m_colors->size() : 0; }
    bool empty() const { return size() == 0; }
    // Entry i, for i < size(): at most 13 characters.
    std::string operator[](std::size_t i) const;
    // Writes entry i to out, which has room for MaxLength characters, and
    // returns its length: for callers that copy many entries elsewhere.
    static constexpr std::size_t MaxLength = 16;
    std::size_t write(std::size_t i, char* out) const;

private:
    std::shared_ptr<const std::vector<TColor>> m_colors; // shared by the four lists
    ColorNotation m_notation = ColorNotation::Html;
};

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

// Writes newColor to every pixel that reads exactly oldColor (all 32 bits, no
// tolerance) and returns the same bitmap.
TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor);

} // namespace orvanta
