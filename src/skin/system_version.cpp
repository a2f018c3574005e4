/*
 * Maps Windows version numbers to a small class number that is larger for later major versions;
 * without arguments the fixed class 18 is returned.
 */
#include "skin/system_version.h"

namespace orvanta {
namespace {

constexpr unsigned NtFamily = 2;
// What every system that is not Windows answers: the fade-in's class.
constexpr std::uint8_t CurrentSystemClass = 18;

} // namespace

std::uint8_t WindowsVersionClass(unsigned major, unsigned minor, unsigned platformId)
{
    switch (major) {
    case 0:
    case 1:
    case 2: return 0;
    case 3: return minor == 51 ? 1 : 2;
    case 4:
        switch (minor) {
        // Only the bit of NtFamily counts: platformId 2 gives 3, platformId 1 gives 4.
        case 0: return (platformId & NtFamily) != 0 ? 3 : 4;
        case 10: return 5;
        case 90: return 6;
        default: return 7;
        }
    case 5:
        switch (minor) {
        case 0: return 8;
        case 1: return 9;
        case 2: return 16;
        default: return 17;
        }
    // Reached for major 6 and up.
    default: return CurrentSystemClass;
    }
}

std::uint8_t WindowsVersionClass()
{
    return CurrentSystemClass;
}

} // namespace orvanta
