/*
 * Checks WindowsVersionClass in two ways: a table of major, minor and platform numbers is mapped
 * to the class each row expects, and the overload without arguments is called on the system
 * running the tests.
 */
#include "skin/system_version.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

struct VersionCase {
    const char* name;
    unsigned major;
    unsigned minor;
    unsigned platform;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VersionCase; without it a failure would print the raw bytes of the case.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SystemVersionClass : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SystemVersionClass, MapsTheVersionToItsClass)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(WindowsVersionClass(c.major, c.minor, c.platform), c.expected);
}

// Platform 1 is the 9x family, 2 the NT family.
INSTANTIATE_TEST_SUITE_P(Cases, SystemVersionClass,
                         ::testing::Values(VersionCase{"Nt351", 3, 51, 2, 1}, VersionCase{"Other3", 3, 10, 1, 2},
                                           VersionCase{"Nt40", 4, 0, 2, 3}, VersionCase{"Nt40WithMoreBits", 4, 0, 3, 3},
                                           VersionCase{"Win95", 4, 0, 1, 4}, VersionCase{"Win98", 4, 10, 1, 5},
                                           VersionCase{"WinMe", 4, 90, 1, 6}, VersionCase{"Other4", 4, 3, 2, 7},
                                           VersionCase{"Win2000", 5, 0, 2, 8}, VersionCase{"WinXp", 5, 1, 2, 9},
                                           VersionCase{"Server2003", 5, 2, 2, 16}, VersionCase{"Other5", 5, 3, 2, 17},
                                           VersionCase{"Vista", 6, 0, 2, 18}, VersionCase{"Win10", 10, 0, 2, 18},
                                           VersionCase{"NeverReported", 2, 0, 2, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The result depends on the machine, so just a lower bound is checked: 8 is the class of 5.0 on
// platform 2 in the table above.
TEST(SystemVersionClass, ThisSystemFadesIn)
{
    EXPECT_GE(WindowsVersionClass(), 8);
}

} // namespace
} // namespace orvanta
