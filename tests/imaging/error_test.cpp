/*
 * Checks, one message per case, when errorBoxText adds a full stop to a message and when it
 * returns it unchanged.
 */
#include "imaging/error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orvanta::test {
namespace {

// The name becomes the test's suffix, so it must be unique and hold only letters and digits or
// underscores.
struct BoxTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

void PrintTo(const BoxTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorBoxText : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxText, EndsTheTextWithAStopUnlessItEndsInPunctuationOrASpace)
{
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

// In these cases a last byte up to '.' (0x2E) is left alone and a higher one gets a stop, which is
// why "Why?" becomes "Why?.". The byte 0xA9 must count as high too, although it is negative where
// char is signed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    ::testing::Values(BoxTextCase{"Empty", "", ""}, BoxTextCase{"Stop", "Done.", "Done."},
                      BoxTextCase{"Exclamation", "Stop!", "Stop!"}, BoxTextCase{"Parenthesis", "x)", "x)"},
                      BoxTextCase{"Space", "a ", "a "},
                      BoxTextCase{"Letter", "Bitmap image is not valid", "Bitmap image is not valid."},
                      BoxTextCase{"Digit", "Error 5", "Error 5."}, BoxTextCase{"Question", "Why?", "Why?."},
                      // '"' sorts before '.', '/' just after it.
                      BoxTextCase{"Quote", "File \"a\"", "File \"a\""}, BoxTextCase{"Slash", "a/", "a/."},
                      // The last byte of a UTF-8 letter is above 0x7F.
                      BoxTextCase{"NonAsciiLetter", "Caf\xC3\xA9", "Caf\xC3\xA9."}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orvanta::test
