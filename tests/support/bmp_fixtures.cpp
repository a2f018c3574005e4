#include "bmp_fixtures.h"

#include "imaging/bmp.h"

#include <limits>

namespace orvanta::test {

namespace {

class Writer {
public:
    void u8(std::uint32_t v) { m_out.push_back(static_cast<std::byte>(v)); }
    void u16(std::uint32_t v) { u8(v), u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v), u16(v >> 16); }
    void zeros(std::size_t n) { m_out.resize(m_out.size() + n); }
    std::vector<std::byte>& bytes() { return m_out; }

private:
    std::vector<std::byte> m_out;
};

constexpr TColor Black = 0x000000, White = 0xFFFFFF, Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

} // namespace

std::vector<std::byte> buildBmp(const BmpFields& f)
{
    const bool core = f.headerSize == 12;
    // Masks the header has no room for follow it.
    const std::size_t masksEnd = 40 + f.masks.size() * 4;
    const std::size_t masksAfterHeader = f.headerSize >= 40 && masksEnd > f.headerSize ? masksEnd - f.headerSize : 0;
    const std::size_t paletteBytes = f.palette.size() * (core ? 3 : 4);
    const std::uint32_t offset =
        f.dataOffset.value_or(static_cast<std::uint32_t>(14 + f.headerSize + masksAfterHeader + paletteBytes));

    Writer w;
    w.u8('B'), w.u8('M');
    w.u32(0); // file size: readers ignore it, real files get it wrong
    w.u32(0);
    w.u32(offset);
    w.u32(f.headerSize);
    if (core) {
        w.u16(static_cast<std::uint32_t>(f.width));
        w.u16(static_cast<std::uint32_t>(f.height));
        w.u16(f.planes);
        w.u16(f.bitCount);
    } else if (f.headerSize >= 40) {
        w.u32(static_cast<std::uint32_t>(f.width));
        w.u32(static_cast<std::uint32_t>(f.height));
        w.u16(f.planes);
        w.u16(f.bitCount);
        w.u32(f.compression);
        w.u32(0); // image size, ignored like the file size
        w.u32(2835), w.u32(2835);
        w.u32(f.colorsUsed);
        w.u32(0);
        std::size_t written = 40;
        for (std::uint32_t mask : f.masks) {
            w.u32(mask);
            written += 4;
        }
        if (f.headerSize > written)
            w.zeros(f.headerSize - written);
    } else {
        w.zeros(f.headerSize); // a header size no reader knows
    }
    for (TColor c : f.palette) {
        w.u8(GetBValue(c)), w.u8(GetGValue(c)), w.u8(GetRValue(c));
        if (!core)
            w.u8(0);
    }
    auto& out = w.bytes();
    if (out.size() < offset)
        out.resize(offset);
    for (std::uint8_t b : f.pixels)
        out.push_back(static_cast<std::byte>(b));
    return out;
}

const std::vector<ValidFixture>& validFixtures()
{
    static const std::vector<ValidFixture> fixtures = [] {
        std::vector<ValidFixture> v;
        const auto add = [&](std::string name, BmpFields f, PixelFormat format, std::vector<TColor> pixels) {
            v.push_back({std::move(name), buildBmp(f), format, f.width, std::move(pixels)});
        };

        // 2 x 2, 24 bits: rows bottom-up, blue-green-red, padded to 4 bytes.
        add("rgb24_bottom_up",
            {.pixels = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,   // bottom row: red, white
                        0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0}}, // top row: green, blue
            PixelFormat::Bit24, {Green, Blue, Red, White});
        add("rgb24_top_down",
            {.height = -2,
             .pixels = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0}},
            PixelFormat::Bit24, {Red, White, Green, Blue});
        // The 12-byte header with three-byte palette entries; 1 bit a pixel,
        // the leftmost pixel in the top bit.
        add("pal1_core_header",
            {.headerSize = 12,
             .width = 3,
             .bitCount = 1,
             .palette = {Red, Blue},
             .pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
            PixelFormat::Bit1, {Red, Blue, Red, Blue, Red, Blue});
        // A three-colour palette: index 5 lies beyond it and reads as black.
        add("pal4_short_palette",
            {.width = 3,
             .height = 1,
             .bitCount = 4,
             .colorsUsed = 3,
             .palette = {Red, Green, Blue},
             .pixels = {0x12, 0x50, 0, 0}},
            PixelFormat::Bit4, {Green, Blue, Black});
        // A 124-byte header; a colour count far beyond 256 is clamped.
        add("pal8_v5_header",
            {.headerSize = 124,
             .width = 3,
             .height = 1,
             .bitCount = 8,
             .colorsUsed = 0xFFFFFFFF,
             .palette = {White, Red, Green},
             .pixels = {2, 1, 0, 0}},
            PixelFormat::Bit8, {Green, Red, White});
        // 16 bits without masks are 5-5-5; 31 widens to 255, 16 to 132.
        add("rgb16_555", {.width = 2, .height = 1, .bitCount = 16, .pixels = {0xFF, 0x7F, 0x10, 0x02}},
            PixelFormat::Bit15, {White, RGB(0, 132, 132)});
        add("rgb16_565_bitfields",
            {.width = 2,
             .height = 1,
             .bitCount = 16,
             .compression = 3,
             .masks = {0xF800, 0x07E0, 0x001F},
             .pixels = {0x00, 0xF8, 0xE0, 0x07}},
            PixelFormat::Bit16, {Red, Green});
        // 4-4-4 masks in a 108-byte header: 0xF widens to 255, 0x8 to 136,
        // both kept in 8-bit channels.
        add("rgb16_444_v4_header",
            {.headerSize = 108,
             .width = 1,
             .height = 1,
             .bitCount = 16,
             .compression = 3,
             .masks = {0x0F00, 0x00F0, 0x000F},
             .pixels = {0x0F, 0x08, 0, 0}},
            PixelFormat::Bit24, {RGB(136, 0, 255)});
        // The fourth byte of 32-bit pixels is not part of the colour.
        add("rgb32_alpha_ignored",
            {.width = 2, .height = 1, .bitCount = 32, .pixels = {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}},
            PixelFormat::Bit32, {RGB(0x30, 0x20, 0x10), White});
        // Rows of 32-bit pixels are never padded; bottom-up rows come back
        // top row first, and whatever the fourth byte held is dropped.
        add("rgb32_bottom_up",
            {.bitCount = 32,
             .pixels = {0x00, 0x00, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,   // bottom row: red, white
                        0x00, 0xFF, 0x00, 0x01, 0xFF, 0x00, 0x00, 0x7F}}, // top row: green, blue
            PixelFormat::Bit32, {Green, Blue, Red, White});
        // The standard masks written after a 40-byte header, rows top-down.
        add("rgb32_bitfields_top_down",
            {.height = -2,
             .bitCount = 32,
             .compression = 3,
             .masks = {0xFF0000, 0x00FF00, 0x0000FF},
             .pixels = {0x00, 0x00, 0xFF, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x01, 0xFF, 0x00, 0x00,
                        0x7F}},
            PixelFormat::Bit32, {Red, White, Green, Blue});
        // Red in the top byte, blue in the second: masks inside a 52-byte header.
        add("rgb32_bitfields_52",
            {.headerSize = 52,
             .width = 1,
             .height = 1,
             .bitCount = 32,
             .compression = 3,
             .masks = {0xFF000000, 0x00FF0000, 0x0000FF00},
             .pixels = {0x00, 0x30, 0x20, 0x10}},
            PixelFormat::Bit32, {RGB(0x10, 0x20, 0x30)});
        // A mask may span the whole pixel (its top 8 bits count) or be
        // empty (the channel reads 0).
        add("rgb32_full_and_empty_masks",
            {.width = 1,
             .height = 1,
             .bitCount = 32,
             .compression = 3,
             .masks = {0xFFFFFFFF, 0, 0x000000FF},
             .pixels = {0x40, 0x00, 0x00, 0xAB}},
            PixelFormat::Bit32, {RGB(0xAB, 0, 0x40)});
        // The palette may end before the pixel data begins: the gap is skipped.
        add("pal8_gap_before_pixels",
            {.width = 1, .height = 1, .bitCount = 8, .palette = {Red, Blue}, .pixels = {1, 0, 0, 0}, .dataOffset = 100},
            PixelFormat::Bit8, {Blue});
        // RLE8, 4 x 3 from the bottom row up: a run of two, an absolute run of
        // three that overflows the row (the extra pixel is dropped), end of
        // line; a delta of (2, 1) skips the middle row; a run of three that
        // overflows too, end of bitmap. Skipped pixels keep index 0.
        add("rle8_runs_delta",
            {.width = 4,
             .height = 3,
             .bitCount = 8,
             .compression = 1,
             .palette = {Black, Red, Green},
             .pixels = {2, 1, 0, 3, 2, 2, 2, 0, 0, 0, 0, 2, 2, 1, 3, 2, 0, 1}},
            PixelFormat::Bit8, {Black, Black, Green, Green, Black, Black, Black, Black, Red, Red, Green, Green});
        // RLE4: a run alternates the two nibbles; an absolute run of three
        // nibbles takes two bytes; end of line, end of bitmap.
        add("rle4_runs",
            {.width = 5,
             .height = 1,
             .bitCount = 4,
             .compression = 2,
             .palette = {Black, Red, Green, Blue},
             .pixels = {2, 0x12, 0, 3, 0x31, 0x20, 0, 0, 0, 1}},
            PixelFormat::Bit4, {Red, Green, Blue, Red, Green});
        // A complete stream may be as short as the end-of-bitmap code: every
        // pixel keeps index 0.
        add("rle8_end_of_bitmap_only",
            {.width = 256, .height = 256, .bitCount = 8, .compression = 1, .palette = {Red, Blue}, .pixels = {0, 1}},
            PixelFormat::Bit8, std::vector<TColor>(256 * 256, Red));
        return v;
    }();
    return fixtures;
}

const std::vector<BadFixture>& badFixtures()
{
    static const std::vector<BadFixture> fixtures = [] {
        const std::string notValid = bmp_messages::NotValid, readError = bmp_messages::ReadError;
        const BmpFields good{.pixels = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        const auto with = [&](auto change) {
            BmpFields f = good;
            change(f);
            return buildBmp(f);
        };
        const auto cut = [](std::vector<std::byte> file, std::size_t size) {
            file.resize(size);
            return file;
        };
        const auto patch = [](std::vector<std::byte> file, std::size_t at, std::uint8_t value) {
            file.at(at) = static_cast<std::byte>(value);
            return file;
        };
        const auto rle = [](std::int32_t width, std::int32_t height, std::vector<std::uint8_t> codes) {
            return buildBmp({.width = width,
                             .height = height,
                             .bitCount = 8,
                             .compression = 1,
                             .palette = {0},
                             .pixels = std::move(codes)});
        };

        std::vector<BadFixture> v = {
            {"empty_file", {}, notValid},
            {"one_byte", {std::byte{'B'}}, notValid},
            {"no_signature", patch(buildBmp(good), 1, 'A'), notValid},
            {"signature_only", {std::byte{'B'}, std::byte{'M'}}, readError},
            {"header_size_unknown", with([](auto& f) { f.headerSize = 20; }), notValid},
            {"header_cut", cut(buildBmp(good), 30), readError},
            {"planes_two", with([](auto& f) { f.planes = 2; }), notValid},
            {"width_zero", with([](auto& f) { f.width = 0; }), notValid},
            {"width_negative", with([](auto& f) { f.width = -2; }), notValid},
            {"height_zero", with([](auto& f) { f.height = 0; }), notValid},
            {"height_int_min", with([](auto& f) { f.height = std::numeric_limits<std::int32_t>::min(); }), notValid},
            {"width_over_65535", with([](auto& f) { f.width = 65536; }), notValid},
            {"over_64_mi_pixels", with([](auto& f) { f.width = 16384, f.height = 4097; }), notValid},
            {"bit_count_2", with([](auto& f) { f.bitCount = 2; }), notValid},
            {"bit_count_0", with([](auto& f) { f.bitCount = 0; }), notValid},
            {"jpeg_compression", with([](auto& f) { f.compression = 4; }), notValid},
            {"rle8_at_24_bits", with([](auto& f) { f.compression = 1; }), notValid},
            {"rle4_at_8_bits", with([](auto& f) { f.compression = 2, f.bitCount = 8; }), notValid},
            {"rle_top_down", with([](auto& f) { f.compression = 1, f.bitCount = 8, f.height = -2; }), notValid},
            {"bitfields_at_24_bits", with([](auto& f) {
                 f.compression = 3, f.masks = {0xFF0000, 0xFF00, 0xFF};
             }),
             notValid},
            {"mask_not_contiguous", with([](auto& f) {
                 f.bitCount = 16, f.compression = 3, f.masks = {0xF801, 0x07E0, 0x001E};
             }),
             notValid},
            {"mask_wider_than_pixel", with([](auto& f) {
                 f.bitCount = 16, f.compression = 3, f.masks = {0xFF0000, 0x07E0, 0x001F};
             }),
             notValid},
            {"masks_missing", cut(with([](auto& f) { f.bitCount = 16, f.compression = 3; }), 58), readError},
            {"data_offset_in_header", with([](auto& f) { f.dataOffset = 20; }), notValid},
            {"data_offset_past_end", patch(buildBmp(good), 11, 0x10), readError}, // 4096 + 54
            {"pixels_one_byte_short", cut(buildBmp(good), 54 + 8 + 5), readError},
            {"large_picture_few_bytes", with([](auto& f) { f.width = 8000, f.height = 8000; }), readError},
            {"rle_stream_ends_early", rle(2, 2, {2, 0, 0, 0, 2}), readError},
            {"rle_absolute_past_end", rle(8, 1, {0, 8, 1, 2, 3}), readError},
            {"rle_delta_cut", rle(8, 2, {0, 2, 1}), readError},
            {"rle_over_64_mi_pixels", rle(16384, 4097, {0, 1}), notValid},
        };
        return v;
    }();
    return fixtures;
}

// The headers of a picture and none of its pixels: a BMP of run-length data
// cut after its first byte (its decode ends in a read error), or a PNG with
// no image data (not valid). Only a refusal from the header gives a size message.
std::string headerOnly(bool png, std::uint32_t width, std::uint32_t height)
{
    std::string file;
    const auto put = [&](std::uint32_t v, int bytes, bool bigEndian) {
        for (int i = 0; i < bytes; ++i)
            file += static_cast<char>(v >> 8 * (bigEndian ? bytes - 1 - i : i));
    };
    if (!png) {
        file = "BM";
        const std::uint32_t offset = 14 + 40 + 1024;
        put(offset + 1, 4, false), put(0, 4, false), put(offset, 4, false);
        put(40, 4, false), put(width, 4, false), put(height, 4, false), put(1, 2, false), put(8, 2, false);
        put(1, 4, false), put(0, 4, false), put(2835, 4, false), put(2835, 4, false), put(256, 4, false);
        put(0, 4, false);
        return file + std::string(1024 + 1, '\0');
    }
    file = "\x89PNG\r\n\x1a\n";
    put(13, 4, true);
    std::string ihdr = "IHDR";
    file.swap(ihdr);
    put(width, 4, true), put(height, 4, true);
    file += std::string("\x08\x02\0\0\0", 5);
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : file) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    put(crc ^ 0xFFFFFFFF, 4, true);
    return ihdr + file;
}

} // namespace orvanta::test
