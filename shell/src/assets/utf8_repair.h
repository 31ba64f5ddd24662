// Reading bytes as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace vaskel {

// The bytes as well-formed UTF-8: every ill-formed sequence becomes U+FFFD, one replacement per
// maximal subpart (the longest prefix of a well-formed sequence, or else one byte), as the
// Unicode standard recommends. Well-formed input, NUL bytes included, comes back unchanged.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace vaskel
