/*
 * Checks reading of request bodies from GIO input streams under a size limit. body_limit_for picks
 * the limit for a command, and read_request_body reads a whole body or throws CommandError once it
 * passes the limit. RequestBodyStream hands out the same body piece by piece under the same cap,
 * and declared_body_length parses a declared length. MemoryStream wraps a string in a seekable
 * memory stream so tests can see how many bytes a reader consumed.
 */
#include "host/request_body.h"

#include <gtest/gtest.h>

#include <string>

#include "host/invocation.h"

namespace vaskel {
namespace {

// A stream over `content` that reports how far it has been read.
struct MemoryStream {
  // bytes is declared before stream, so it is built first and can feed the stream.
  explicit MemoryStream(const std::string& content)
      : bytes(g_bytes_new(content.data(), content.size())),
        stream(g_memory_input_stream_new_from_bytes(bytes)) {}
  // The stream is released before the bytes it reads from.
  ~MemoryStream() {
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }
  // A memory input stream is seekable, so its position equals the number of bytes read so far.
  goffset read_so_far() const { return g_seekable_tell(G_SEEKABLE(stream)); }

  GBytes* bytes;
  GInputStream* stream;
};

std::string failure_of_reading(GInputStream* stream, std::size_t limit,
                               std::optional<std::uint64_t> expected = {}) {
  try {
    read_request_body(stream, limit, expected);
  } catch (const CommandError& error) {
    return error.what();
  }
  return "(no failure)";
}

TEST(RequestBody, OnlyTheFileWriteTakesALargeRawBody) {
  const BodyLimits limits{.raw_content = 1000, .arguments = 10};
  // Only the exact command name gets the raw limit. A trailing blank, a different case or a
  // shorter name falls back to the arguments limit.
  EXPECT_EQ(body_limit_for("plugin:fs|write_file", limits), 1000u);
  for (const char* command : {"plugin:path|join", "plugin:dialog|open", "plugin:fs|write",
                              "plugin:fs|write_file ", "plugin:FS|write_file"})
    EXPECT_EQ(body_limit_for(command, limits), 10u) << command;
  // The default limits are 2 GiB for raw content and 16 MiB for arguments.
  EXPECT_EQ(BodyLimits{}.raw_content, std::size_t{1} << 31);
  EXPECT_EQ(BodyLimits{}.arguments, std::size_t{16} << 20);
}

TEST(RequestBody, ReadsABodyUpToTheLimitWhole) {
  const std::string content(3 * 1024 * 1024 + 7, 'b');
  // A limit equal to the size, one above it and a far larger one all return the full body of 3 MiB
  // plus 7 bytes, so a body exactly at the limit is accepted.
  for (std::size_t limit : {content.size(), content.size() + 1, std::size_t{1} << 31}) {
    MemoryStream source(content);
    const auto body = read_request_body(source.stream, limit);
    EXPECT_EQ(std::string(body.begin(), body.end()), content) << limit;
  }
  // A null stream reads as an empty body, and an empty stream fits a zero limit.
  EXPECT_TRUE(read_request_body(nullptr, 10).empty());
  MemoryStream empty("");
  EXPECT_TRUE(read_request_body(empty.stream, 0).empty());
}

TEST(RequestBody, StopsOneBytePastTheLimit) {
  const std::string content(5 * 1024 * 1024, 'b');
  MemoryStream source(content);
  EXPECT_EQ(failure_of_reading(source.stream, 2 * 1024 * 1024), "request body too large");
  // Reading stops at limit + 1 bytes (2097153 here). That is enough to prove the body too long
  // without draining all 5 MiB.
  EXPECT_EQ(source.read_so_far(), 2 * 1024 * 1024 + 1);
}

TEST(RequestBody, AStreamedBodyCountsEveryReadTowardsTheLimit) {
  std::uint8_t piece[4];
  MemoryStream exact("0123456789");
  RequestBodyStream whole(exact.stream, 10);
  std::string read;
  // A 4-byte buffer takes the 10-byte body in pieces of 4, 4 and 2, and a zero return ends the
  // loop; a body exactly at the limit passes.
  for (std::size_t got; (got = whole.read(piece)) > 0;) read.append(piece, piece + got);
  EXPECT_EQ(read, "0123456789");

  MemoryStream longer("0123456789");
  RequestBodyStream limited(longer.stream, 6);
  // With limit 6 the first read gives 4 bytes. The second stops once 7 bytes have been read in
  // all, one past the limit, and throws.
  EXPECT_EQ(limited.read(piece), 4u);
  // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees a
  // CommandError.
  EXPECT_THROW(
      try { limited.read(piece); } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), "request body too large");
        throw;
      },
      CommandError);
  EXPECT_EQ(longer.read_so_far(), 7);
  // A null stream reads zero bytes, which ends the body at once.
  EXPECT_EQ(RequestBodyStream(nullptr, 10).read(piece), 0u);
}

TEST(RequestBody, ADeclaredLengthPastTheLimitIsRefusedBeforeReading) {
  MemoryStream source("0123456789");
  // A declared length of 10 over a limit of 9 fails before any byte is read, as the stream
  // position of 0 shows.
  EXPECT_EQ(failure_of_reading(source.stream, 9, 10), "request body too large");
  EXPECT_EQ(source.read_so_far(), 0);
  // A declared length that understates the body changes nothing.
  MemoryStream understated("0123456789");
  EXPECT_EQ(read_request_body(understated.stream, 10, 2).size(), 10u);
}

TEST(RequestBody, ReadsTheDeclaredLengthOnlyFromPlainDecimalNumbers) {
  EXPECT_EQ(declared_body_length("0"), 0u);
  EXPECT_EQ(declared_body_length("1000000000"), 1000000000u);
  EXPECT_EQ(declared_body_length("18446744073709551615"), 18446744073709551615u);
  // Only plain decimal digits within 64 bits parse. Signs, blanks, hex, exponents, empty text and
  // one past the largest 64-bit value all give no value.
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "0x10", "1e9", "18446744073709551616"})
    EXPECT_FALSE(declared_body_length(bad)) << bad;
}

}  // namespace
}  // namespace vaskel
