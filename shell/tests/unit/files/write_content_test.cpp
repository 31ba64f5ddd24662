#include "files/write_content.h"

#include <gtest/gtest.h>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(WriteContent, RawBodiesAreTakenAsTheyAre) {
  std::vector<std::uint8_t> body = {0, 255, 10, 13, 0x89, 'P', 'N', 'G'};
  const auto expected = body;
  EXPECT_EQ(file_content_from_body("application/octet-stream", std::move(body)), expected);
  EXPECT_EQ(file_content_from_body("Application/Octet-Stream; x=1", bytes("[1,2]")),
            bytes("[1,2]"));
  EXPECT_TRUE(file_content_from_body("application/octet-stream", {}).empty());
}

TEST(WriteContent, JsonArraysGiveOneBytePerNumber) {
  EXPECT_EQ(file_content_from_body("application/json", bytes("[0, 1, 127, 128, 255]")),
            (std::vector<std::uint8_t>{0, 1, 127, 128, 255}));
  EXPECT_EQ(file_content_from_body("application/json; charset=utf-8", bytes("[]")),
            std::vector<std::uint8_t>{});
}

TEST(WriteContent, AnythingElseIsAnUnexpectedBody) {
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
      file_content_from_body(type, bytes(body));
      ADD_FAILURE() << type << " " << body << " was accepted";
    } catch (const FileCommandError& error) {
      EXPECT_STREQ(error.what(), "unexpected invoke body") << type << " " << body;
    }
  }
}

}  // namespace
}  // namespace vaskel
