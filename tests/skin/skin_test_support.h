// Helpers shared by the skin tests: the region table as the editor must draw
// it, a fixture with a scripted user and a folder of its own, and small
// picture and file helpers.
#pragma once

#include "fake_prompts.h"
#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "skin/layout.h"
#include "temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

namespace orvanta::test {

using orvanta::testing::FakePrompts;

// One body-part region, written out by hand so the tests do not read the
// geometry back from the code they check.
struct RegionCase {
    BodyPart part;
    const char* name; // for test names
    const char* caption;
    int left;
    int top;
    int width;
    int height;
    const char* openTitle;
    const char* saveTitle;
};

inline const std::vector<RegionCase>& regionCases()
{
    static const std::vector<RegionCase> cases{
        {BodyPart::Face, "Face", "Face", 128, 0, 128, 185, "Open the face image.", "Save face image."},
        {BodyPart::Shirt, "Shirt", "Shirt", 84, 128, 108, 128, "Open the shirt image.", "Save shirt image."},
        {BodyPart::FootSolb, "FootSolb", "Foot Solb", 0, 0, 26, 72, "Open the foot solb image.",
         "Save foot solb image."},
        {BodyPart::FootUpper, "FootUpper", "Foot Upper", 26, 0, 30, 72, "Open the foot upper image.",
         "Save foot upper image."},
        {BodyPart::Hand, "Hand", "Hand", 56, 51, 38, 33, "Open the hand image.", "Save hand image."},
        {BodyPart::LeftForeArm, "LeftForeArm", "Left Fore Arm", 56, 0, 38, 51, "Open the left fore arm image.",
         "Save left fore arm image."},
        {BodyPart::RightForeArm, "RightForeArm", "Right Fore Arm", 94, 0, 34, 84, "Open the right fore arm image.",
         "Save right fore arm image."},
        {BodyPart::Pants, "Pants", "Pants", 0, 85, 84, 171, "Open the pants image.", "Save pants image."},
    };
    return cases;
}

inline void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.name;
}

// A scripted user and a folder of its own; the test fails when the user was
// asked anything the script did not foresee or an answer was left unused.
template <class Base> class ScriptedUserFixture : public Base {
protected:
    void TearDown() override { EXPECT_THAT(prompts.problems(), ::testing::IsEmpty()); }

    FakePrompts prompts;
    TempDir dir;
};
using ScriptedUserTest = ScriptedUserFixture<::testing::Test>;
template <class Param> using ScriptedUserTestWithParam = ScriptedUserFixture<::testing::TestWithParam<Param>>;

// The message of the Error the call throws, or "" when it throws nothing.
template <class Call> std::string errorOf(Call&& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

inline std::filesystem::path saveBmp(const TBitmap& picture, const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    picture.SaveToFile(path);
    return path;
}

inline TBitmap loadBmp(const std::filesystem::path& path)
{
    TBitmap picture;
    picture.LoadFromFile(path);
    return picture;
}

// The background with the picture's pixels written over it from (left, top),
// pixel by pixel; what falls outside the background is dropped.
inline TBitmap placed(TBitmap background, const TBitmap& picture, int left, int top)
{
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            background.SetPixels(left + x, top + y, picture.Pixels(x, y));
    return background;
}

// Same size, format and colours; on a difference, names the first pixels
// that differ rather than dumping both pictures.
inline ::testing::AssertionResult samePicture(const TBitmap& actual, const TBitmap& expected)
{
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return ::testing::AssertionFailure() << "size " << actual.Width() << " x " << actual.Height() << ", expected "
                                             << expected.Width() << " x " << expected.Height();
    if (actual.PixelFormat() != expected.PixelFormat())
        return ::testing::AssertionFailure() << "pixel format " << static_cast<int>(actual.PixelFormat())
                                             << ", expected " << static_cast<int>(expected.PixelFormat());
    int wrong = 0;
    auto failure = ::testing::AssertionFailure();
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Pixels(x, y) != expected.Pixels(x, y) && ++wrong <= 5)
                failure << "(" << x << "," << y << ") is " << std::hex << actual.Pixels(x, y) << ", expected "
                        << expected.Pixels(x, y) << std::dec << "; ";
    if (wrong > 0)
        return failure << wrong << " pixels differ";
    return ::testing::AssertionSuccess();
}

// The file name as the file messages quote it.
inline std::string quoted(const std::filesystem::path& path)
{
    // Appending rather than "\"" + ... keeps g++ 12 from a false -Wrestrict.
    std::string text(1, '"');
    text += std::filesystem::absolute(path).lexically_normal().string();
    text += '"';
    return text;
}

} // namespace orvanta::test
