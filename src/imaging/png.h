// PNG on bytes, for the pictures that come from and go to the user's other
// tools (the skin itself stays a BMP: the game reads that). libspng does
// the format; this holds it to the program's caps and messages.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvanta {

namespace png_messages {
inline constexpr const char* NotValid = "PNG image is not valid";
inline constexpr const char* TooLarge = "PNG image is too large";
} // namespace png_messages

// Whether the bytes start with the PNG signature.
bool isPng(std::span<const std::byte> head);

// A picture with the opacity of each pixel, row by row from the top (0
// clear to 255 opaque); none where every pixel is opaque. What a PNG with
// transparency gives, and what drawing over the skin blends (drawPicture).
struct Picture {
    Picture() = default;
    // An opaque picture: a BMP, or a PNG without transparency.
    Picture(TBitmap colours) : picture(std::move(colours)) {}
    Picture(TBitmap colours, std::vector<std::uint8_t> alpha) : picture(std::move(colours)), opacity(std::move(alpha))
    {
    }

    TBitmap picture;
    std::vector<std::uint8_t> opacity;
    bool opaque() const { return opacity.empty(); }
};

// The width and height the header of a PNG declares, from its first 24
// bytes; none where they are no PNG header.
std::optional<std::pair<int, int>> pngSize(std::span<const std::byte> head);

// Decodes a PNG held in memory: every colour type and depth, interlaced or
// not. The colours come as a Bit24 picture (16-bit channels keep their high
// byte; no gamma is applied); transparency (an alpha channel, or tRNS) as
// the opacity. A picture wider or higher than MaxBitmapSide, or of more than
// MaxBitmapPixels, is refused from its header with "PNG image is too large";
// anything else wrong with "PNG image is not valid". Ancillary chunks may
// take only a bounded amount of memory.
Picture readPng(std::span<const std::byte> file);

// Encodes the picture losslessly: 8-bit RGB, a palette of the picture's own
// entries for a palette picture, 8-bit RGBA for a picture with alpha.
std::vector<std::byte> writePng(const TBitmap& bitmap);

} // namespace orvanta
