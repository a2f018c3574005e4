/*
 * Builds a complete BMP file in memory from a bitmap. All sizes are worked out first, then one
 * buffer is allocated and the headers, palette and pixel rows are stored at computed offsets in
 * it. The buffer starts zeroed, and the rest relies on that: header fields not set, row padding
 * and the fourth palette bytes stay zero, and the 1- and 4-bit rows are packed by OR.
 */
#include "imaging/bmp.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace orvanta {

namespace {

// Bit15 and Bit16 share 16 bits and are told apart later by the channel masks; formats without a
// case are stored as 24-bit.
int fileBitCount(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Bit1: return 1;
    case PixelFormat::Bit4: return 4;
    case PixelFormat::Bit8: return 8;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return 16;
    case PixelFormat::Bit32: return 32;
    default: return 24;
    }
}

void put16(std::byte* p, std::uint32_t v)
{
    p[0] = static_cast<std::byte>(v);
    p[1] = static_cast<std::byte>(v >> 8);
}

void put32(std::byte* p, std::uint32_t v)
{
    // put16 keeps only the low 16 bits, so v needs no mask: 0x12345678 becomes 78 56 34 12.
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace

std::vector<std::byte> writeBmp(const TBitmap& bitmap)
{
    const PixelFormat format = bitmap.PixelFormat();
    const int bitCount = fileBitCount(format);
    const std::size_t width = static_cast<std::size_t>(bitmap.Width());
    const int height = bitmap.Height();
    const std::vector<TColor>& palette = bitmap.palette();
    const bool bitFields = format == PixelFormat::Bit16;
    const std::vector<std::uint8_t>& alphaInfo = bitmap.alphaHeader();

    const std::size_t infoBytes = alphaInfo.empty() ? 40 + (bitFields ? 12 : 0) : alphaInfo.size();
    const std::size_t offBits = 14 + infoBytes + palette.size() * 4;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4
    // = 16 bytes, one of them padding.
    const std::size_t rowBytes = (width * bitCount + 31) / 32 * 4;
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(height);
    // Checked before the casts below, which would silently cut a larger size to 32 bits.
    if (offBits + imageBytes > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("picture too large for a BMP file");

    std::vector<std::byte> out(offBits + imageBytes);
    std::byte* p = out.data();
    p[0] = std::byte{'B'}, p[1] = std::byte{'M'};
    put32(p + 2, static_cast<std::uint32_t>(out.size()));
    put32(p + 10, static_cast<std::uint32_t>(offBits));
    put32(p + 14, 40);
    put32(p + 18, static_cast<std::uint32_t>(width));
    put32(p + 22, static_cast<std::uint32_t>(height));
    put16(p + 26, 1);
    put16(p + 28, static_cast<std::uint32_t>(bitCount));
    put32(p + 30, bitFields ? 3 : 0);
    put32(p + 34, static_cast<std::uint32_t>(imageBytes));
    put32(p + 38, 2835); // 72 dots per inch
    put32(p + 42, 2835);
    put32(p + 46, static_cast<std::uint32_t>(palette.size()));
    if (bitFields) {
        put32(p + 54, 0xF800);
        put32(p + 58, 0x07E0);
        put32(p + 62, 0x001F);
    }
    // Must follow the defaults above, which it partly overwrites; dimensions, bit count and image
    // size stay the bitmap's. The kept header needs at least 40 bytes, or the unsigned size() - 40
    // wraps.
    if (!alphaInfo.empty()) {
        // The header's size, compression and resolution as the file had
        // them, and all it holds past the first 40 bytes.
        std::memcpy(p + 14, alphaInfo.data(), 4);
        std::memcpy(p + 14 + 16, alphaInfo.data() + 16, 4);
        std::memcpy(p + 14 + 24, alphaInfo.data() + 24, 8);
        std::memcpy(p + 14 + 40, alphaInfo.data() + 40, alphaInfo.size() - 40);
    }
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::byte* entry = p + 54 + i * 4;
        entry[0] = static_cast<std::byte>(GetBValue(palette[i]));
        entry[1] = static_cast<std::byte>(GetGValue(palette[i]));
        entry[2] = static_cast<std::byte>(GetRValue(palette[i]));
    }

    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = bitmap.scanLine(y);
        // Rows are stored bottom up: with height 3, y = 0 goes to file row 2.
        auto* dst = reinterpret_cast<std::uint8_t*>(p + offBits + static_cast<std::size_t>(height - 1 - y) * rowBytes);
        switch (bitCount) {
        case 1:
            // The source has one byte per pixel, the leftmost going to the highest bit: x = 10
            // lands in byte 1, shifted by 5.
            for (std::size_t x = 0; x < width; ++x)
                dst[x >> 3] |= static_cast<std::uint8_t>((src[x] & 1) << (7 - (x & 7)));
            break;
        case 4:
            for (std::size_t x = 0; x < width; ++x)
                dst[x >> 1] |= static_cast<std::uint8_t>((src[x] & 15) << ((x & 1) ? 0 : 4));
            break;
        case 24:
            if (format != PixelFormat::Bit24) { // Device and Custom keep four bytes a pixel
                for (std::size_t x = 0; x < width; ++x, src += 4, dst += 3)
                    dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
                break;
            }
            [[fallthrough]];
        // Source rows already have the file's layout; stride() must not exceed rowBytes.
        default: std::memcpy(dst, src, bitmap.stride()); break;
        }
    }
    return out;
}

} // namespace orvanta
