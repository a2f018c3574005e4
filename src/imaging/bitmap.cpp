/*
 * Keeps a picture as one unpadded byte buffer with its format, palette and optional alpha header,
 * and converts between that storage and plain colours. Single pixels and format conversions go
 * through readRow and writeRow, which choose the layout by format, so a new layout has to be
 * taught to both. Size changes go through resize, which takes the pixel size from the current
 * format, so the format must be set first. A non-empty alpha header is the sole sign that the
 * spare bits hold alpha, and the write and conversion paths depend on it. Loading and saving are
 * left to the BMP codec and the file routines.
 */
#include "imaging/bitmap.h"

#include "imaging/bmp.h"
#include "imaging/channels.h"
#include "imaging/file_io.h"
#include "imaging/palette.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace orvanta {

namespace {

// True when the two formats lay out their bytes alike, so SetPixelFormat can change the label and
// leave the buffer as it is. The three four-byte formats count as one storage.
bool sameStorage(PixelFormat a, PixelFormat b)
{
    const auto wide = [](PixelFormat f) {
        return f == PixelFormat::Bit32 || f == PixelFormat::Device || f == PixelFormat::Custom;
    };
    return a == b || (wide(a) && wide(b));
}

// Puts the word together byte by byte, low byte first, so the result depends neither on the host's
// byte order nor on the address being even.
std::uint16_t loadWord(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void storeWord(std::uint8_t* p, std::uint16_t w)
{
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}

} // namespace

// Black is index 0 in each of these palettes, which is why a buffer of zero bytes shows as black.
std::vector<TColor> defaultPalette(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Bit1: return {RGB(0, 0, 0), RGB(255, 255, 255)};
    case PixelFormat::Bit4:
        return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    case PixelFormat::Bit8: {
        // The cube comes first, with red slowest and blue fastest, so a colour of levels r, g, b
        // sits at 36r + 6g + b: pure red (5, 0, 0) at 180, white at 215. The grays fill 216 to
        // 255, which makes exactly 256 entries.
        std::vector<TColor> palette;
        palette.reserve(256);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back(RGB(r * 51, g * 51, b * 51));
        // Eight grays inside each of the five gaps between the cube's grays.
        for (int gap = 0; gap < 5; ++gap)
            for (int step = 1; step <= 8; ++step) {
                // Ninths of the gap of 51, rounded to the nearest whole by the + 4: in the first
                // gap step 1 gives 55 / 9 = 6 and step 8 gives 412 / 9 = 45, so no gray repeats a
                // cube level.
                const int level = gap * 51 + (step * 51 + 4) / 9;
                palette.push_back(RGB(level, level, level));
            }
        return palette;
    }
    default: return {};
    }
}

TBitmap::TBitmap(int width, int height, orvanta::PixelFormat format)
    : m_format(format), m_palette(defaultPalette(format))
{
    resize(width, height);
}

// The format is set before resize, which reckons the buffer from it; the picture is still 0 x 0
// then, so no old rows are copied.
TBitmap TBitmap::withUndefinedPixels(int width, int height, orvanta::PixelFormat format)
{
    TBitmap b;
    b.m_format = format;
    b.m_palette = defaultPalette(format);
    b.resize(width, height, false);
    return b;
}

TBitmap TBitmap::adopt(int width, int height, orvanta::PixelFormat format, Bits bits)
{
    TBitmap b;
    b.m_format = format;
    b.m_palette = defaultPalette(format);
    // The signs are tested first, because a negative side cast to size_t would become a huge
    // number. The buffer must match exactly: 2 x 3 in Bit24 takes 18 bytes, no more and no fewer.
    if (width < 0 || height < 0 ||
        bits.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * b.bytesPerPixel())
        throw std::invalid_argument("TBitmap: buffer does not match the size");
    b.m_width = width;
    b.m_height = height;
    b.m_bits = std::move(bits);
    return b;
}

// Builds the new buffer beside the old one, so a failed allocation leaves the bitmap as it was.
void TBitmap::resize(int width, int height, bool clear)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("TBitmap: negative size");
    const std::size_t bpp = static_cast<std::size_t>(bytesPerPixel());
    Bits bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bpp);
    if (clear)
        std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    // Rows are copied one at a time because the two strides differ. scanLine still reckons with
    // the old width here, so the members may change only after this loop.
    const std::size_t keep = static_cast<std::size_t>(std::min(width, m_width)) * bpp;
    for (int y = 0; y < std::min(height, m_height); ++y)
        std::memcpy(bits.data() + y * (width * bpp), scanLine(y), keep);
    m_bits = std::move(bits);
    m_width = width;
    m_height = height;
}

void TBitmap::SetWidth(int width)
{
    if (width != m_width)
        resize(width, m_height);
}

void TBitmap::SetHeight(int height)
{
    if (height != m_height)
        resize(m_width, height);
}

void TBitmap::SetPixelFormat(orvanta::PixelFormat format)
{
    // Must run while m_format is still the old one, which tells where the alpha lies: the last
    // byte of each pixel, masked with 0x00 in Bit32 and 0x7F in Bit15. Without it, a change from
    // Bit32 to Device would carry stale alpha into bytes that are meant to be 0.
    if (format != m_format && hasAlpha()) {
        const auto bpp = static_cast<std::size_t>(bytesPerPixel());
        for (std::size_t i = bpp - 1; i < m_bits.size(); i += bpp)
            m_bits[i] &= static_cast<std::uint8_t>(~alphaBits());
        m_alphaHeader.clear();
    }
    if (sameStorage(format, m_format)) {
        m_format = format;
        return;
    }
    // Goes through plain colours a row at a time, so any pair of formats works without a routine
    // of its own. The result replaces the whole bitmap, palette included.
    TBitmap converted(m_width, m_height, format);
    std::vector<TColor> row(static_cast<std::size_t>(m_width));
    for (int y = 0; y < m_height; ++y) {
        readRow(y, 0, m_width, row.data());
        converted.writeRow(y, 0, m_width, row.data());
    }
    *this = std::move(converted);
}

namespace {

// The top byte is widened to unsigned before its shift, since a value from 128 up would reach the
// sign bit of an int.
std::uint32_t get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An info header as a save writes it for pixels with alpha, whatever the file
// had: the masks those of the pixels as they are now (after a header with no
// room for the alpha mask, with the alpha bit fields), the picture's own
// fields (its size, depth, colours) left for the save to fill in, and a
// profile the file embedded or linked, which is not kept, replaced by sRGB.
// A header too short or cut off becomes a plain 56-byte one. Reading a saved
// file gives the same header back.
std::vector<std::uint8_t> normalAlphaHeader(std::vector<std::uint8_t> info, PixelFormat format)
{
    constexpr std::size_t Masks = 40, WithAlphaMask = 56, ColorSpace = 56, Profile = 112, V5 = 124;
    const std::size_t size = info.size() >= 4 ? get32(info.data()) : 0;
    // A header of 40 or 52 bytes must come with its masks up to byte 56, a longer one must be
    // exactly as long as it says: 40 with 56 bytes given is kept, 124 with 100 given is replaced.
    if (size < 40 || info.size() != std::max(size, WithAlphaMask)) {
        info.assign(WithAlphaMask, 0);
        put32(info.data(), WithAlphaMask);
    }
    std::uint8_t* p = info.data();
    std::fill(p + 4, p + 16, 0);  // width, height, planes, depth
    std::fill(p + 20, p + 24, 0); // the pixels' size
    std::fill(p + 32, p + 40, 0); // the palette's
    put32(p + 16, get32(p) < WithAlphaMask ? 6 : 3);
    const std::uint32_t masks[2][4] = {{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                       {0x7C00, 0x03E0, 0x001F, 0x8000}};
    for (int i = 0; i < 4; ++i)
        put32(p + Masks + 4 * i, masks[format == PixelFormat::Bit15][i]);
    if (info.size() >= V5) {
        const std::uint32_t type = get32(p + ColorSpace);
        if (type == 0x4D424544 || type == 0x4C494E4B) { // "MBED", "LINK"
            put32(p + ColorSpace, 0x73524742);          // "sRGB"
            put32(p + Profile, 0);
            put32(p + Profile + 4, 0);
        }
    }
    return info;
}

} // namespace

void TBitmap::setAlpha(std::vector<std::uint8_t> header)
{
    // An empty header passes through untouched, for normalAlphaHeader would make 56 bytes of it
    // and so turn alpha on.
    if (alphaBits() != 0)
        m_alphaHeader = header.empty() ? std::move(header) : normalAlphaHeader(std::move(header), m_format);
}

// Copies the header alone: the caller brings the pixels' alpha bits over itself. A source without
// alpha turns it off here too.
void TBitmap::takeAlphaOf(const TBitmap& source)
{
    if (alphaBits() != 0 && source.m_format == m_format)
        m_alphaHeader = source.m_alphaHeader;
}

void TBitmap::setPalette(std::span<const TColor> entries)
{
    if (m_palette.empty())
        return;
    // Surplus entries are dropped and missing ones turn black: 3 entries given to a Bit4 picture
    // leave 13 black. The palette's size never changes.
    const std::size_t n = std::min(entries.size(), m_palette.size());
    std::transform(entries.begin(), entries.begin() + n, m_palette.begin(), [](TColor c) { return c & 0x00FFFFFF; });
    std::fill(m_palette.begin() + n, m_palette.end(), TColor{0});
}

TColor TBitmap::Pixels(int x, int y) const
{
    // readRow checks no bounds, so the test has to be made here.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return InvalidColor;
    TColor c;
    readRow(y, x, 1, &c);
    return c;
}

void TBitmap::SetPixels(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    writeRow(y, x, 1, &color);
}

void TBitmap::readRow(int y, int x, int n, TColor* out) const
{
    const std::uint8_t* p = scanLine(y) + static_cast<std::size_t>(x) * bytesPerPixel();
    switch (m_format) {
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8:
        // Indices a loaded palette does not cover are padded black; only a
        // raw write through scanLine can put one past the palette's end.
        for (int i = 0; i < n; ++i)
            out[i] = p[i] < m_palette.size() ? m_palette[p[i]] : TColor{0};
        break;
    case PixelFormat::Bit15:
        for (int i = 0; i < n; ++i)
            out[i] = channels::decode555(loadWord(p + 2 * i));
        break;
    case PixelFormat::Bit16:
        for (int i = 0; i < n; ++i)
            out[i] = channels::decode565(loadWord(p + 2 * i));
        break;
    case PixelFormat::Bit24:
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = RGB(p[2], p[1], p[0]);
        break;
    default:
        for (int i = 0; i < n; ++i, p += 4)
            out[i] = RGB(p[2], p[1], p[0]);
        break;
    }
}

void TBitmap::writeRow(int y, int x, int n, const TColor* in)
{
    std::uint8_t* p = scanLine(y) + static_cast<std::size_t>(x) * bytesPerPixel();
    switch (m_format) {
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: {
        // One matcher serves the whole run, so writing a row in one call spares building it again
        // for each pixel.
        PaletteMatcher matcher(m_palette);
        for (int i = 0; i < n; ++i)
            p[i] = matcher.nearest(in[i]);
        break;
    }
    case PixelFormat::Bit15:
        if (hasAlpha()) { // a colour is written, not the alpha bit above it
            for (int i = 0; i < n; ++i)
                storeWord(p + 2 * i,
                          static_cast<std::uint16_t>(channels::encode555(in[i]) | (loadWord(p + 2 * i) & 0x8000)));
            break;
        }
        for (int i = 0; i < n; ++i)
            storeWord(p + 2 * i, channels::encode555(in[i]));
        break;
    case PixelFormat::Bit16:
        for (int i = 0; i < n; ++i)
            storeWord(p + 2 * i, channels::encode565(in[i]));
        break;
    case PixelFormat::Bit24:
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = GetBValue(in[i]);
            p[1] = GetGValue(in[i]);
            p[2] = GetRValue(in[i]);
        }
        break;
    default: {
        // A colour is written, not the alpha beside it.
        const bool alpha = hasAlpha();
        for (int i = 0; i < n; ++i, p += 4) {
            p[0] = GetBValue(in[i]);
            p[1] = GetGValue(in[i]);
            p[2] = GetRValue(in[i]);
            // Buffers made by withUndefinedPixels hold anything here, and operator== compares this
            // byte too, so it is set to 0 unless it is alpha.
            if (!alpha)
                p[3] = 0;
        }
        break;
    }
    }
}

void TBitmap::LoadFromFile(const std::filesystem::path& path)
{
    // The header says how much of the file the picture needs, so neither a
    // file of another kind nor bytes past the picture are read.
    *this = readBmpFile(path, BmpHeaderBytes);
}

void TBitmap::SaveToFile(const std::filesystem::path& path) const
{
    // The file is encoded in memory before writeFileSafely is called, so a failure while encoding
    // does not touch the path.
    writeFileSafely(path, writeBmp(*this));
}

} // namespace orvanta
