// Percent-decoding of URI components: raw bytes, and names that refuse what no name can hold.
#include "text/percent_decoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vaskel {
namespace {

using namespace std::string_literals;

// One input and the bytes it should decode to.
struct TextCase {
  std::string input;
  std::string expected;
};

class PercentDecode : public ::testing::TestWithParam<TextCase> {};

TEST_P(PercentDecode, TurnsEscapesWithTwoHexDigitsIntoBytes) {
  // Each "%" followed by two hex digits of either case becomes one byte. Any other "%" is left as
  // it is, so truncated or non-hex escapes pass through unchanged.
  EXPECT_EQ(percent_decode(GetParam().input), GetParam().expected);
}

// Decoding is a single pass: "%2541" yields "%41", not "A", and "%%41" keeps the first "%" while
// decoding the rest. "+" is not turned into a blank, and "%00" yields a real NUL byte.
INSTANTIATE_TEST_SUITE_P(Cases, PercentDecode,
                         ::testing::Values(TextCase{"", ""}, TextCase{"/assets/app.js", "/assets/app.js"},
                                           TextCase{"%41", "A"}, TextCase{"%2d%2D", "--"},
                                           TextCase{"a%2Fb", "a/b"}, TextCase{"%C3%A9", "\xC3\xA9"},
                                           TextCase{"%FF%fe", "\xFF\xFE"}, TextCase{"%00x", "\0x"s},
                                           TextCase{"%", "%"}, TextCase{"%4", "%4"}, TextCase{"%41%", "A%"},
                                           TextCase{"%zz", "%zz"}, TextCase{"%4g", "%4g"},
                                           TextCase{"%%41", "%A"}, TextCase{"%2541", "%41"},
                                           TextCase{"100%.txt", "100%.txt"}, TextCase{"+ x", "+ x"}));

// stray decides whether a "%" without two hex digits after it is kept literally or makes the whole
// name fail. expected is nullopt for a refused name.
struct NameCase {
  std::string input;
  StrayPercent stray;
  std::optional<std::string> expected;
};

TEST(PercentDecodeName, RefusesNulBytesTextsThatAreNotUtf8AndStraysWhenAsked) {
  // Whatever stray is, a name is refused if it decodes to a NUL byte, holds a raw NUL, or is not
  // valid UTF-8 after decoding. With kRefused, a lone "%", "%4" or "%zz" also refuses it.
  const NameCase cases[] = {
      {"plugin%3Afs%7Cwrite_file", StrayPercent::kRefused, "plugin:fs|write_file"},
      {"%C3%A9", StrayPercent::kRefused, "\xC3\xA9"},
      {"a%00b", StrayPercent::kLiteral, std::nullopt},
      {"a%00b", StrayPercent::kRefused, std::nullopt},
      {"a\0b"s, StrayPercent::kLiteral, std::nullopt},
      {"%FF%FE", StrayPercent::kLiteral, std::nullopt},
      {"odd%zz%2", StrayPercent::kLiteral, "odd%zz%2"},
      {"odd%zz", StrayPercent::kRefused, std::nullopt},
      {"a%4", StrayPercent::kRefused, std::nullopt},
      {"a%", StrayPercent::kRefused, std::nullopt},
      {"%2541", StrayPercent::kRefused, "%41"},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode_name(c.input, c.stray), c.expected) << c.input;
}

}  // namespace
}  // namespace vaskel
