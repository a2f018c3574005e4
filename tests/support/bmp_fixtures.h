// Hand-made BMP files, field by field, so a reader of a test can check each
// byte against the format. The tests decode them and the fuzzer starts from
// them.
#pragma once

#include "imaging/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace orvanta::test {

// The fields of a BMP file. Sizes and offsets that are left unset are
// computed from the rest, so a malformed case changes only the field it is
// about.
struct BmpFields {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Written after a 40-byte header, inside a larger one.
    std::vector<std::uint32_t> masks;
    std::vector<TColor> palette;
    // The pixel data exactly as it stands in the file.
    std::vector<std::uint8_t> pixels;
    std::optional<std::uint32_t> dataOffset;
};

std::vector<std::byte> buildBmp(const BmpFields& fields);

// A file that decodes to a known picture.
struct ValidFixture {
    std::string name;
    std::vector<std::byte> file;
    PixelFormat format;
    int width;
    // Expected colours, top row first.
    std::vector<TColor> pixels;
};
const std::vector<ValidFixture>& validFixtures();
inline void PrintTo(const ValidFixture& f, std::ostream* os)
{
    *os << f.name;
}

// A file the reader must refuse, and the message it must give.
struct BadFixture {
    std::string name;
    std::vector<std::byte> file;
    std::string message;
};
const std::vector<BadFixture>& badFixtures();
inline void PrintTo(const BadFixture& f, std::ostream* os)
{
    *os << f.name;
}

// The headers of a picture and none of its pixels: a BMP of run-length data
// cut after its first byte (its decode ends in a read error), or a PNG with
// no image data (not valid). Only a refusal from the header gives a size message.
std::string headerOnly(bool png, std::uint32_t width, std::uint32_t height);

} // namespace orvanta::test
