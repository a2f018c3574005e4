/*
 * Checks how an address gets its scheme: a bare host gets https, a mail address gets mailto.
 */
#include "skin/links.h"

#include <gtest/gtest.h>

namespace orvanta::test {
namespace {

TEST(ShellAddresses, BareHostOpensAsASecureWebAddress)
{
    EXPECT_EQ(webAddress("orvanta.example.org"), "https://orvanta.example.org");
    EXPECT_EQ(webAddress("orvanta.example.org/help"), "https://orvanta.example.org/help");
}

// An address with plain http must stay as it is and not be turned into https.
TEST(ShellAddresses, AddressThatNamesItsSchemeIsLeftAlone)
{
    EXPECT_EQ(webAddress("http://orvanta.example.org"), "http://orvanta.example.org");
    EXPECT_EQ(webAddress("https://orvanta.example.org/help"), "https://orvanta.example.org/help");
}

TEST(ShellAddresses, MailAddressGetsTheMailtoScheme)
{
    EXPECT_EQ(mailtoAddress("help@orvanta.example.org"), "mailto:help@orvanta.example.org");
}

} // namespace
} // namespace orvanta::test
