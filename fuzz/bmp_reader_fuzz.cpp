// Feeds arbitrary bytes to the BMP reader. Whatever it accepts must survive a
// trip through the writer unchanged; everything else must be refused with the
// reader's own error.
#include "imaging/bmp.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const orvanta::TBitmap picture = orvanta::readBmp({reinterpret_cast<const std::byte*>(data), size});
        if (!(orvanta::readBmp(orvanta::writeBmp(picture)) == picture))
            std::abort();
    } catch (const orvanta::Error&) {
    }
    return 0;
}
