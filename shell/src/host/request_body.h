// How much of a bridge request's body is read, and the reading itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <gio/gio.h>

namespace vaskel {

struct BodyLimits {
  // For a command that takes its content as a raw body: the largest PNG the page can make
  // (a canvas of 2^28 pixels, at most about 1.26 GiB as a PNG) fits.
  std::size_t raw_content = std::size_t{1} << 31;
  // For every other command: JSON arguments, a few hundred bytes in practice.
  std::size_t arguments = std::size_t{16} << 20;
};

// The most bytes the body of a request for `command` may hold.
std::size_t body_limit_for(std::string_view command, const BodyLimits& limits);

// The body length that a Content-Length header value declares, or nothing when it is not a
// plain decimal number.
std::optional<std::uint64_t> declared_body_length(std::string_view content_length);

// Reads the whole body from `stream` (nothing when there is none), never more than
// `limit` + 1 bytes; `expected` (a declared length) sizes the buffer at once. Throws
// CommandError("request body too large") past the limit, and CommandError with the reason
// when the stream fails.
std::vector<std::uint8_t> read_request_body(GInputStream* stream, std::size_t limit,
                                            std::optional<std::uint64_t> expected = {});

}  // namespace vaskel
