// Feeds arbitrary bytes to the BMP reader. Both of its entry points must give
// the same picture or the same refusal; whatever it accepts must survive a
// trip through the writer unchanged. The header query must see the same
// picture from the first bytes alone, name bytes enough for the reader to
// give that picture from them, and refuse only what the reader refuses, with
// the same message.
#include "imaging/bmp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

namespace {

using Outcome = std::variant<orvanta::TBitmap, std::string>;

template <class Read> auto decode(Read read) -> std::variant<decltype(read()), std::string>
{
    try {
        return read();
    } catch (const orvanta::Error& e) {
        return std::string(e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    const Outcome fromBytes = decode([&] { return orvanta::readBmp(file); });
    const Outcome fromBuffer = decode([&] { return orvanta::readBmp(orvanta::TBitmap::Bits(data, data + size)); });
    if (fromBytes != fromBuffer)
        std::abort();
    if (const auto* picture = std::get_if<orvanta::TBitmap>(&fromBytes))
        if (!(orvanta::readBmp(orvanta::writeBmp(*picture)) == *picture))
            std::abort();

    const auto info = decode([&] { return orvanta::readBmpInfo(file, size); });
    const auto fromHead =
        decode([&] { return orvanta::readBmpInfo(file.first(std::min(size, orvanta::BmpHeaderBytes)), size); });
    if (info != fromHead)
        std::abort();
    if (const auto* refusal = std::get_if<std::string>(&info)) {
        if (fromBytes != Outcome(*refusal))
            std::abort();
    } else if (const auto* decodeRefusal = std::get_if<std::string>(&fromBytes)) {
        if (*decodeRefusal != orvanta::bmp_messages::ReadError) // run-length data that ends early
            std::abort();
    } else {
        const auto& picture = std::get<orvanta::TBitmap>(fromBytes);
        const orvanta::BmpInfo& i = std::get<orvanta::BmpInfo>(info);
        if (i.width != picture.Width() || i.height != picture.Height() || i.bytesNeeded > size ||
            !(orvanta::readBmp(file.first(i.bytesNeeded)) == picture))
            std::abort();
    }
    return 0;
}
