// The in-memory picture every part of the editor works on.
#pragma once

#include "imaging/color.h"
#include "imaging/error.h"
#include "imaging/pixel_format.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace orvanta {

// The largest picture the program makes or reads: a side of at most 65535
// pixels and at most 64 Mi pixels in all.
constexpr int MaxBitmapSide = 65535;
constexpr std::int64_t MaxBitmapPixels = std::int64_t{64} * 1024 * 1024;

namespace detail {
// Leaves new bytes uninitialised on resize: a loader overwrites every byte,
// and zeroing a large buffer first would double its cost.
template <class T> struct UninitAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = UninitAllocator<U>;
    };
    UninitAllocator() = default;
    template <class U> UninitAllocator(const UninitAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
} // namespace detail

// A Width x Height picture in one PixelFormat, stored row-major from the top
// row down in one contiguous buffer without row padding:
//   Bit1, Bit4, Bit8        one palette index per byte;
//   Bit15, Bit16            one little-endian 16-bit word, 5-5-5 or 5-6-5, blue lowest;
//   Bit24                   three bytes blue, green, red;
//   Bit32, Device, Custom   four bytes blue, green, red, 0 (or alpha, below).
// A palette format always holds a full palette of 2, 16 or 256 entries; a
// loaded file's shorter palette is padded with black, so an index the file's
// palette does not cover reads as black.
//
// New palettes (a new bitmap, or a conversion into a palette format):
//   Bit1  black, white;
//   Bit4  the 16 classic VGA colours;
//   Bit8  a 6 x 6 x 6 colour cube (channel levels 0, 51, ..., 255) followed by
//         40 grays that lie between the cube's six grays.
// A written colour that the format cannot hold is stored as the nearest one it
// can: per channel for Bit15 and Bit16, the palette entry at the least squared
// RGB distance (lowest index on a tie) for the palette formats. 5- and 6-bit
// channels read back widened by bit replication, so 31 reads as 255.
//
// Copying a TBitmap copies its pixels; moving is cheap.
class TBitmap {
public:
    using Bits = std::vector<std::uint8_t, detail::UninitAllocator<std::uint8_t>>;

    TBitmap() = default; // 0 x 0, Device
    // Black (index 0 for the palette formats) in the format's default palette.
    TBitmap(int width, int height, orvanta::PixelFormat format);
    // The same, but the pixel bytes are left undefined: for code that writes
    // every pixel before anything reads one, so a large picture is not
    // cleared only to be overwritten.
    static TBitmap withUndefinedPixels(int width, int height, orvanta::PixelFormat format);
    // Takes over a buffer that holds exactly the pixels of a width x height
    // picture in the layout above, with the format's default palette.
    static TBitmap adopt(int width, int height, orvanta::PixelFormat format, Bits bits);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Resizing keeps the pixels the old and new sizes share; the rest are
    // zero bytes (black, or palette index 0). A negative size is refused.
    // With Assign these complete the bitmap interface other code may rely
    // on; the program itself makes bitmaps at their size and copies them.
    void SetWidth(int width);
    void SetHeight(int height);

    orvanta::PixelFormat PixelFormat() const { return m_format; }
    // Converts every pixel; colours the new format cannot hold become the
    // nearest it can. A new palette format gets its default palette.
    void SetPixelFormat(orvanta::PixelFormat format);

    // InvalidColor outside the picture.
    TColor Pixels(int x, int y) const;
    // Ignored outside the picture. The top byte of the colour is dropped.
    void SetPixels(int x, int y, TColor color);

    void Assign(const TBitmap& source) { *this = source; }

    // Replaces the whole bitmap with the BMP file's picture, reading only
    // the bytes the picture needs; a file over MaxBmpFileBytes is refused
    // from its size. Throws Error with the user's message and leaves the
    // bitmap unchanged on failure.
    void LoadFromFile(const std::filesystem::path& path);
    // Writes the picture as a BMP file through writeFileSafely (file_io.h):
    // a failed save leaves what was there, a file keeps its mode, owner,
    // group and other hard links, and one without any write permission bit
    // is refused.
    void SaveToFile(const std::filesystem::path& path) const;

    // Raw access for the whole-picture routines and the codec.
    int bytesPerPixel() const { return orvanta::bytesPerPixel(m_format); }
    std::size_t stride() const { return static_cast<std::size_t>(m_width) * bytesPerPixel(); }
    std::uint8_t* scanLine(int y) { return m_bits.data() + static_cast<std::size_t>(y) * stride(); }
    const std::uint8_t* scanLine(int y) const { return m_bits.data() + static_cast<std::size_t>(y) * stride(); }
    std::span<std::uint8_t> bits() { return m_bits; }
    std::span<const std::uint8_t> bits() const { return m_bits; }
    // The bytes the pixel store holds: bits().size(), and for a loaded
    // picture that kept the buffer its file was read into, at most what
    // readBmp (bmp.h) lets it keep past the pixels. It lets the tests hold
    // the loader to that bound.
    std::size_t pixelStoreBytes() const { return m_bits.capacity(); }

    // Whether the fourth byte of each Bit32 pixel is its alpha (0 clear to
    // 255 opaque), or the top bit of each Bit15 word (1 opaque), as a file
    // with an alpha mask gives it; elsewhere those bits are 0. Every change
    // of colour keeps each pixel's alpha, pixels copied from another picture
    // of the format with alpha bring theirs, and a save writes it back with
    // the info header the file came with (alphaHeader). A conversion to
    // another format drops it.
    bool hasAlpha() const { return !m_alphaHeader.empty(); }
    // The bits of a pixel's last byte that hold its alpha in a format that
    // can have it: 0xFF in Bit32, 0x80 in Bit15; 0 in the others.
    std::uint8_t alphaBits() const
    {
        return m_format == orvanta::PixelFormat::Bit32 ? 0xFF : m_format == orvanta::PixelFormat::Bit15 ? 0x80 : 0;
    }
    // The BMP info header a save writes, with the masks that follow a short
    // one: the file's, with its masks, sizes and profile made those of the
    // pixels as they are (setAlpha). Empty without alpha.
    const std::vector<std::uint8_t>& alphaHeader() const { return m_alphaHeader; }
    // Makes a Bit32 or Bit15 picture keep alpha, with the info header a file
    // gave (any bytes: a header the writer cannot use becomes a plain one;
    // none, no alpha); the pixels' alpha bits become their alpha as they are.
    void setAlpha(std::vector<std::uint8_t> header);
    // Gives a picture of the same format the alpha of another, where that
    // has it: for a routine making a new picture from a source.
    void takeAlphaOf(const TBitmap& source);

    // Empty for the direct formats; 2^bits entries for the palette formats.
    const std::vector<TColor>& palette() const { return m_palette; }
    // Takes up to 2^bits entries and pads the rest with black; the indices
    // stay as they are. Ignored by the direct formats.
    void setPalette(std::span<const TColor> entries);

    // Converts n pixels of row y from column x between the bitmap and plain
    // colours; the caller keeps x .. x + n inside the picture. This is the
    // one place that knows every storage layout.
    void readRow(int y, int x, int n, TColor* out) const;
    void writeRow(int y, int x, int n, const TColor* in);

    bool operator==(const TBitmap&) const = default;

private:
    void resize(int width, int height, bool clear = true);

    int m_width = 0;
    int m_height = 0;
    orvanta::PixelFormat m_format = orvanta::PixelFormat::Device;
    std::vector<TColor> m_palette;
    Bits m_bits;
    std::vector<std::uint8_t> m_alphaHeader;
};

// The default palette a new bitmap of a palette format gets; empty for the
// direct formats.
std::vector<TColor> defaultPalette(PixelFormat format);

} // namespace orvanta
