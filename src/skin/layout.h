// The skin's fixed layout: eight body-part regions of the 256 x 256 picture,
// each with its rectangle and every text the editor shows for it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

inline constexpr int SkinSize = 256;

// The order of the menus, of the template check and of pasting all templates.
enum class BodyPart { Face, Shirt, FootSolb, FootUpper, Hand, LeftForeArm, RightForeArm, Pants };

inline constexpr std::array<BodyPart, 8> AllBodyParts{BodyPart::Face,         BodyPart::Shirt, BodyPart::FootSolb,
                                                      BodyPart::FootUpper,    BodyPart::Hand,  BodyPart::LeftForeArm,
                                                      BodyPart::RightForeArm, BodyPart::Pants};

struct BodyPartRegion {
    std::string_view caption;   // in the menus and the size messages
    std::string_view folder;    // under the templates folder; equal to the caption
    std::string_view identName; // the part's name in object names: "FootSolb"
    int left;
    int top;
    int width; // also the largest picture an import accepts
    int height;
    std::string_view openTitle; // the import's open dialog
    std::string_view saveTitle; // the export's save dialog
};

const BodyPartRegion& regionOf(BodyPart part);

struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel&) const = default;
};

// Skin pixels from (left, top) up to but not including (right, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(Pixel p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Grows to hold the other rectangle too.
    void add(const PixelRect& other);
    void add(Pixel p) { add(PixelRect{p.x, p.y, p.x + 1, p.y + 1}); }
    bool operator==(const PixelRect&) const = default;
};

// The region's rectangle of the skin.
PixelRect rectOf(BodyPart part);

// The part a name stands for: its caption in any case, with or without its
// spaces, which may also be hyphens or underscores ("face", "foot-upper",
// "Left Fore Arm", "RIGHTFOREARM"). None for any other name.
std::optional<BodyPart> bodyPartNamed(std::string_view name);
// The caption in lower case with hyphens for spaces ("left-fore-arm"): one
// word a command line can take without quotes.
std::string bodyPartKey(BodyPart part);

// The regions whose rectangle holds the skin pixel (x, y), in BodyPart
// order: none in the four gaps, Face and Shirt where they overlap.
std::vector<BodyPart> regionsAt(int x, int y);

// The rule every size check follows: where a picture's sides are wrong,
// throws Error with the message for both when both are, else the width's,
// else the height's; nothing when both are right.
void refuseSides(bool widthWrong, bool heightWrong, std::string_view both, std::string_view width,
                 std::string_view height);

// The import's size check, in its order: wider and higher, wider, higher.
// Throws Error with the region's message; a picture exactly the region's size
// or smaller passes.
void checkRegionSize(const BodyPartRegion& region, int width, int height);

} // namespace orvanta
