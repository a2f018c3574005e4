// Feeds arbitrary bytes to the BMP reader. Both of its entry points must give
// the same picture or the same refusal; whatever it accepts must survive a
// trip through the writer unchanged.
#include "imaging/bmp.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

using Outcome = std::variant<orvanta::TBitmap, std::string>;

template <class Read> Outcome decode(Read read)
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
    const Outcome fromBytes = decode([&] {
        return orvanta::readBmp({reinterpret_cast<const std::byte*>(data), size});
    });
    const Outcome fromBuffer = decode([&] { return orvanta::readBmp(orvanta::TBitmap::Bits(data, data + size)); });
    if (fromBytes != fromBuffer)
        std::abort();
    if (const auto* picture = std::get_if<orvanta::TBitmap>(&fromBytes))
        if (!(orvanta::readBmp(orvanta::writeBmp(*picture)) == *picture))
            std::abort();
    return 0;
}
