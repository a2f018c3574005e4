// The addresses the Homepage and e-mail commands hand to the desktop shell.
#pragma once

#include <string>
#include <string_view>

namespace orvanta {

// A bare host name ("orvanta.example.org") is opened as a secure web address;
// an address that names its scheme is left alone.
std::string webAddress(std::string_view address);

std::string mailtoAddress(std::string_view address);

} // namespace orvanta
