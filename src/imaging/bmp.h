// The Windows BMP codec on bytes. TBitmap::LoadFromFile and SaveToFile are a
// thin file layer over these two; tests and the fuzzer call them directly.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <span>
#include <vector>

namespace orvanta {

// The messages the codec and its file layer give, exactly as users see them.
namespace bmp_messages {
inline constexpr const char* NotValid = "Bitmap image is not valid";
inline constexpr const char* ReadError = "Stream read error";
} // namespace bmp_messages

// Decodes a whole BMP file held in memory. Reads the 12-byte OS/2 header and
// the 40-, 52-, 56-, 108- and 124-byte Windows headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel; uncompressed, bit-field (16 and 32 bits), RLE8 and RLE4
// data; bottom-up and top-down rows. The result takes the format of the
// file's depth (16-bit 5-5-5 data becomes Bit15, any other 16-bit layout
// Bit16) with the file's palette and indices.
//
// Trusts no field: throws Error("Bitmap image is not valid") for a header it
// cannot use and Error("Stream read error") for data that ends early, and
// allocates nothing before the file's length can justify it.
TBitmap readBmp(std::span<const std::byte> file);

// The same for a file read into a buffer the reader may keep: where the rows
// are stored as the bitmap stores them (8 and 24 bits, 16-bit 5-5-5 and
// 5-6-5), they are moved into place and the buffer becomes the bitmap's, so a
// load needs one buffer of the file's size rather than two.
TBitmap readBmp(TBitmap::Bits&& file);

// Encodes a bitmap as a BMP file with a 40-byte header, bottom-up rows and
// the bitmap's own depth: the palette formats with their palette, Bit15 as
// 16-bit 5-5-5, Bit16 as 16-bit 5-6-5 bit fields, Bit32 as 32 bits; Device
// and Custom as 24 bits.
std::vector<std::byte> writeBmp(const TBitmap& bitmap);

} // namespace orvanta
