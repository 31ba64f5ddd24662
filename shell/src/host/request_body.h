// How much of a bridge request's body is read, and the reading itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <gio/gio.h>

#include "files/byte_source.h"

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

// Whether the body of a request for `command` is content that its handler reads as a stream
// (a file's bytes) rather than JSON arguments read whole before the handler runs.
bool takes_streamed_body(std::string_view command);

// The body length that a Content-Length header value declares, or nothing when it is not a
// plain decimal number.
std::optional<std::uint64_t> declared_body_length(std::string_view content_length);

// A request body read from its stream as the reader asks, never more than `limit` bytes in
// all: the byte past the limit fails with CommandError("request body too large"), a failing
// stream with CommandError naming the reason. No stream reads as an empty body.
class RequestBodyStream final : public ByteSource {
 public:
  RequestBodyStream(GInputStream* stream, std::size_t limit) : stream_(stream), limit_(limit) {}

  std::size_t read(std::span<std::uint8_t> into) override;

 private:
  GInputStream* stream_;
  std::size_t limit_;
  std::size_t delivered_ = 0;
};

// Reads the whole body from `stream` (nothing when there is none), never more than
// `limit` + 1 bytes; `expected` (a declared length) sizes the buffer at once. Throws
// CommandError("request body too large") past the limit, and CommandError with the reason
// when the stream fails.
std::vector<std::uint8_t> read_request_body(GInputStream* stream, std::size_t limit,
                                            std::optional<std::uint64_t> expected = {});

}  // namespace vaskel
