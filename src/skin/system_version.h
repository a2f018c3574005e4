// Which kind of system the program runs on, as a small class number: the
// About window rolls in below 8 and fades in from 8 on.
#pragma once

#include <cstdint>

namespace orvanta {

// The class of a Windows version: 1 NT 3.51, 2 other 3.x, 3 NT 4.0, 4 95,
// 5 98, 6 Me, 7 other 4.x, 8 2000, 9 XP, 16 Server 2003, 17 other 5.x,
// 18 Vista and later. platformId bit 1 marks the NT family. Majors below 3
// are never reported by Windows; they give 0.
std::uint8_t WindowsVersionClass(unsigned major, unsigned minor, unsigned platformId);

// The class of the running system. Other systems than Windows count as a
// current Windows, so the About window fades in there.
std::uint8_t WindowsVersionClass();

} // namespace orvanta
