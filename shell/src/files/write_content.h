// The bytes a file write puts into its file, taken from the request body.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vaskel {

enum class BodyEncoding { Raw, JsonArray };

// How a body of `content_type` holds a file's bytes: application/octet-stream as they are,
// application/json as an array of numbers. Anything else throws
// FileCommandError("unexpected invoke body").
BodyEncoding body_encoding(std::string_view content_type);

// A body of type application/octet-stream is the content as it is (the answer views `body`,
// nothing is copied); a body of type application/json must be an array of integers 0..255,
// one byte each (the answer views `decoded`, which receives them). Anything else throws
// FileCommandError("unexpected invoke body").
std::span<const std::uint8_t> file_content_from_body(std::string_view content_type,
                                                     std::span<const std::uint8_t> body,
                                                     std::vector<std::uint8_t>& decoded);

}  // namespace vaskel
