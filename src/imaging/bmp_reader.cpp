// BMP decoding. Every field of the file is checked before it is used; the
// first check that fails names the rejection in a comment beside it.
#include "imaging/bmp.h"
#include "imaging/channels.h"
#include "imaging/file_io.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace orvanta {

namespace {

[[noreturn]] void notValid()
{
    throw Error(bmp_messages::NotValid);
}
[[noreturn]] void readError()
{
    throw Error(bmp_messages::ReadError);
}

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

class Bytes {
public:
    explicit Bytes(std::span<const std::byte> data) : m_data(data) {}
    std::size_t size() const { return m_data.size(); }
    const std::uint8_t* at(std::size_t offset) const
    {
        return reinterpret_cast<const std::uint8_t*>(m_data.data()) + offset;
    }
    std::uint8_t u8(std::size_t offset) const { return *at(offset); }
    std::uint16_t u16(std::size_t offset) const { return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8); }
    std::uint32_t u32(std::size_t offset) const
    {
        return u16(offset) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    std::int32_t s32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

private:
    std::span<const std::byte> m_data;
};

// One channel of a bit-field pixel: where its bits lie and how to widen them.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        bits = std::popcount(mask);
    }
    std::uint8_t operator()(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        return bits >= 8 ? static_cast<std::uint8_t>(v >> (bits - 8)) : channels::widen(v, bits);
    }
};

struct Header {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    std::uint32_t alphaMask = 0; // of bit fields whose header has one
    std::size_t paletteOffset = 0;
    int paletteEntrySize = 4;
    std::uint32_t dataOffset = 0;
};

bool is555(const Header& h)
{
    return h.bitCount == 16 && h.masks[0] == 0x7C00 && h.masks[1] == 0x03E0 && h.masks[2] == 0x001F;
}

bool is565(const Header& h)
{
    return h.bitCount == 16 && h.masks[0] == 0xF800 && h.masks[1] == 0x07E0 && h.masks[2] == 0x001F;
}

Header readHeader(const Bytes& file)
{
    if (file.size() < 2 || file.u8(0) != 'B' || file.u8(1) != 'M')
        notValid(); // no BM signature
    if (file.size() < 18)
        readError();

    Header h;
    h.dataOffset = file.u32(10);
    h.headerSize = file.u32(14);
    switch (h.headerSize) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: break;
    default: notValid(); // a header of another kind
    }
    if (file.size() < 14 + h.headerSize)
        readError();

    int planes = 0;
    if (h.headerSize == 12) {
        h.width = file.u16(18);
        h.height = file.u16(20);
        planes = file.u16(22);
        h.bitCount = file.u16(24);
        h.paletteEntrySize = 3;
    } else {
        h.width = file.s32(18);
        h.height = file.s32(22);
        planes = file.u16(26);
        h.bitCount = file.u16(28);
        h.compression = file.u32(30);
        h.colorsUsed = file.u32(46);
    }

    if (planes != 1)
        notValid();
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height; // an int32 minimum becomes 2^31 and fails the side check
    }
    if (h.width <= 0 || h.height == 0 || h.width > MaxBitmapSide || h.height > MaxBitmapSide ||
        h.width * h.height > MaxBitmapPixels)
        notValid(); // no picture, or one larger than the program handles
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: notValid();
    }

    std::size_t afterHeader = 14 + h.headerSize;
    switch (h.compression) {
    case Rgb: break;
    case Rle8:
        if (h.bitCount != 8 || h.topDown)
            notValid(); // RLE8 holds 8-bit pictures stored bottom-up only
        break;
    case Rle4:
        if (h.bitCount != 4 || h.topDown)
            notValid();
        break;
    case BitFields:
    case AlphaBitFields: {
        if (h.bitCount != 16 && h.bitCount != 32)
            notValid();
        // Masks the header has no room for follow it: all after a 40-byte
        // one, the alpha mask of the alpha bit fields after a 52-byte one.
        constexpr std::size_t maskOffset = 54;
        const std::size_t masksEnd = maskOffset + (h.compression == BitFields ? 12 : 16);
        if (masksEnd > afterHeader) {
            afterHeader = masksEnd;
            if (file.size() < afterHeader)
                readError();
        }
        for (int i = 0; i < 3; ++i)
            h.masks[i] = file.u32(maskOffset + 4 * static_cast<std::size_t>(i));
        // The alpha mask follows the colour masks in the 56-byte and larger
        // headers, and with the alpha bit fields.
        if (h.headerSize >= 56 || h.compression == AlphaBitFields)
            h.alphaMask = file.u32(maskOffset + 12);
        // A 16-bit word's alpha lies in bits its colours leave free.
        if (h.bitCount == 16 &&
            ((h.alphaMask >> 16) != 0 || (h.alphaMask & (h.masks[0] | h.masks[1] | h.masks[2])) != 0))
            h.alphaMask = 0;
        if (h.bitCount == 16 && ((h.masks[0] | h.masks[1] | h.masks[2]) >> 16) != 0)
            notValid(); // a mask wider than the pixel
        break;
    }
    default: notValid(); // JPEG, PNG and the OS/2 codings are not read
    }
    if (h.compression == Rgb && h.bitCount == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.compression == Rgb && h.bitCount == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
    }

    for (const std::uint32_t mask : {h.masks[0], h.masks[1], h.masks[2], h.alphaMask}) {
        const std::uint64_t run = mask >> (mask == 0 ? 0 : std::countr_zero(mask));
        if ((run & (run + 1)) != 0)
            notValid(); // the bits of a channel mask must be contiguous
    }

    h.paletteOffset = afterHeader;
    if (h.dataOffset < afterHeader)
        notValid(); // pixel data that would overlap the header
    return h;
}

PixelFormat formatFor(const Header& h)
{
    switch (h.bitCount) {
    case 1: return PixelFormat::Bit1;
    case 4: return PixelFormat::Bit4;
    case 8: return PixelFormat::Bit8;
    case 16:
        // A layout Bit15 and Bit16 do not hold gets 8-bit channels, which
        // hold every value of a channel of up to 8 bits, and its alpha.
        return is555(h)           ? PixelFormat::Bit15
               : is565(h)         ? PixelFormat::Bit16
               : h.alphaMask != 0 ? PixelFormat::Bit32
                                  : PixelFormat::Bit24;
    case 24: return PixelFormat::Bit24;
    default: return PixelFormat::Bit32;
    }
}

bool isRle(const Header& h)
{
    return h.compression == Rle8 || h.compression == Rle4;
}

// Whether the file's rows hold the bytes the bitmap keeps, padding aside.
bool storedAsIs(const Header& h)
{
    if (isRle(h))
        return false;
    return h.bitCount == 8 || h.bitCount == 24 || is555(h) || is565(h);
}

bool hasAlpha(const Header& h)
{
    return h.alphaMask != 0;
}

// 32-bit pixels with red, green and blue in the low three bytes, and alpha
// (if any) in the fourth: the bitmap's own layout, once the fourth byte is
// cleared where it is not alpha.
bool standard32(const Header& h)
{
    return h.bitCount == 32 && h.masks[0] == 0xFF0000 && h.masks[1] == 0xFF00 && h.masks[2] == 0xFF &&
           (h.alphaMask == 0 || h.alphaMask == 0xFF000000);
}

// What a picture with alpha keeps of its file to write it back: the info
// header, and the masks after a 40-byte one.
std::vector<std::uint8_t> alphaHeaderOf(const Bytes& file, const Header& h)
{
    if (!hasAlpha(h))
        return {};
    return std::vector<std::uint8_t>(file.at(14), file.at(h.paletteOffset));
}

std::uint64_t fileRowBytes(const Header& h)
{
    return (static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
}

// Where uncompressed rows end in the file. The last row's padding may be
// missing: many writers leave it out.
std::uint64_t rowsEnd(const Header& h)
{
    const std::uint64_t pixelBytes = (static_cast<std::uint64_t>(h.width) * h.bitCount + 7) / 8;
    return h.dataOffset + fileRowBytes(h) * static_cast<std::uint64_t>(h.height - 1) + pixelBytes;
}

// The entries of the file's palette: as many as it says, at most what the
// depth indexes, and no more than lie before the pixels (or the file's end).
std::uint32_t paletteEntries(const Header& h, std::uint64_t fileSize)
{
    if (h.bitCount > 8)
        return 0;
    const std::uint32_t full = 1u << h.bitCount;
    const std::uint32_t count = h.colorsUsed == 0 ? full : std::min(h.colorsUsed, full);
    const std::uint64_t end = std::min<std::uint64_t>(h.dataOffset, fileSize);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, (end - h.paletteOffset) / h.paletteEntrySize));
}

std::vector<TColor> readPalette(const Bytes& file, const Header& h)
{
    const std::uint32_t count = paletteEntries(h, file.size());
    std::vector<TColor> palette(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = h.paletteOffset + static_cast<std::size_t>(i) * h.paletteEntrySize;
        palette[i] = RGB(file.u8(at + 2), file.u8(at + 1), file.u8(at));
    }
    return palette;
}

void decodeRows(const Bytes& file, const Header& h, TBitmap& out)
{
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::uint64_t pixelBytes = (static_cast<std::uint64_t>(width) * h.bitCount + 7) / 8;
    const std::uint64_t rowBytes = fileRowBytes(h);

    const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.alphaMask);
    const bool rawCopy = storedAsIs(h);
    std::vector<TColor> colors;

    for (std::int64_t r = 0; r < h.height; ++r) {
        const int y = static_cast<int>(h.topDown ? r : h.height - 1 - r);
        const std::uint8_t* src = file.at(h.dataOffset + static_cast<std::size_t>(r * rowBytes));
        std::uint8_t* dst = out.scanLine(y);
        if (rawCopy) {
            std::memcpy(dst, src, static_cast<std::size_t>(pixelBytes));
        } else if (h.bitCount == 1) {
            for (std::size_t x = 0; x < width; ++x)
                dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        } else if (h.bitCount == 4) {
            for (std::size_t x = 0; x < width; ++x)
                dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        } else if (standard32(h)) {
            const std::uint8_t keep = hasAlpha(h) ? 0xFF : 0;
            for (std::size_t x = 0; x < width; ++x, src += 4, dst += 4) {
                dst[0] = src[0], dst[1] = src[1], dst[2] = src[2], dst[3] = src[3] & keep;
            }
        } else {
            colors.resize(width);
            const int step = h.bitCount / 8;
            const auto word = [step](const std::uint8_t* p) {
                return step == 2 ? static_cast<std::uint32_t>(p[0] | p[1] << 8)
                                 : static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
                                       static_cast<std::uint32_t>(p[3]) << 24;
            };
            for (std::size_t x = 0; x < width; ++x, src += step) {
                const std::uint32_t v = word(src);
                colors[x] = RGB(red(v), green(v), blue(v));
            }
            out.writeRow(y, 0, static_cast<int>(width), colors.data());
            if (hasAlpha(h)) {
                src -= step * width;
                for (std::size_t x = 0; x < width; ++x, src += step)
                    dst[4 * x + 3] = alpha(word(src));
            }
        }
    }
}

// The top bit of a 5-5-5 word without an alpha mask is no part of its colour,
// though some files set it (as if it were alpha). The bitmap keeps it 0, as
// it keeps the fourth byte of a 32-bit pixel without alpha, so that pixels of
// one colour hold the same bytes: the fill and the checks whether a step
// changed anything compare bytes.
void clearUnusedBits(TBitmap& out)
{
    if (out.PixelFormat() != PixelFormat::Bit15 || out.hasAlpha())
        return;
    const std::span<std::uint8_t> bits = out.bits();
    for (std::size_t i = 1; i < bits.size(); i += 2)
        bits[i] &= 0x7F;
}

// Run-length data: codes move a cursor from the bottom-left corner; pixels a
// code would put outside the picture are dropped, and pixels no code reaches
// stay index 0.
void decodeRle(const Bytes& file, const Header& h, TBitmap& out)
{
    const bool four = h.compression == Rle4;
    const std::int64_t width = h.width, height = h.height;
    std::size_t i = h.dataOffset;

    std::int64_t x = 0, y = 0;
    std::uint8_t* row = out.scanLine(static_cast<int>(height - 1));
    const auto put = [&](std::uint8_t index) {
        if (x < width)
            row[x++] = index;
    };
    const auto moveTo = [&](std::int64_t newX, std::int64_t newY) {
        x = std::min(newX, width);
        y = newY;
        if (y < height)
            row = out.scanLine(static_cast<int>(height - 1 - y));
    };

    while (y < height) {
        if (i + 2 > file.size())
            readError(); // ended before the picture did
        const std::uint8_t n = file.u8(i), c = file.u8(i + 1);
        i += 2;
        if (n > 0) {
            for (int k = 0; k < n && x < width; ++k)
                put(four ? ((k & 1) ? c & 15 : c >> 4) : c);
        } else if (c == 0) {
            moveTo(0, y + 1);
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (i + 2 > file.size())
                readError();
            moveTo(x + file.u8(i), y + file.u8(i + 1));
            i += 2;
        } else {
            const std::size_t bytes = four ? (c + 1u) / 2 : c;
            if (i + bytes > file.size())
                readError();
            for (int k = 0; k < c && x < width; ++k) {
                const std::uint8_t b = file.u8(i + (four ? k / 2 : k));
                put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
            }
            i += (bytes + 1) & ~std::size_t{1}; // absolute runs keep 16-bit alignment
        }
    }
}

// The headers, and that the file is long enough for the pixel data they
// declare: every check made before anything is allocated for the picture.
Header checkedHeader(const Bytes& head, std::uint64_t fileSize)
{
    const Header h = readHeader(head);
    // Run-length data shows where it ends only as it is decoded; the picture
    // caps alone bound what a short stream can make.
    if (isRle(h) ? h.dataOffset >= fileSize : rowsEnd(h) > fileSize)
        readError();
    return h;
}

struct Parsed {
    Header header;
    std::vector<TColor> palette;
};

Parsed parse(const Bytes& file)
{
    Parsed p{checkedHeader(file, file.size()), {}};
    p.palette = readPalette(file, p.header);
    return p;
}

} // namespace

TBitmap readBmp(std::span<const std::byte> data)
{
    const Bytes file(data);
    const auto [h, palette] = parse(file);
    const int width = static_cast<int>(h.width), height = static_cast<int>(h.height);
    if (isRle(h)) {
        TBitmap out(width, height, formatFor(h)); // pixels no code reaches stay index 0
        out.setPalette(palette);
        decodeRle(file, h, out);
        return out;
    }
    TBitmap out = TBitmap::withUndefinedPixels(width, height, formatFor(h));
    out.setPalette(palette);
    decodeRows(file, h, out);
    out.setAlpha(alphaHeaderOf(file, h));
    clearUnusedBits(out);
    return out;
}

TBitmap readBmp(TBitmap::Bits&& data)
{
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data.data()), data.size());
    const auto [h, palette] = parse(Bytes(bytes));
    // 32-bit rows whose fourth byte is cleared as they move; alpha stays.
    const bool wide = standard32(h) && !hasAlpha(h);
    std::vector<std::uint8_t> alphaHeader = alphaHeaderOf(Bytes(bytes), h);
    if (!storedAsIs(h) && !standard32(h))
        return readBmp(bytes);

    // Rows move to the front of the buffer without their padding, in file
    // order (each lands at or before where it was), then swap into top-down
    // order.
    const std::size_t width = static_cast<std::size_t>(h.width), height = static_cast<std::size_t>(h.height);
    const std::size_t stride = width * static_cast<std::size_t>(h.bitCount / 8);
    const auto rowBytes = static_cast<std::size_t>(fileRowBytes(h));
    std::uint8_t* const pixels = data.data();
    if (rowBytes == stride) {
        std::memmove(pixels, pixels + h.dataOffset, height * stride);
    } else {
        for (std::size_t r = 0; r < height; ++r)
            std::memmove(pixels + r * stride, pixels + h.dataOffset + r * rowBytes, stride);
    }
    // The bitmap stores 0 in the fourth byte of a 32-bit pixel, which the
    // file may use for alpha or leave as anything. Rows are cleared as they
    // swap; rows that do not swap are cleared in a pass of their own.
    constexpr std::uint32_t colour = std::endian::native == std::endian::little ? 0x00FFFFFF : 0xFFFFFF00;
    const auto copyRow = [wide, stride](std::uint8_t* to, const std::uint8_t* from) {
        if (!wide) {
            std::memcpy(to, from, stride);
            return;
        }
        for (std::size_t i = 0; i < stride; i += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, from + i, 4);
            pixel &= colour;
            std::memcpy(to + i, &pixel, 4);
        }
    };
    std::size_t unswapped = 0, unswappedEnd = height;
    if (!h.topDown) {
        std::vector<std::uint8_t> swap(stride);
        for (std::size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = pixels + top * stride;
            std::uint8_t* b = pixels + bottom * stride;
            std::memcpy(swap.data(), a, stride);
            copyRow(a, b);
            copyRow(b, swap.data());
        }
        unswapped = height / 2; // the middle row of an odd height
        unswappedEnd = (height + 1) / 2;
    }
    if (wide)
        for (std::size_t y = unswapped; y < unswappedEnd; ++y)
            copyRow(pixels + y * stride, pixels + y * stride);
    data.resize(height * stride);
    // A buffer far larger than the pixels (a file with a long gap before its
    // rows, or bytes after them) would hold memory as long as the picture
    // lives; an exact copy lets it go.
    if (data.capacity() - data.size() > std::max(MaxKeptBufferExcess, data.size() / 8))
        data.shrink_to_fit();
    TBitmap out = TBitmap::adopt(static_cast<int>(width), static_cast<int>(height), formatFor(h), std::move(data));
    out.setPalette(palette);
    out.setAlpha(std::move(alphaHeader));
    clearUnusedBits(out);
    return out;
}

BmpInfo readBmpInfo(std::span<const std::byte> head, std::uint64_t fileSize)
{
    const Header h = checkedHeader(Bytes(head), fileSize);
    return {static_cast<int>(h.width), static_cast<int>(h.height), h.bitCount, isRle(h) ? fileSize : rowsEnd(h),
            static_cast<int>(paletteEntries(h, fileSize))};
}

BmpInfo readBmpInfo(const std::filesystem::path& path)
{
    const InputFile file(path, MaxBmpFileBytes);
    std::array<std::byte, BmpHeaderBytes> head;
    return readBmpInfo(std::span(head).first(file.read(0, head)), file.size());
}

TBitmap readBmpFile(const std::filesystem::path& path, std::size_t readAhead,
                    const std::function<void(const BmpInfo&)>& check)
{
    const InputFile file(path, MaxBmpFileBytes);
    TBitmap::Bits data(
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), std::max(readAhead, BmpHeaderBytes))));
    data.resize(file.read(0, std::as_writable_bytes(std::span(data))));
    const BmpInfo info = readBmpInfo(std::as_bytes(std::span(data)), file.size());
    if (check)
        check(info);

    const std::size_t have = data.size();
    // Exactly the picture's bytes: a buffer grown by doubling would hold
    // memory the bitmap that keeps it never uses.
    data.reserve(static_cast<std::size_t>(info.bytesNeeded));
    data.resize(static_cast<std::size_t>(info.bytesNeeded));
    // A file that shrank since it was opened gives a read error below.
    if (data.size() > have)
        data.resize(have + file.read(have, std::as_writable_bytes(std::span(data).subspan(have))));
    return readBmp(std::move(data));
}

} // namespace orvanta
