/*
 * Sets how large a bridge request body may be and reads it from the request's input stream, either
 * on demand through RequestBodyStream or whole into a vector by read_request_body, which drives a
 * RequestBodyStream in chunks of at most 1 MiB. Both paths share one rule: reading asks for at
 * most one byte past the limit, and getting that byte throws "request body too large".
 */
#include "host/request_body.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "host/invocation.h"

namespace vaskel {
namespace {

// The commands whose body is the content itself rather than JSON arguments.
constexpr std::string_view kRawContentCommands[] = {"plugin:fs|write_file"};

constexpr std::size_t kReadChunk = std::size_t{1} << 20;

[[noreturn]] void too_large() { throw CommandError("request body too large"); }

// Room for `needed` bytes, growing geometrically but never past `most`.
void make_room(std::vector<std::uint8_t>& body, std::size_t needed, std::size_t most) {
  if (body.capacity() >= needed) return;
  // E.g. capacity 1 MiB, needed 1.5 MiB, most 3 MiB reserves 2 MiB; with most 1.8 MiB it reserves
  // 1.8 MiB.
  body.reserve(std::min(most, std::max(needed, body.capacity() * 2)));
}

}  // namespace

bool takes_streamed_body(std::string_view command) {
  return std::ranges::find(kRawContentCommands, command) != std::end(kRawContentCommands);
}

std::size_t body_limit_for(std::string_view command, const BodyLimits& limits) {
  return takes_streamed_body(command) ? limits.raw_content : limits.arguments;
}

std::optional<std::uint64_t> declared_body_length(std::string_view content_length) {
  std::uint64_t length = 0;
  const char* end = content_length.data() + content_length.size();
  auto [stop, error] = std::from_chars(content_length.data(), end, length);
  // from_chars takes no sign, plus or space for an unsigned type and flags overflow, so "12a",
  // "+5", "-1" and a number past 2^64 - 1 all give nothing.
  if (content_length.empty() || error != std::errc() || stop != end) return std::nullopt;
  return length;
}

std::size_t RequestBodyStream::read(std::span<std::uint8_t> into) {
  if (!stream_ || into.empty()) return 0;
  // One byte past the limit tells a body of exactly the limit from a longer one.
  const std::size_t allowed = limit_ - delivered_ + 1;
  const std::size_t want = std::min(into.size(), allowed);
  GError* error = nullptr;
  const gssize got = g_input_stream_read(stream_, into.data(), want, nullptr, &error);
  if (got < 0) {
    const std::string message = error ? error->message : "read failed";
    g_clear_error(&error);
    throw CommandError("cannot read the request body: " + message);
  }
  delivered_ += static_cast<std::size_t>(got);
  if (delivered_ > limit_) too_large();
  return static_cast<std::size_t>(got);
}

std::vector<std::uint8_t> read_request_body(GInputStream* stream, std::size_t limit,
                                            std::optional<std::uint64_t> expected) {
  std::vector<std::uint8_t> body;
  if (!stream) return body;
  // A declared length past the limit fails before anything is read.
  if (expected && *expected > limit) too_large();
  RequestBodyStream source(stream, limit);
  const std::size_t most = limit + 1;
  // The reservation is capped at limit + 1, so a huge declared length cannot allocate more than
  // the loop could fill.
  if (expected) body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*expected, limit)) + 1);
  for (;;) {
    const std::size_t used = body.size();
    // most - used stays at least 1: a read that takes the total past the limit throws, so after
    // any read that returns, used is at most the limit.
    const std::size_t want = std::min(kReadChunk, most - used);
    make_room(body, used + want, most);
    body.resize(used + want);
    const std::size_t got = source.read({body.data() + used, want});
    body.resize(used + got);
    // A zero-byte read is the end of the stream; the vector keeps only the bytes actually read.
    if (got == 0) return body;
  }
}

}  // namespace vaskel
