// How the core reports a failure: one exception type whose what() is the text
// the user reads.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text a failure's message is shown as (the error box, orvanta-cli's
// lines): a "." is appended when the text is not empty and its last
// character sorts after "." (so after a letter, a digit or "?", not after
// ".", "!", ")" or a space).
std::string errorBoxText(std::string_view message);

} // namespace orvanta
