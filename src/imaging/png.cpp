/*
 * Turns PNG bytes into a Picture and a TBitmap into PNG bytes, entirely in memory, with libspng
 * doing the format work. Decoding passes from signature to header to size caps before any pixel
 * buffer is allocated, then splits the decoded RGBA into blue-green-red colours and, where needed,
 * a separate opacity array. Encoding picks indexed, RGB or RGBA from the bitmap's format and has
 * the library build the file in a buffer of its own. Library statuses become exceptions in one
 * helper, and a scoped holder frees the library's context on every exit.
 */
#include "imaging/png.h"

#include "imaging/error.h"
#include "imaging/pixel_format.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvanta {
namespace {

constexpr std::byte Signature[] = {std::byte{0x89}, std::byte{'P'},  std::byte{'N'},  std::byte{'G'},
                                   std::byte{0x0D}, std::byte{0x0A}, std::byte{0x1A}, std::byte{0x0A}};

// Text, profiles and other chunks the picture does not need: each at most
// this large, all together at most twice that.
constexpr std::size_t MaxChunkBytes = 16 * 1024 * 1024;

// A fuzzer's changes rarely keep a chunk's checksum, or the compressed
// data's, right: checked, nearly every change would stop there and the
// decoder behind would never be reached. Builds for fuzzing alone skip both.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
constexpr bool CheckSums = false;
#else
constexpr bool CheckSums = true;
#endif

// Sole owner of the libspng context: copying is deleted because two destructors would free the
// same pointer.
struct Context {
    explicit Context(int flags) : ctx(spng_ctx_new(flags))
    {
        if (!ctx)
            throw std::bad_alloc();
    }
    ~Context() { spng_ctx_free(ctx); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    spng_ctx* ctx;
};

[[noreturn]] void notValid()
{
    throw Error(png_messages::NotValid);
}

void check(int status)
{
    // Running out of memory is kept apart, so that it is not reported as a damaged picture.
    if (status == SPNG_EMEM)
        throw std::bad_alloc();
    if (status != 0)
        notValid();
}

} // namespace

bool isPng(std::span<const std::byte> head)
{
    // The length is tested first because std::equal reads eight bytes from head without checking
    // its end.
    return head.size() >= sizeof Signature && std::equal(std::begin(Signature), std::end(Signature), head.begin());
}

std::optional<std::pair<int, int>> pngSize(std::span<const std::byte> head)
{
    constexpr std::byte Ihdr[] = {std::byte{'I'}, std::byte{'H'}, std::byte{'D'}, std::byte{'R'}};
    // Eight signature bytes and a four-byte chunk length put the chunk type at offset 12, the
    // width at 16 and the height at 20, which ends at byte 24.
    if (head.size() < 24 || !isPng(head) || !std::equal(std::begin(Ihdr), std::end(Ihdr), head.begin() + 12))
        return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Most significant byte first: 00 00 01 40 gives 0x140, or 320.
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | std::to_integer<std::uint32_t>(head[at + i]);
        return v;
    };
    const std::uint32_t width = be32(16), height = be32(20);
    // The upper bound keeps the casts to int from turning negative. The program's own caps are not
    // applied here.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}

Picture readPng(std::span<const std::byte> file)
{
    if (!isPng(file))
        notValid();
    Context png(CheckSums ? 0 : SPNG_CTX_IGNORE_ADLER32);
    if (!CheckSums)
        check(spng_set_crc_action(png.ctx, SPNG_CRC_USE, SPNG_CRC_USE));
    // libspng reads from the caller's bytes rather than a copy, so they must stay valid until
    // decoding ends.
    check(spng_set_png_buffer(png.ctx, file.data(), file.size()));
    check(spng_set_image_limits(png.ctx, MaxBitmapSide, MaxBitmapSide));
    check(spng_set_chunk_limits(png.ctx, MaxChunkBytes, 2 * MaxChunkBytes));
    spng_ihdr header{};
    // Kept out of check() at first, which would turn the two limit statuses into NotValid.
    const int status = spng_get_ihdr(png.ctx, &header);
    // The format's own bounds (EWIDTH, EHEIGHT) refuse a side of 0 too: that
    // picture is not valid, not too large.
    if (status == SPNG_EUSER_WIDTH || status == SPNG_EUSER_HEIGHT)
        throw Error(png_messages::TooLarge);
    check(status);
    // The product is taken in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap in 32.
    if (header.width > MaxBitmapSide || header.height > MaxBitmapSide ||
        std::int64_t{header.width} * header.height > MaxBitmapPixels)
        throw Error(png_messages::TooLarge);

    std::size_t size = 0;
    check(spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &size));
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The loops below index four bytes for each pixel, so the buffer must have exactly that size.
    if (size != pixels * 4)
        notValid();
    // Left undefined, so a file that ends early or breaks off costs only
    // the rows it decoded, not the whole picture its header declares.
    TBitmap::Bits rgba(size);
    // SPNG_DECODE_TRNS applies a tRNS chunk to the alpha bytes; without it such a picture would
    // come out opaque.
    check(spng_decode_image(png.ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));

    TBitmap colours = TBitmap::withUndefinedPixels(width, height, PixelFormat::Bit24);
    std::uint8_t* out = colours.bits().data();
    bool clear = false;
    // Red 10, green 20, blue 30 is stored as 30, 20, 10. One index runs through all rows, which
    // relies on Bit24 rows lying top first with no padding.
    for (std::size_t i = 0; i < pixels; ++i) {
        out[3 * i] = rgba[4 * i + 2];
        out[3 * i + 1] = rgba[4 * i + 1];
        out[3 * i + 2] = rgba[4 * i];
        clear = clear || rgba[4 * i + 3] != 255;
    }
    if (!clear)
        return Picture(std::move(colours));
    // Allocated only once a pixel below 255 was seen, since an empty array is what makes
    // Picture::opaque() true.
    std::vector<std::uint8_t> opacity(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
        opacity[i] = rgba[4 * i + 3];
    return Picture(std::move(colours), std::move(opacity));
}

std::vector<std::byte> writePng(const TBitmap& bitmap)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        throw Error("An empty picture cannot be written as PNG");
    Context png(SPNG_CTX_ENCODER);
    check(spng_set_option(png.ctx, SPNG_ENCODE_TO_BUFFER, 1));
    const bool palette = isPaletteFormat(bitmap.PixelFormat());
    const bool alpha = bitmap.hasAlpha();
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(bitmap.Width());
    header.height = static_cast<std::uint32_t>(bitmap.Height());
    // Eight bits suit palette pictures of any depth, Bit1 included, because their buffer holds a
    // whole byte per index.
    header.bit_depth = 8;
    // The palette is tested first, so a palette picture is written indexed whatever hasAlpha()
    // says.
    header.color_type = palette ? SPNG_COLOR_TYPE_INDEXED
                        : alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                : SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(png.ctx, &header));

    const auto width = static_cast<std::size_t>(bitmap.Width());
    const auto pixels = width * static_cast<std::size_t>(bitmap.Height());
    std::vector<std::uint8_t> image;
    if (palette) {
        // spng_plte has room for 256 entries; the palette must not exceed that.
        spng_plte entries{};
        entries.n_entries = static_cast<std::uint32_t>(bitmap.palette().size());
        for (std::size_t i = 0; i < bitmap.palette().size(); ++i) {
            const TColor c = bitmap.palette()[i];
            entries.entries[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 255};
        }
        check(spng_set_plte(png.ctx, &entries));
        image.assign(bitmap.bits().begin(), bitmap.bits().end()); // one index a byte
    } else {
        const std::size_t channels = alpha ? 4 : 3;
        image.resize(pixels * channels);
        std::vector<TColor> row(width);
        for (int y = 0; y < bitmap.Height(); ++y) {
            bitmap.readRow(y, 0, bitmap.Width(), row.data());
            std::uint8_t* out = image.data() + static_cast<std::size_t>(y) * width * channels;
            const std::uint8_t* stored = bitmap.scanLine(y);
            for (std::size_t x = 0; x < width; ++x) {
                out[channels * x] = GetRValue(row[x]);
                out[channels * x + 1] = GetGValue(row[x]);
                out[channels * x + 2] = GetBValue(row[x]);
                // The 5-5-5 word 0x83FF lies in memory as FF 83; 0x83 & 0x80 is set, so its alpha
                // becomes 255.
                if (alpha) // all of a 32-bit pixel's fourth byte, or a 5-5-5 word's top bit
                    out[channels * x + 3] = bitmap.bytesPerPixel() == 4 ? stored[4 * x + 3]
                                            : stored[2 * x + 1] & 0x80  ? 255
                                                                        : 0;
            }
        }
    }
    // SPNG_FMT_PNG says the bytes already match the header's colour type and depth; finalizing
    // writes the closing chunk.
    check(spng_encode_image(png.ctx, image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));
    std::size_t length = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(png.ctx, &length, &error);
    check(error);
    // The caller must free this buffer. It gets its owner before the vector is allocated, so a
    // throw there does not leak it.
    const std::unique_ptr<void, decltype(&std::free)> owned(buffer, &std::free);
    std::vector<std::byte> out(length);
    std::memcpy(out.data(), buffer, length);
    return out;
}

} // namespace orvanta
