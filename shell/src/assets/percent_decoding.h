// Percent-decoding of URI text.
#pragma once

#include <string>
#include <string_view>

namespace vaskel {

// Turns every "%" followed by two hexadecimal digits into that byte; every other character,
// a "%" without two hexadecimal digits after it included, stays as it is. The result is bytes,
// not necessarily valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace vaskel
