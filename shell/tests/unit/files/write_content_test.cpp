/*
 * Checks file_content_from_body, which turns a request body into file bytes according to its
 * content type. Octet-stream bodies come back as a view over the body itself. JSON arrays of
 * integers from 0 to 255 are decoded into the caller's buffer. Every other combination must throw
 * FileCommandError with the single text "unexpected invoke body".
 */
#include "files/write_content.h"

#include <gtest/gtest.h>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Copies the returned view out before `decoded` goes out of scope, since the view may point into
// it.
std::vector<std::uint8_t> content(std::string_view type, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> decoded;
  const auto view = file_content_from_body(type, body, decoded);
  return {view.begin(), view.end()};
}

TEST(WriteContent, RawBodiesAreTakenAsTheyAre) {
  const std::vector<std::uint8_t> body = {0, 255, 10, 13, 0x89, 'P', 'N', 'G'};
  std::vector<std::uint8_t> unused;
  const auto view = file_content_from_body("application/octet-stream", body, unused);
  // Equal data pointers show that a raw body is used in place, not copied.
  EXPECT_EQ(view.data(), body.data());
  EXPECT_EQ(view.size(), body.size());
  // Matching here ignores case and any parameters after ';', and a raw body that looks like JSON
  // is not decoded.
  EXPECT_EQ(content("Application/Octet-Stream; x=1", bytes("[1,2]")), bytes("[1,2]"));
  EXPECT_TRUE(content("application/octet-stream", {}).empty());
}

TEST(WriteContent, JsonArraysGiveOneBytePerNumber) {
  EXPECT_EQ(content("application/json", bytes("[0, 1, 127, 128, 255]")),
            (std::vector<std::uint8_t>{0, 1, 127, 128, 255}));
  EXPECT_EQ(content("application/json; charset=utf-8", bytes("[]")), std::vector<std::uint8_t>{});
}

TEST(WriteContent, AnythingElseIsAnUnexpectedBody) {
  // Covers numbers outside 0..255, non-integers, strings, nested arrays, objects, bad or empty
  // JSON, another type, and an empty type. All of them must be refused.
  const std::pair<std::string, std::string> cases[] = {
      {"application/json", "[256]"},
      {"application/json", "[-1]"},
      {"application/json", "[1.5]"},
      {"application/json", "[\"1\"]"},
      {"application/json", "[[1]]"},
      {"application/json", "{\"0\": 1}"},
      {"application/json", "\"AAEC\""},
      {"application/json", "not json"},
      {"application/json", ""},
      {"text/plain", "[1]"},
      {"", "raw"},
  };
  for (const auto& [type, body] : cases) {
    try {
      content(type, bytes(body));
      // Reached only if content returned instead of throwing.
      ADD_FAILURE() << type << " " << body << " was accepted";
    } catch (const FileCommandError& error) {
      EXPECT_STREQ(error.what(), "unexpected invoke body") << type << " " << body;
    }
  }
}

}  // namespace
}  // namespace vaskel
