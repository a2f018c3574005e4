#include "imaging/color_list.h"

#include "imaging/color_map.h"
#include "imaging/simd.h"

#include <array>
#include <cstring>

namespace orvanta {

namespace {

// The text of every channel value, so formatting a pixel copies digits
// instead of computing them.
struct Digits {
    std::array<std::array<char, 2>, 256> hex{};
    std::array<std::array<char, 3>, 256> decimal{};
    std::array<std::uint8_t, 256> decimalLength{};
    std::array<std::array<char, 2>, 100> pairs{};

    constexpr Digits()
    {
        for (int v = 0; v < 100; ++v)
            pairs[v] = {char('0' + v / 10), char('0' + v % 10)};
        constexpr char HexDigits[] = "0123456789ABCDEF";
        for (int v = 0; v < 256; ++v) {
            hex[v] = {HexDigits[v >> 4], HexDigits[v & 15]};
            if (v >= 100)
                decimal[v] = {char('0' + v / 100), char('0' + v / 10 % 10), char('0' + v % 10)};
            else if (v >= 10)
                decimal[v] = {char('0' + v / 10), char('0' + v % 10), 0};
            else
                decimal[v] = {char('0' + v), 0, 0};
            decimalLength[v] = static_cast<std::uint8_t>(v >= 100 ? 3 : v >= 10 ? 2 : 1);
        }
    }
    char* putHex(char* p, std::uint8_t v) const
    {
        std::memcpy(p, hex[v].data(), 2);
        return p + 2;
    }
    char* putDecimal(char* p, std::uint8_t v) const
    {
        std::memcpy(p, decimal[v].data(), 3);
        return p + decimalLength[v];
    }
    // A colour value, below 10^8; p must have room for eight characters.
    char* putNumber(char* p, std::uint32_t v) const
    {
        char all[8];
        const std::uint32_t high = v / 10000, low = v % 10000;
        std::memcpy(all, pairs[high / 100].data(), 2);
        std::memcpy(all + 2, pairs[high % 100].data(), 2);
        std::memcpy(all + 4, pairs[low / 100].data(), 2);
        std::memcpy(all + 6, pairs[low % 100].data(), 2);
        const int length =
            1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) + (v >= 10000000);
        std::memcpy(p, all + 8 - length, static_cast<std::size_t>(length));
        return p + length;
    }
};
constexpr Digits digits;

ORVANTA_VECTOR_CLONES void replace24(std::uint8_t* p, std::size_t pixels, TColor from, TColor to)
{
    const std::uint8_t fb = GetBValue(from), fg = GetGValue(from), fr = GetRValue(from);
    const std::uint8_t tb = GetBValue(to), tg = GetGValue(to), tr = GetRValue(to);
    for (std::size_t i = 0; i < pixels; ++i, p += 3) {
        const bool match = p[0] == fb && p[1] == fg && p[2] == fr;
        p[0] = match ? tb : p[0];
        p[1] = match ? tg : p[1];
        p[2] = match ? tr : p[2];
    }
}

ORVANTA_VECTOR_CLONES void replace32(std::uint8_t* p, std::size_t pixels, std::uint32_t from, std::uint32_t to)
{
    // Storing every word, changed or not, keeps the loop branch-free and
    // vectorised.
    for (std::size_t i = 0; i < 4 * pixels; i += 4) {
        const std::uint32_t w = loadWord(p + i);
        storeWord(p + i, w == from ? to : w);
    }
}

} // namespace

std::string ColorList::operator[](std::size_t i) const
{
    char text[MaxLength];
    return std::string(text, write(i, text));
}

std::size_t ColorList::write(std::size_t i, char* text) const
{
    const TColor c = (*m_colors)[i];
    const std::uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    char* end = text;
    switch (m_notation) {
    case ColorNotation::Html:
        *end++ = '#';
        end = digits.putHex(digits.putHex(digits.putHex(end, r), g), b);
        break;
    case ColorNotation::Rgb:
        end = digits.putDecimal(end, r);
        *end++ = ',', *end++ = ' ';
        end = digits.putDecimal(end, g);
        *end++ = ',', *end++ = ' ';
        end = digits.putDecimal(end, b);
        break;
    case ColorNotation::HexPrefix:
    case ColorNotation::HexDollar:
        if (m_notation == ColorNotation::HexPrefix)
            *end++ = '0', *end++ = 'x';
        else
            *end++ = '$';
        end = digits.putHex(digits.putHex(digits.putHex(digits.putHex(end, 0), b), g), r);
        break;
    case ColorNotation::Number: end = digits.putNumber(end, c); break;
    }
    return static_cast<std::size_t>(end - text);
}

ColorLists ListColors(const TBitmap& bitmap, HexStyle style)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    // Column by column, so an entry is one lookup.
    auto colors =
        std::make_shared<std::vector<TColor>>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<TColor> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        bitmap.readRow(y, 0, width, row.data());
        TColor* column = colors->data() + y;
        for (int x = 0; x < width; ++x, column += height)
            *column = row[x];
    }

    ColorLists lists;
    lists.HtmlList = ColorList(colors, ColorNotation::Html);
    lists.RgbList = ColorList(colors, ColorNotation::Rgb);
    if (style <= 1)
        lists.HexList = ColorList(colors, style == 0 ? ColorNotation::HexPrefix : ColorNotation::HexDollar);
    lists.NumberList = ColorList(std::move(colors), ColorNotation::Number);
    return lists;
}

TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor)
{
    // Pixels never carry a top byte, so an old colour with one matches none.
    if (oldColor >> 24 != 0)
        return bitmap;
    newColor &= 0x00FFFFFF;
    const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    switch (bitmap.bytesPerPixel()) {
    case 3: replace24(bitmap.bits().data(), pixels, oldColor, newColor); break;
    case 4: replace32(bitmap.bits().data(), pixels, toWord(oldColor), toWord(newColor)); break;
    default: mapColors(bitmap, [=](TColor c) { return c == oldColor ? newColor : c; }); break;
    }
    return bitmap;
}

} // namespace orvanta
