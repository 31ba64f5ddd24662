/*
 * Tests the helpers that gather operating-system facts: reading keys from os-release text, turning
 * POSIX locale names into BCP 47 tags, and describing the running system.
 */
#include <gtest/gtest.h>

#include "bridge/os_facts.h"

namespace vaskel {
namespace {

// The text mixes double, single and no quotes, a CRLF ending, a commented line, backslash escapes,
// an empty value and a repeated key. The cases expect the last BUILD_ID to win and the comment to
// be skipped. Keys must also match whole, so VERSION and VERSION_ find nothing.
TEST(OsReleaseValue, ReadsShellStyleAssignments) {
  const std::string text =
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
      "# VERSION_ID=\"commented\"\n"
      "NAME='Debian GNU/Linux'\n"
      "VERSION_ID=\"12\"\n"
      "ID=debian\r\n"
      "QUOTED=\"a \\\"b\\\" \\\\c\"\n"
      "EMPTY=\n"
      "BUILD_ID=1\nBUILD_ID=2";
  struct Case {
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"VERSION_ID", "12"},
      {"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
      {"NAME", "Debian GNU/Linux"},
      {"ID", "debian"},
      {"QUOTED", "a \"b\" \\c"},
      {"EMPTY", ""},
      {"BUILD_ID", "2"},
      {"VERSION", std::nullopt},
      {"VERSION_", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(os_release_value(text, c.key), c.value) << c.key;
}

// Codeset and modifier are dropped, the language is lowercased and the region uppercased, so EN_us
// becomes en-US; C, POSIX, an empty name, a three-letter alphabetic region and a digit in the
// language give no tag.
TEST(Bcp47FromLocaleName, TurnsPosixNamesIntoLanguageTags) {
  struct Case {
    const char* name;
    std::optional<std::string> tag;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "en-US"}, {"de_DE", "de-DE"},       {"sr_RS@latin", "sr-RS"},
      {"fr", "fr"},             {"ast_ES.UTF-8", "ast-ES"}, {"es_419", "es-419"},
      {"EN_us", "en-US"},       {"C", std::nullopt},       {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},  {"", std::nullopt},        {"en_USA", std::nullopt},
      {"e1_US", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bcp47_from_locale_name(c.name), c.tag) << c.name;
}

// Runs against the actual host, so only values fixed for any Linux system are compared, and the
// architecture only on x86_64 builds.
TEST(CurrentOsFacts, DescribesThisLinuxSystem) {
  const OsFacts facts = current_os_facts();
  EXPECT_EQ(facts.eol, "\n");
  EXPECT_EQ(facts.os_type, "linux");
  EXPECT_EQ(facts.platform, "linux");
  EXPECT_EQ(facts.family, "unix");
  EXPECT_EQ(facts.exe_extension, "");
  EXPECT_FALSE(facts.version.empty());
#if defined(__x86_64__)
  EXPECT_EQ(facts.arch, "x86_64");
#endif
}

}  // namespace
}  // namespace vaskel
