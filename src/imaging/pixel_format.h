// The storage depth of a bitmap. The ordinals are part of the file-facing
// contract (0 to 8) and must not be reordered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvanta {

// Device and Custom have no display of their own to follow here: they store
// 8-bit channels like Bit32 and are saved as 24-bit files. Bit15 is 5-5-5 and
// Bit16 is 5-6-5; Bit1, Bit4 and Bit8 keep a palette.
enum class PixelFormat : std::uint8_t { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32, Custom };

constexpr bool isPaletteFormat(PixelFormat f)
{
    return f == PixelFormat::Bit1 || f == PixelFormat::Bit4 || f == PixelFormat::Bit8;
}

// Bytes one pixel takes in a bitmap's buffer. Palette formats keep one index
// per byte, whatever their depth, so every pixel is addressable directly.
constexpr int bytesPerPixel(PixelFormat f)
{
    switch (f) {
    case PixelFormat::Bit1:
    case PixelFormat::Bit4:
    case PixelFormat::Bit8: return 1;
    case PixelFormat::Bit15:
    case PixelFormat::Bit16: return 2;
    case PixelFormat::Bit24: return 3;
    default: return 4;
    }
}

// The format's name as the program writes it ("Bit24"), for reports.
constexpr std::string_view pixelFormatName(PixelFormat f)
{
    constexpr std::string_view names[] = {"Device", "Bit1",  "Bit4",  "Bit8",  "Bit15",
                                          "Bit16",  "Bit24", "Bit32", "Custom"};
    return names[static_cast<std::size_t>(f)];
}

} // namespace orvanta
