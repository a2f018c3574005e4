/*
 * Holds the table of body-part regions and answers questions about it: which part a name means,
 * which parts cover a pixel, and whether a picture fits. The lookups go through regionOf(), which
 * indexes the table by the enum's value. Size checks report by throwing, with one shared rule
 * choosing among three messages.
 */
#include "skin/layout.h"

#include "imaging/error.h"

#include <algorithm>

namespace orvanta {
namespace {

// Face and Shirt share columns 128..191 of rows 128..184; the Pants start at
// row 85, so row 84 belongs to no region.
constexpr std::array<BodyPartRegion, 8> Regions{{
    {"Face", "Face", "Face", 128, 0, 128, 185, "Open the face image.", "Save face image."},
    {"Shirt", "Shirt", "Shirt", 84, 128, 108, 128, "Open the shirt image.", "Save shirt image."},
    {"Foot Solb", "Foot Solb", "FootSolb", 0, 0, 26, 72, "Open the foot solb image.", "Save foot solb image."},
    {"Foot Upper", "Foot Upper", "FootUpper", 26, 0, 30, 72, "Open the foot upper image.", "Save foot upper image."},
    {"Hand", "Hand", "Hand", 56, 51, 38, 33, "Open the hand image.", "Save hand image."},
    {"Left Fore Arm", "Left Fore Arm", "LeftForeArm", 56, 0, 38, 51, "Open the left fore arm image.",
     "Save left fore arm image."},
    {"Right Fore Arm", "Right Fore Arm", "RightForeArm", 94, 0, 34, 84, "Open the right fore arm image.",
     "Save right fore arm image."},
    {"Pants", "Pants", "Pants", 0, 85, 84, 171, "Open the pants image.", "Save pants image."},
}};

// A name with its separators dropped and its letters in lower case, so
// every spelling of a caption compares equal.
std::string folded(std::string_view name)
{
    // "FOOT-upper" and "Foot Upper" both become "footupper". Only A to Z are lowered, whatever the
    // locale.
    std::string out;
    for (const char c : name)
        if (c != ' ' && c != '-' && c != '_')
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return out;
}

} // namespace

const BodyPartRegion& regionOf(BodyPart part)
{
    // The table's rows must stay in BodyPart's order, or parts get each other's rectangles and
    // texts. at() throws for a value outside the table.
    return Regions.at(static_cast<std::size_t>(part));
}

std::optional<BodyPart> bodyPartNamed(std::string_view name)
{
    const std::string wanted = folded(name);
    for (BodyPart part : AllBodyParts)
        if (folded(regionOf(part).caption) == wanted)
            return part;
    return std::nullopt;
}

std::string bodyPartKey(BodyPart part)
{
    // "Foot Upper" gives "foot-upper", which bodyPartNamed() turns back into the same part, since
    // folding drops the hyphen.
    std::string key;
    for (const char c : regionOf(part).caption)
        key.push_back(c == ' ' ? '-' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return key;
}

void PixelRect::add(const PixelRect& other)
{
    // An empty rectangle must not count, or its corner would stretch the result.
    if (other.empty())
        return;
    if (empty()) {
        *this = other;
        return;
    }
    // {0, 0, 26, 72} with {26, 0, 56, 72} becomes {0, 0, 56, 72}; any gap between two rectangles
    // is taken in too.
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

PixelRect rectOf(BodyPart part)
{
    const BodyPartRegion& r = regionOf(part);
    // The Hand, at 56, 51 and sized 38 x 33, gives {56, 51, 94, 84}.
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

std::vector<BodyPart> regionsAt(int x, int y)
{
    // Pixel (130, 150) gives Face, then Shirt. The order matters: PaintArea mirrors across the
    // centre of the first part found.
    std::vector<BodyPart> found;
    for (BodyPart part : AllBodyParts) {
        const BodyPartRegion& r = regionOf(part);
        if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height)
            found.push_back(part);
    }
    return found;
}

void checkRegionSize(const BodyPartRegion& region, int width, int height)
{
    const bool wide = width > region.width;
    const bool high = height > region.height;
    // Leaves before the three messages are built, as refuseSides() needs them all ready.
    if (!wide && !high)
        return;
    // Every region's messages follow one pattern, "Pants's" included.
    const std::string caption(region.caption);
    refuseSides(wide, high,
                caption + " image is too big. Image must be " + std::to_string(region.width) + " x " +
                    std::to_string(region.height) + ".",
                caption + "'s width is too big. Width must be " + std::to_string(region.width) + ".",
                caption + "'s height is too big. Height must be " + std::to_string(region.height) + ".");
}

void refuseSides(bool widthWrong, bool heightWrong, std::string_view both, std::string_view width,
                 std::string_view height)
{
    // Tested first, since either single test would also hold when both sides are wrong.
    if (widthWrong && heightWrong)
        throw Error(std::string(both));
    if (widthWrong)
        throw Error(std::string(width));
    if (heightWrong)
        throw Error(std::string(height));
}

} // namespace orvanta
