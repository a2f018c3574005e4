// Feeds arbitrary bytes to the PNG reader. It must give a picture or refuse
// with one of its two messages, never take memory the caps do not allow, and
// what it gives must survive a trip through the writer unchanged, opacity
// included where a picture keeps it.
#include "imaging/error.h"
#include "imaging/png.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    orvanta::Picture picture;
    try {
        picture = orvanta::readPng(file);
    } catch (const orvanta::Error& e) {
        if (std::strcmp(e.what(), orvanta::png_messages::NotValid) != 0 &&
            std::strcmp(e.what(), orvanta::png_messages::TooLarge) != 0)
            std::abort();
        return 0;
    }
    const auto size2 = orvanta::pngSize(file.first(std::min<std::size_t>(size, 24)));
    if (!size2 || size2->first != picture.picture.Width() || size2->second != picture.picture.Height())
        std::abort();
    const orvanta::Picture back = orvanta::readPng(orvanta::writePng(picture.picture));
    if (!(back.picture == picture.picture) || !back.opaque())
        std::abort();
    return 0;
}
