// Decoding of percent-encoded texts (URI components), the one policy of the shell: an escape
// is "%" and two hexadecimal digits; a decoded NUL is a byte of the result like any other and
// never cuts it short, and whatever names a command or a file refuses NUL bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vaskel {

// Replaces every "%" followed by two hexadecimal digits with the byte they name; any other
// "%" stays as it is. The result is raw bytes and need not be valid UTF-8.
std::string percent_decode(std::string_view text);

// What a "%" that starts no escape means to a caller.
enum class StrayPercent { kLiteral, kRefused };

// The decoded text when it can name something: valid UTF-8 without NUL bytes (no command or
// file name can hold one), and, when `stray` refuses them, every "%" starting an escape.
// Nothing otherwise.
std::optional<std::string> percent_decode_name(std::string_view text, StrayPercent stray);

}  // namespace vaskel
