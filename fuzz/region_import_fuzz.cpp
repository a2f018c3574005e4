// Feeds arbitrary bytes to a region import, as a picture file: a BMP or a
// PNG told apart by its first bytes as the loader does. A hash of the bytes
// picks the body part, the skin's pixel format and its colours (a palette
// skin may hold a colour twice). A refused picture leaves the skin as it
// was; an accepted one changes no pixel outside the rectangle it covers,
// leaves every clear pixel's colour as it was, and where the skin stores
// colours directly gives each pixel the picture's colour blended over the
// skin's by its opacity. A 32-bit skin keeps its fourth bytes clear. Undo
// gives back the skin exactly as it was, Redo the import again.
#include "imaging/bmp.h"
#include "imaging/error.h"
#include "imaging/png.h"
#include "skin/layout.h"
#include "skin/prompts.h"
#include "skin/region_io.h"
#include "skin/skin_document.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using orvanta::PixelFormat;
using orvanta::TBitmap;
using orvanta::TColor;

constexpr std::array Formats{PixelFormat::Bit1,  PixelFormat::Bit4,  PixelFormat::Bit8, PixelFormat::Bit15,
                             PixelFormat::Bit16, PixelFormat::Bit24, PixelFormat::Bit32};

// A skin whose every pixel refers to a palette entry or holds a colour of
// its own, from a few colours that repeat.
TBitmap makeSkin(PixelFormat format, std::uint8_t seed)
{
    TBitmap skin(orvanta::SkinSize, orvanta::SkinSize, format);
    const auto colour = [seed](unsigned i) {
        const unsigned v = (i * (seed | 1u)) % (seed % 7u + 2u);
        return orvanta::RGB(static_cast<int>(v * 37 % 256), static_cast<int>(v * 91 % 256),
                            static_cast<int>(v * 13 % 256));
    };
    if (orvanta::isPaletteFormat(format)) {
        std::vector<TColor> entries(skin.palette().size());
        for (unsigned i = 0; i < entries.size(); ++i)
            entries[i] = colour(i);
        skin.setPalette(entries);
        for (int y = 0; y < skin.Height(); ++y)
            for (int x = 0; x < skin.Width(); ++x)
                skin.scanLine(y)[x] = static_cast<std::uint8_t>((x / 3 + y / 5 + seed) % entries.size());
        return skin;
    }
    for (int y = 0; y < skin.Height(); ++y)
        for (int x = 0; x < skin.Width(); ++x)
            skin.SetPixels(x, y, colour(static_cast<unsigned>(x / 3 + y / 5)));
    return skin;
}

// The colour as a picture of that format stores it.
TColor stored(TColor colour, PixelFormat format)
{
    if (format == PixelFormat::Bit24 || format == PixelFormat::Bit32)
        return colour;
    TBitmap one(1, 1, format);
    one.SetPixels(0, 0, colour);
    return one.Pixels(0, 0);
}

// The import asks nothing; any question would be a fault of its own.
class NoPrompts : public orvanta::Prompts {
public:
    bool execute(orvanta::FileDialog&) override { std::abort(); }
    bool execute(orvanta::ColorDialog&) override { std::abort(); }
    int ask(const std::string&, const std::vector<std::string>&, int) override { std::abort(); }
    void showError(const std::string&) override { std::abort(); }
    void beep() override {}
    void openUrl(const std::string&) override { std::abort(); }

protected:
    void showMessage(const std::string&) override { std::abort(); }
    void endProgram() override { std::abort(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    orvanta::Picture picture;
    try {
        picture = orvanta::isPng(file) ? orvanta::readPng(file) : orvanta::Picture(orvanta::readBmp(file));
    } catch (const orvanta::Error&) {
        return 0;
    }
    // The file is the whole input, so any picture file is a seed; a hash of
    // it picks a region the picture fits (any region where none does), the
    // skin's format and its colours.
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211u;
    std::vector<orvanta::BodyPart> fitting;
    for (const orvanta::BodyPart p : orvanta::AllBodyParts)
        if (picture.picture.Width() <= orvanta::regionOf(p).width &&
            picture.picture.Height() <= orvanta::regionOf(p).height)
            fitting.push_back(p);
    const auto part = fitting.empty() ? orvanta::AllBodyParts[hash % 8] : fitting[hash % fitting.size()];
    hash /= 8;
    const PixelFormat format = Formats[hash % Formats.size()];
    const auto seed = static_cast<std::uint8_t>(hash / Formats.size());

    const TBitmap& colours = picture.picture;
    const auto pixels = static_cast<std::size_t>(colours.Width()) * static_cast<std::size_t>(colours.Height());
    if (!picture.opaque() && picture.opacity.size() != pixels)
        std::abort();

    // The editor's import, which Undo takes back to the skin exactly as it
    // was and Redo brings back.
    const TBitmap before = makeSkin(format, seed);
    NoPrompts prompts;
    orvanta::SkinEditor editor(prompts, {});
    editor.restore(before);
    try {
        editor.importRegionPicture(part, picture);
    } catch (const orvanta::Error&) {
        if (!(editor.skin() == before))
            std::abort();
        return 0;
    }
    const TBitmap skin = editor.skin();
    // A picture that changes nothing is no step of the history.
    if ((editor.history().undoName() == "Restore") != (skin == before))
        std::abort();
    if (!(skin == before)) {
        editor.undo();
        if (!(editor.skin() == before))
            std::abort();
        editor.redo();
        if (!(editor.skin() == skin))
            std::abort();
    }
    // A 32-bit skin without alpha keeps its fourth bytes clear.
    if (format == PixelFormat::Bit32 && !skin.hasAlpha())
        for (std::size_t i = 3; i < skin.bits().size(); i += 4)
            if (skin.bits()[i] != 0)
                std::abort();
    const orvanta::PixelRect rect = orvanta::rectOf(part);
    const orvanta::PixelRect drawn{rect.left, rect.top, rect.left + colours.Width(), rect.top + colours.Height()};
    const bool direct = !orvanta::isPaletteFormat(format);
    // A palette skin stores each colour of the drawing exactly where its
    // palette has room for all of them: an entry for each colour it lacks
    // besides those pixels outside the drawing refer to and one for each
    // colour it holds.
    std::vector<std::pair<orvanta::Pixel, TColor>> wanted;
    std::set<std::uint8_t> outside;
    for (int y = 0; y < orvanta::SkinSize; ++y)
        for (int x = 0; x < orvanta::SkinSize; ++x) {
            const TColor was = before.Pixels(x, y), now = skin.Pixels(x, y);
            if (!drawn.contains({x, y})) {
                if (now != was)
                    std::abort();
                if (!direct)
                    outside.insert(before.scanLine(y)[x]);
                continue;
            }
            const int px = x - drawn.left, py = y - drawn.top;
            const int a = picture.opaque() ? 255 : picture.opacity[static_cast<std::size_t>(py) * colours.Width() + px];
            if (a == 0) {
                // A palette skin's clear pixel keeps its entry unless the
                // drawing gave that entry a colour of its own; it then takes
                // another entry of the same colour.
                const std::uint8_t entry = direct ? 0 : before.scanLine(y)[x];
                if (now != was ||
                    (!direct && skin.palette()[entry] == before.palette()[entry] && skin.scanLine(y)[x] != entry))
                    std::abort();
            }
            const TColor front = colours.Pixels(px, py);
            const auto mix = [a](int back, int over) { return (over * a + back * (255 - a) + 127) / 255; };
            const TColor want = orvanta::RGB(mix(orvanta::GetRValue(was), orvanta::GetRValue(front)),
                                             mix(orvanta::GetGValue(was), orvanta::GetGValue(front)),
                                             mix(orvanta::GetBValue(was), orvanta::GetBValue(front)));
            if (direct && now != stored(want, format))
                std::abort();
            if (!direct)
                wanted.push_back({{x, y}, want});
        }
    if (direct)
        return 0;
    const std::vector<TColor>& palette = before.palette();
    std::set<std::uint8_t> entries = outside;
    std::set<TColor> lacking;
    for (const auto& [pixel, want] : wanted) {
        const auto held = std::find(palette.begin(), palette.end(), want);
        if (held == palette.end())
            lacking.insert(want);
        else
            entries.insert(static_cast<std::uint8_t>(held - palette.begin()));
    }
    if (entries.size() + lacking.size() <= palette.size())
        for (const auto& [pixel, want] : wanted)
            if (skin.Pixels(pixel.x, pixel.y) != want)
                std::abort();
    return 0;
}
