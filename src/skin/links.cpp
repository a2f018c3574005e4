/*
 * Puts a scheme before an address: mail always, web only where "://" occurs nowhere in it.
 */
#include "skin/links.h"

namespace orvanta {

std::string webAddress(std::string_view address)
{
    if (address.find("://") != std::string_view::npos)
        return std::string(address);
    return "https://" + std::string(address);
}

std::string mailtoAddress(std::string_view address)
{
    return "mailto:" + std::string(address);
}

} // namespace orvanta
