#include "imaging/color_list.h"

#include "imaging/color_map.h"
#include "imaging/simd.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

namespace orvanta {

namespace {

// The text of every channel value, so formatting a pixel copies digits
// instead of computing them. Texts are little-endian words, first character
// lowest, so an entry is a few whole-word stores; every writer has room for
// the words past the entry's end.
static_assert(std::endian::native == std::endian::little);
struct Digits {
    std::array<std::uint16_t, 256> hex{};
    std::array<std::uint64_t, 256> decimalAndComma{}; // "r, "
    std::array<std::uint32_t, 256> decimal{};
    std::array<std::uint8_t, 256> decimalLength{};
    std::array<std::uint16_t, 100> pairs{};

    constexpr Digits()
    {
        for (int v = 0; v < 100; ++v)
            pairs[v] = static_cast<std::uint16_t>(('0' + v / 10) | ('0' + v % 10) << 8);
        constexpr char HexDigits[] = "0123456789ABCDEF";
        for (int v = 0; v < 256; ++v) {
            hex[v] = static_cast<std::uint16_t>(HexDigits[v >> 4] | HexDigits[v & 15] << 8);
            const int length = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            std::uint32_t text = 0;
            for (int k = 0, rest = v; k < length; ++k, rest /= 10)
                text |= static_cast<std::uint32_t>('0' + rest % 10) << 8 * (length - 1 - k);
            decimal[v] = text;
            decimalLength[v] = static_cast<std::uint8_t>(length);
            decimalAndComma[v] = text | std::uint64_t{','} << 8 * length | std::uint64_t{' '} << 8 * (length + 1);
        }
    }
    static constexpr std::uint16_t word(const char (&two)[3])
    {
        return static_cast<std::uint16_t>(two[0] | two[1] << 8);
    }
    // "#RRGGBB".
    std::uint64_t html(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        return '#' | std::uint64_t{hex[r]} << 8 | std::uint64_t{hex[g]} << 24 | std::uint64_t{hex[b]} << 40;
    }
    // Eight hex digits of a colour value, blue first: 0x00BBGGRR.
    std::uint64_t hexValue(std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        return hex[0] | std::uint64_t{hex[b]} << 16 | std::uint64_t{hex[g]} << 32 | std::uint64_t{hex[r]} << 48;
    }
    // A colour value, below 10^8; p must have room for eight characters.
    char* putNumber(char* p, std::uint32_t v) const
    {
        const std::uint32_t high = v / 10000, low = v % 10000;
        std::uint64_t all = pairs[high / 100] | std::uint64_t{pairs[high % 100]} << 16 |
                            std::uint64_t{pairs[low / 100]} << 32 | std::uint64_t{pairs[low % 100]} << 48;
        // Leading '0' characters are zero bytes of all ^ "00000000" from the
        // lowest up; the last digit always stays.
        const int zeros = std::countr_zero((all ^ 0x3030303030303030u) | std::uint64_t{1} << 56) / 8;
        all >>= 8 * zeros;
        std::memcpy(p, &all, 8);
        return p + 8 - zeros;
    }
    // The same with a "," between thousands; p must have room for ten
    // characters. A count of pixels is below 10^8 (MaxBitmapPixels).
    char* putGrouped(char* p, std::uint32_t v) const
    {
        char plain[8];
        const auto length = static_cast<int>(putNumber(plain, v) - plain);
        for (int i = 0; i < length; ++i) {
            if (i > 0 && (length - i) % 3 == 0)
                *p++ = ',';
            *p++ = plain[i];
        }
        return p;
    }
};
constexpr Digits digits;

// A stable radix sort of keys below 2^bits, in 12-bit digits from the least
// significant (a digit's tally stays in the first-level cache). Every key is
// tallied as it is made, so the sort reads the items only to move them; a
// digit all keys share costs no move, so a picture of one colour, or colours
// of one count, sort at once.
class RadixSort {
public:
    // Rounds up to whole digits: 24 bits need two passes, 13 also two, and 0 bits none, in which
    // case sort leaves the items as they are.
    explicit RadixSort(int bits) : m_starts(static_cast<std::size_t>((bits + DigitBits - 1) / DigitBits)) {}
    void tally(std::uint32_t key)
    {
        for (std::size_t d = 0; d < m_starts.size(); ++d)
            ++m_starts[d][digit(key, d)];
    }
    // Sorts the items, each of whose keys was tallied once, keeping items of
    // equal key in their order.
    template <class Items, class Key> void sort(Items& items, Key key)
    {
        Items sorted;
        for (std::size_t d = 0; d < m_starts.size(); ++d) {
            auto& start = m_starts[d];
            // One bucket holding all items means this pass would change nothing. An empty list
            // also stops here, as its zero tallies equal its size.
            if (std::find(start.begin(), start.end(), items.size()) != start.end())
                continue;
            // Turns tallies into the first position of each bucket: 2, 0, 3 becomes 0, 2, 2.
            // Below, each position advances as an item is placed, so equal digits keep their
            // order, which the next pass depends on.
            std::uint32_t next = 0;
            for (std::uint32_t& s : start)
                next += std::exchange(s, next);
            sorted.resize(items.size());
            for (const auto& item : items)
                sorted[start[digit(key(item), d)]++] = item;
            items.swap(sorted);
        }
    }

private:
    static constexpr int DigitBits = 12;
    static std::uint32_t digit(std::uint32_t key, std::size_t d)
    {
        return (key >> (DigitBits * d)) & ((1u << DigitBits) - 1);
    }

    std::vector<std::array<std::uint32_t, std::size_t{1} << DigitBits>> m_starts;
};

// Blocks of 32 pixels: each pixel's match once, spread to its three bytes,
// then one blend of the block's 96 bytes. The compiler turns the three-byte
// strides into shuffles and the blend into whole vectors.
ORVANTA_VECTOR_CLONES void replace24(std::uint8_t* __restrict p, std::size_t pixels, TColor from, TColor to)
{
    constexpr std::size_t Block = 32;
    const std::uint8_t fb = GetBValue(from), fg = GetGValue(from), fr = GetRValue(from);
    std::uint8_t toBytes[3 * Block];
    for (std::size_t j = 0; j < Block; ++j)
        toBytes[3 * j] = GetBValue(to), toBytes[3 * j + 1] = GetGValue(to), toBytes[3 * j + 2] = GetRValue(to);
    std::size_t i = 0;
    for (; i + Block <= pixels; i += Block) {
        std::uint8_t* q = p + 3 * i;
        std::uint8_t match[Block], mask[3 * Block];
        for (std::size_t j = 0; j < Block; ++j)
            match[j] = ((q[3 * j] == fb) & (q[3 * j + 1] == fg) & (q[3 * j + 2] == fr)) ? 0xFF : 0;
        for (std::size_t j = 0; j < Block; ++j)
            mask[3 * j] = mask[3 * j + 1] = mask[3 * j + 2] = match[j];
        for (std::size_t j = 0; j < 3 * Block; ++j)
            q[j] = static_cast<std::uint8_t>((q[j] & ~mask[j]) | (toBytes[j] & mask[j]));
    }
    for (std::uint8_t* q = p + 3 * i; q < p + 3 * pixels; q += 3)
        if (q[0] == fb && q[1] == fg && q[2] == fr)
            std::copy_n(toBytes, 3, q);
}

ORVANTA_VECTOR_CLONES void replace32(std::uint8_t* p, std::size_t pixels, std::uint32_t from, std::uint32_t to)
{
    // Storing every word, changed or not, keeps the loop branch-free and
    // vectorised. The fourth byte (0, or the pixel's alpha) stays.
    for (std::size_t i = 0; i < 4 * pixels; i += 4) {
        const std::uint32_t w = loadWord(p + i);
        storeWord(p + i, (w & 0x00FFFFFFu) == from ? (w & 0xFF000000u) | to : w);
    }
}

// Every pixel's colour in a per-pixel list's order, column by column, so an
// entry is one lookup. A band of rows at a time goes to the columns, so that
// each column gets a whole cache line of the band at once: a row at a time
// would write each colour a column's length from the last, and a picture's
// columns would fight over a few cache sets.
std::shared_ptr<const std::vector<TColor>> columnColors(const TBitmap& bitmap)
{
    constexpr int Band = 16;
    const int width = bitmap.Width(), height = bitmap.Height();
    auto colors =
        std::make_shared<std::vector<TColor>>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<TColor> band(static_cast<std::size_t>(width) * Band);
    for (int y0 = 0; y0 < height; y0 += Band) {
        const int rows = std::min(Band, height - y0);
        for (int r = 0; r < rows; ++r)
            bitmap.readRow(y0 + r, 0, width, band.data() + static_cast<std::size_t>(r) * width);
        TColor* column = colors->data() + y0;
        for (int x = 0; x < width; ++x, column += height)
            for (int r = 0; r < rows; ++r)
                column[r] = band[static_cast<std::size_t>(r) * width + x];
    }
    return colors;
}

} // namespace

std::string ColorList::operator[](std::size_t i) const
{
    // The text gets no terminating zero, so the length returned by write bounds the string.
    char text[MaxLength];
    return std::string(text, write(i, text));
}

std::size_t ColorList::write(std::size_t i, char* text) const
{
    const TColor c = color(i);
    const std::uint8_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Stores a whole word and keeps its first characters.
    const auto put = [](char* p, auto word, std::size_t length) {
        std::memcpy(p, &word, sizeof word);
        return p + length;
    };
    char* end = text;
    switch (m_notation) {
    case ColorNotation::Html:
    case ColorNotation::Counted:
        end = put(end, digits.html(r, g, b), 7);
        if (m_notation == ColorNotation::Counted) {
            *end++ = ' ', *end++ = ' ';
            end = digits.putGrouped(end, (*m_counts)[i].count);
            *end++ = ' ', *end++ = 'p', *end++ = 'x';
        }
        break;
    case ColorNotation::Rgb:
        end = put(end, digits.decimalAndComma[r], digits.decimalLength[r] + 2u);
        end = put(end, digits.decimalAndComma[g], digits.decimalLength[g] + 2u);
        end = put(end, digits.decimal[b], digits.decimalLength[b]);
        break;
    case ColorNotation::HexPrefix: end = put(put(end, Digits::word("0x"), 2), digits.hexValue(r, g, b), 8); break;
    case ColorNotation::HexDollar: end = put(put(end, '$', 1), digits.hexValue(r, g, b), 8); break;
    case ColorNotation::Number: end = digits.putNumber(end, c); break;
    }
    return static_cast<std::size_t>(end - text);
}

ColorLists ListColors(const TBitmap& bitmap, HexStyle style)
{
    std::shared_ptr<const std::vector<TColor>> colors = columnColors(bitmap);
    ColorLists lists;
    lists.HtmlList = ColorList(colors, ColorNotation::Html);
    lists.RgbList = ColorList(colors, ColorNotation::Rgb);
    if (style <= 1)
        lists.HexList = ColorList(colors, style == 0 ? ColorNotation::HexPrefix : ColorNotation::HexDollar);
    lists.NumberList = ColorList(std::move(colors), ColorNotation::Number);
    return lists;
}

std::vector<ColorCount> CountColors(const TBitmap& bitmap)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    // Every element is written before it is read: no clearing first.
    using Colors = std::vector<TColor, detail::UninitAllocator<TColor>>;
    Colors pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Sorted by value, each colour is one run.
    RadixSort byColor(24);
    for (int y = 0; y < height; ++y) {
        TColor* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        bitmap.readRow(y, 0, width, row);
        for (int x = 0; x < width; ++x)
            byColor.tally(row[x]);
    }
    byColor.sort(pixels, [](TColor c) { return c; });
    // Counts the runs first, so the result is allocated once at its exact size.
    std::size_t runs = pixels.empty() ? 0 : 1;
    for (std::size_t i = 1; i < pixels.size(); ++i)
        runs += pixels[i] != pixels[i - 1];
    std::vector<ColorCount> counts;
    counts.reserve(runs);
    for (const TColor c : pixels) {
        if (counts.empty() || counts.back().color != c)
            counts.push_back({c, 0});
        ++counts.back().count;
    }
    // Then by count, most first; the sort keeps the runs' order for ties.
    if (!counts.empty()) {
        // An empty picture has no largest count to read, hence the guard.
        const auto [least, most] = std::minmax_element(
            counts.begin(), counts.end(), [](const ColorCount& a, const ColorCount& b) { return a.count < b.count; });
        // The sort is ascending, so the key is the distance from the largest count: counts 5, 2, 9
        // give keys 4, 7, 0 and come out as 9, 5, 2. The largest key, 7, needs 3 bits, hence one
        // pass. Equal counts stay in ascending colour order.
        const auto key = [top = most->count](const ColorCount& c) { return top - c.count; };
        RadixSort byCount(static_cast<int>(std::bit_width(key(*least))));
        for (const ColorCount& c : counts)
            byCount.tally(key(c));
        byCount.sort(counts, key);
    }
    return counts;
}

ColorList ListDistinctColors(const TBitmap& bitmap)
{
    return ColorList(std::make_shared<const std::vector<ColorCount>>(CountColors(bitmap)));
}

ColorList colorList(const TBitmap& bitmap, ColorNotation notation)
{
    if (notation == ColorNotation::Counted)
        return ListDistinctColors(bitmap);
    return ColorList(columnColors(bitmap), notation);
}

TBitmap& ReplaceColor(TBitmap& bitmap, TColor oldColor, TColor newColor)
{
    // Pixels never carry a top byte, so an old colour with one matches none.
    if (oldColor >> 24 != 0)
        return bitmap;
    newColor &= 0x00FFFFFF;
    const std::size_t pixels = static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    switch (bitmap.bytesPerPixel()) {
    case 3: {
        // The AVX-512 kernel's blocks where the processor has it, then the
        // plain loop for the rest.
        const std::size_t done = wide::replace24(bitmap.bits().data(), pixels, toWord(oldColor), toWord(newColor));
        replace24(bitmap.bits().data() + 3 * done, pixels - done, oldColor, newColor);
        break;
    }
    case 4: replace32(bitmap.bits().data(), pixels, toWord(oldColor), toWord(newColor)); break;
    default: mapColors(bitmap, [=](TColor c) { return c == oldColor ? newColor : c; }); break;
    }
    return bitmap;
}

namespace {

// The whole text as a number in the base, or none.
std::optional<std::uint32_t> wholeNumber(std::string_view text, int base)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<TColor> parseColor(std::string_view text)
{
    std::optional<std::uint32_t> value;
    if (text.starts_with('#')) {
        if (text.size() != 7)
            return std::nullopt;
        value = wholeNumber(text.substr(1), 16); // red first: 0xRRGGBB
        if (value)
            value = RGB(static_cast<int>(*value >> 16), static_cast<int>(*value >> 8 & 0xFF),
                        static_cast<int>(*value & 0xFF));
    } else if (text.find(',') != std::string_view::npos) {
        std::array<int, 3> channels{};
        std::size_t count = 0;
        for (std::size_t start = 0;; ++count) {
            const std::size_t comma = text.find(',', start);
            std::string_view part = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
            while (part.starts_with(' '))
                part.remove_prefix(1);
            while (part.ends_with(' '))
                part.remove_suffix(1);
            const auto number = wholeNumber(part, 10);
            if (count == channels.size() || !number || *number > 255)
                return std::nullopt;
            channels[count] = static_cast<int>(*number);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (count != channels.size() - 1)
            return std::nullopt;
        value = RGB(channels[0], channels[1], channels[2]);
    } else if (text.starts_with("0x") || text.starts_with("0X") || text.starts_with('$')) {
        const std::string_view hex = text.substr(text.starts_with('$') ? 1 : 2);
        if (hex.size() > 8)
            return std::nullopt;
        value = wholeNumber(hex, 16);
    } else {
        value = wholeNumber(text, 10);
    }
    if (!value || *value > 0x00FFFFFFu)
        return std::nullopt;
    return *value;
}

} // namespace orvanta
