// The Windows BMP codec on bytes. TBitmap::LoadFromFile and SaveToFile are a
// thin file layer (file_io.h) over it; tests and the fuzzer call it directly.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace orvanta {

// The messages the codec and its file layer give, exactly as users see them.
namespace bmp_messages {
inline constexpr const char* NotValid = "Bitmap image is not valid";
inline constexpr const char* ReadError = "Stream read error";
} // namespace bmp_messages

// The largest BMP file the loader opens; a longer one is refused from its
// size, before any of it is read, with "File too large". No picture the
// program writes comes near it: the largest takes 256 MiB.
inline constexpr std::uint64_t MaxBmpFileBytes = std::uint64_t{512} * 1024 * 1024;

// Decodes a whole BMP file held in memory. Reads the 12-byte OS/2 header and
// the 40-, 52-, 56-, 108- and 124-byte Windows headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, bit-field (16 and 32 bits), RLE8 and RLE4
// data; bottom-up and top-down rows. The result takes the format of the
// file's depth with the file's palette and indices. 16-bit 5-5-5 data
// becomes Bit15, 5-6-5 data Bit16, and any other 16-bit layout, which
// neither holds, Bit24 (Bit32 with an alpha mask), whose 8-bit channels
// keep every value of a channel of up to 8 bits. Bit fields with an alpha
// mask keep their alpha (TBitmap::hasAlpha): in Bit32, or as the top bit of
// 1-5-5-5 words (alpha mask 0x8000); other alpha is dropped.
//
// Trusts no field: throws Error("Bitmap image is not valid") for a header it
// cannot use and Error("Stream read error") for data that ends early, and
// allocates nothing before the file's length can justify it. Run-length
// data, which can describe a large picture in a few bytes, is bounded by the
// picture caps (MaxBitmapSide, MaxBitmapPixels) alone: a complete stream is
// a valid picture however little of it there is.
TBitmap readBmp(std::span<const std::byte> file);

// A bitmap made by readBmp(Bits&&) keeps the buffer it was given while the
// bytes past its pixels are at most this many, or at most an eighth of the
// pixels' own.
inline constexpr std::size_t MaxKeptBufferExcess = 64 * 1024;

// The same for a file read into a buffer the reader may keep: where the rows
// hold the bytes the bitmap stores (8 and 24 bits, 16-bit 5-5-5 and 5-6-5,
// and 32 bits with red, green and blue in the low three bytes, whose fourth
// byte is cleared unless it is alpha), they are moved into place and the buffer becomes the
// bitmap's, so a load needs one buffer of the file's size rather than two.
// A buffer much larger than the pixels (the header, the palette and row
// padding aside: a file with a long gap before its rows or bytes after them)
// is not kept; the bitmap takes an exact copy of its pixels instead.
TBitmap readBmp(TBitmap::Bits&& file);

// What a file's headers say of its picture, for a caller that wants to know
// before it decodes anything (the file dialog's preview skips pictures too
// large to show).
struct BmpInfo {
    int width = 0;
    int height = 0;
    int bitCount = 0; // 1, 4, 8, 16, 24 or 32
    // How many bytes from the start of the file the picture uses: through
    // the last row for uncompressed data (the last row's padding may be
    // missing), the whole file for run-length data, whose end only decoding
    // finds.
    std::uint64_t bytesNeeded = 0;
    // The entries of the file's own palette (the picture's palette is padded
    // to 2, 16 or 256 entries with black); 0 without one.
    int paletteEntries = 0;

    bool operator==(const BmpInfo&) const = default;
};

// The most bytes of a file the header checks read: the 14-byte file header
// and the largest picture header, 124 bytes, which holds the colour masks.
inline constexpr std::size_t BmpHeaderBytes = 14 + 124;

// Makes every check readBmp makes before it decodes pixels, with the same
// messages: the headers, and that the file is long enough for uncompressed
// rows. head holds the file's first bytes, at least BmpHeaderBytes of them
// where the file has that many; fileSize is the whole file's length.
BmpInfo readBmpInfo(std::span<const std::byte> head, std::uint64_t fileSize);

// The same for a file, reading only its first BmpHeaderBytes; refuses what
// TBitmap::LoadFromFile refuses before it decodes, with the same messages.
BmpInfo readBmpInfo(const std::filesystem::path& path);

// Reads a BMP file as TBitmap::LoadFromFile does, with the same refusals,
// and gives check (where there is one) what the headers say before any pixel
// is decoded or more than readAhead bytes are read: check refuses a picture
// by throwing. The first readAhead bytes, or the whole file where it is
// shorter, come in one read with the headers, so a caller that knows how
// large its pictures are reads most files in one go; a picture that needs
// more has the rest read after the check, and no bytes past it beyond the
// first readAhead are read. The headers checked are the ones decoded, and
// every byte comes from the one file opened: a file replaced meanwhile is
// read as it was when it was opened.
TBitmap readBmpFile(const std::filesystem::path& path, std::size_t readAhead,
                    const std::function<void(const BmpInfo&)>& check = {});

// Encodes a bitmap as a BMP file with a 40-byte header, bottom-up rows and
// the bitmap's own depth: the palette formats with their palette, Bit15 as
// 16-bit 5-5-5, Bit16 as 16-bit 5-6-5 bit fields, Bit32 as 32 bits; Device
// and Custom as 24 bits. A Bit32 or Bit15 picture with alpha is written with the
// info header it was read with (its size, resolution and colour space)
// and its masks: blue, green, red and alpha in byte order, or 1-5-5-5.
std::vector<std::byte> writeBmp(const TBitmap& bitmap);

} // namespace orvanta
