// Small picture helpers shared by the imaging, skin, cli and window tests.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/bmp.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace orvanta::test {

inline constexpr std::array<PixelFormat, 9> AllFormats = {PixelFormat::Device, PixelFormat::Bit1,  PixelFormat::Bit4,
                                                          PixelFormat::Bit8,   PixelFormat::Bit15, PixelFormat::Bit16,
                                                          PixelFormat::Bit24,  PixelFormat::Bit32, PixelFormat::Custom};

inline std::string formatName(PixelFormat f)
{
    static const char* const names[] = {"Device", "Bit1", "Bit4", "Bit8", "Bit15", "Bit16", "Bit24", "Bit32", "Custom"};
    return names[static_cast<int>(f)];
}

// A picture of varied colours (a fixed pseudo-random sequence per seed).
inline TBitmap makePicture(int width, int height, PixelFormat format, std::uint32_t seed = 1)
{
    TBitmap b(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.SetPixels(x, y, seed >> 8);
        }
    return b;
}

// A picture of one colour.
inline TBitmap filled(int width, int height, TColor color, PixelFormat format = PixelFormat::Bit24)
{
    TBitmap b(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixels(x, y, color);
    return b;
}

// Every pixel, row by row from the top.
inline std::vector<TColor> colorsOf(const TBitmap& b)
{
    std::vector<TColor> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            out.push_back(b.Pixels(x, y));
    return out;
}

// The picture's BMP file, byte for byte, as the codec writes it.
inline std::string bytesOf(const TBitmap& picture)
{
    const std::vector<std::byte> file = writeBmp(picture);
    return {reinterpret_cast<const char*>(file.data()), file.size()};
}

// The colour a pixel of a new bitmap of this format holds after c is written.
inline TColor stored(PixelFormat format, TColor c)
{
    TBitmap one(1, 1, format);
    one.SetPixels(0, 0, c);
    return one.Pixels(0, 0);
}

} // namespace orvanta::test

namespace orvanta {
// Readable parameter names in test listings.
inline void PrintTo(PixelFormat f, std::ostream* os)
{
    *os << test::formatName(f);
}
} // namespace orvanta
