#include "imaging/color_list.h"

#include "imaging/color_map.h"

#include <charconv>

namespace orvanta {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

char* putHex(char* p, std::uint32_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        *p++ = HexDigits[(value >> (4 * i)) & 15];
    return p;
}

char* putDecimal(char* p, std::uint32_t value)
{
    return std::to_chars(p, p + 10, value).ptr;
}

} // namespace

ColorLists ListColors(const TBitmap& bitmap, HexStyle style)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Decode once in storage order, then walk column by column.
    std::vector<TColor> pixels(count);
    for (int y = 0; y < height; ++y)
        bitmap.readRow(y, 0, width, pixels.data() + static_cast<std::size_t>(y) * width);

    const char* prefix = style == 0 ? "0x" : "$";
    const std::size_t prefixLength = style == 0 ? 2 : 1;
    ColorLists lists;
    lists.NumberList.reserve(count);
    lists.HtmlList.reserve(count);
    lists.RgbList.reserve(count);
    if (style <= 1)
        lists.HexList.reserve(count);

    char text[16];
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const TColor c = pixels[static_cast<std::size_t>(y) * width + x];
            lists.NumberList.emplace_back(text, putDecimal(text, c));

            text[0] = '#';
            char* end = putHex(text + 1, GetRValue(c), 2);
            end = putHex(end, GetGValue(c), 2);
            end = putHex(end, GetBValue(c), 2);
            lists.HtmlList.emplace_back(text, end);

            end = putDecimal(text, GetRValue(c));
            *end++ = ',', *end++ = ' ';
            end = putDecimal(end, GetGValue(c));
            *end++ = ',', *end++ = ' ';
            end = putDecimal(end, GetBValue(c));
            lists.RgbList.emplace_back(text, end);

            if (style <= 1) {
                std::copy(prefix, prefix + prefixLength, text);
                lists.HexList.emplace_back(text, putHex(text + prefixLength, c, 8));
            }
        }
    }
    return lists;
}

TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor)
{
    // Pixels never carry a top byte, so an old colour with one matches none.
    const TColor replacement = newColor & 0x00FFFFFF;
    mapColors(bitmap, [=](TColor c) { return c == oldColor ? replacement : c; });
    return bitmap;
}

} // namespace orvanta
