// How the core reports a failure: one exception type whose what() is the text
// the user reads.
#pragma once

#include <stdexcept>
#include <string>

namespace orvanta {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvanta
