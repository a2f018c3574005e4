// Listing and replacing the colours of a picture.
#pragma once

#include "imaging/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvanta {

// Selects the prefix of ColorLists::HexList: 0 gives "0x", 1 gives "$"; any
// other value leaves HexList empty.
using HexStyle = std::uint8_t;

// One entry per pixel in every list, visited column by column (x outer, y
// inner), repeats kept. For a pixel with channels r, g, b and v = 0x00BBGGRR:
// the HTML entry is the web form, six digits red first, because the value's
// own eight-digit blue-first pattern is no HTML colour.
struct ColorLists {
    std::vector<std::string> HtmlList;   // "#RRGGBB", red first: red is "#FF0000"
    std::vector<std::string> RgbList;    // "r, g, b"
    std::vector<std::string> HexList;    // "0x" or "$" and v in eight digits: red is "0x000000FF"
    std::vector<std::string> NumberList; // v in decimal: red is "255"
};

ColorLists ListColors(const TBitmap& bitmap, HexStyle style);

// Writes newColor to every pixel that reads exactly oldColor (all 32 bits, no
// tolerance) and returns the same bitmap.
TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor);

} // namespace orvanta
