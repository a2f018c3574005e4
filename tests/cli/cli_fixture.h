// The fixture of the tests that run orvanta-cli as a user runs it: the
// built executable, started in a fresh folder of small skins.
#pragma once

#include "imaging/bmp.h"
#include "run_program.h"
#include "skin/layout.h"
#include "skin/skin_file.h"
#include "temp_dir.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orvanta::test {

namespace fs = std::filesystem;

inline const std::string Program = ORVANTA_CLI;
inline const fs::path ShippedTemplates = ORVANTA_TEMPLATES_SOURCE;

// A colour each fixture skin holds in its Hand region, one every fixture
// format stores exactly.
constexpr TColor Rust = RGB(153, 51, 0);

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

class Cli : public ::testing::Test, public TempDir {
protected:
    // Runs the program in the test's folder.
    Ran cli(std::vector<std::string> args, const std::string& input = {}) const
    {
        args.insert(args.begin(), Program);
        return runProgram(args, input, m_dir.string());
    }
    // A skin of varied colours, with the Hand region in Rust.
    fs::path skin(const std::string& name, PixelFormat format, std::uint32_t seed) const
    {
        TBitmap picture = makePicture(SkinSize, SkinSize, format, seed);
        const BodyPartRegion& hand = regionOf(BodyPart::Hand);
        for (int y = hand.top; y < hand.top + hand.height; ++y)
            for (int x = hand.left; x < hand.left + hand.width; ++x)
                picture.SetPixels(x, y, Rust);
        picture.SaveToFile(m_dir / name);
        return m_dir / name;
    }
    // A 32-bit skin whose fourth byte is alpha, of every value, with a
    // 124-byte header.
    std::string alphaSkin(const std::string& name) const
    {
        skin(name, PixelFormat::Bit32, 4);
        TBitmap picture = loadSkin(m_dir / name);
        for (std::size_t i = 3; i < picture.bits().size(); i += 4)
            picture.bits()[i] = static_cast<std::uint8_t>(i / 4);
        std::vector<std::uint8_t> header(124);
        header[0] = 124;
        picture.setAlpha(header);
        picture.SaveToFile(m_dir / name);
        return name;
    }
    static std::vector<std::uint8_t> alphaBytes(const TBitmap& picture)
    {
        std::vector<std::uint8_t> alpha;
        for (std::size_t i = 3; i < picture.bits().size(); i += 4)
            alpha.push_back(picture.bits()[i]);
        return alpha;
    }
    // Three skins in the formats skins come in.
    std::vector<std::string> threeSkins() const
    {
        skin("a.bmp", PixelFormat::Bit24, 1);
        skin("b.bmp", PixelFormat::Bit8, 2);
        skin("c.bmp", PixelFormat::Bit32, 3);
        return {"a.bmp", "b.bmp", "c.bmp"};
    }
};

} // namespace orvanta::test
