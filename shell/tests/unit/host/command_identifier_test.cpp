#include "host/command_identifier.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

TEST(CommandIdentifier, SplitsFacilityAndCommand) {
  struct Case {
    const char* identifier;
    bool valid;
    const char* facility;
    const char* command;
  };
  // Only the first '|' splits, so "a|b|c" gives command "b|c". A missing "plugin:" prefix, an
  // empty part, or no '|' gives no value.
  const Case cases[] = {
      {"plugin:fs|write_file", true, "fs", "write_file"},
      {"plugin:window-state|save_window_state", true, "window-state", "save_window_state"},
      {"plugin:a|b|c", true, "a", "b|c"},
      {"plugin:|close", false, "", ""},
      {"plugin:window|", false, "", ""},
      {"plugin:window", false, "", ""},
      {"window|close", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    auto parsed = parse_command_identifier(c.identifier);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.identifier;
    if (!c.valid) continue;
    EXPECT_EQ(parsed->facility, c.facility) << c.identifier;
    EXPECT_EQ(parsed->command, c.command) << c.identifier;
  }
}

TEST(CommandIdentifier, ReadsThePercentEncodedCommandOfABridgeUri) {
  // Decoding turns %3A into ':' and %7C into '|', and a segment already in plain form is accepted
  // as it is.
  EXPECT_EQ(command_from_bridge_uri("ipc://localhost/plugin%3Afs%7Cwrite_file"),
            "plugin:fs|write_file");
  EXPECT_EQ(command_from_bridge_uri("ipc://localhost/plugin:path|join"), "plugin:path|join");
  // An empty segment, two segments, a query, another host or scheme, invalid UTF-8, and a NUL
  // byte, raw or as %00, all give no command.
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/"));
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/a/b"));
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/x?y"));
  EXPECT_FALSE(command_from_bridge_uri("ipc://evil/plugin%3Afs%7Cwrite_file"));
  EXPECT_FALSE(command_from_bridge_uri("page://localhost/plugin%3Afs%7Cwrite_file"));
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/%FF%FE"));  // not UTF-8
  using namespace std::string_view_literals;
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/\0plugin%3Afs%7Cwrite_file"sv));
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/plugin%3Apath%7Cjoin\0x"sv));
  EXPECT_FALSE(command_from_bridge_uri("ipc://localhost/plugin%3Apath%7Cjoin%00x"));
}

}  // namespace
}  // namespace vaskel
