// Decoding of percent-encoded texts (URI components).
#pragma once

#include <string>
#include <string_view>

namespace vaskel {

// Replaces every "%" followed by two hexadecimal digits with the byte they name; any other
// "%" stays as it is. The result is raw bytes and need not be valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace vaskel
