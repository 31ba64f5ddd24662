// UTF-8 repair, the step that turns a decoded request path into a name.
#include <gtest/gtest.h>

#include <string>

#include "assets/utf8_repair.h"

namespace vaskel {
namespace {

using namespace std::string_literals;

struct TextCase {
  std::string input;
  std::string expected;
};

class ToValidUtf8 : public ::testing::TestWithParam<TextCase> {};

TEST_P(ToValidUtf8, ReplacesEachMaximalIllFormedSubpartWithOneReplacementCharacter) {
  EXPECT_EQ(to_valid_utf8(GetParam().input), GetParam().expected);
}

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Cases, ToValidUtf8,
    ::testing::Values(
        // well-formed text comes back unchanged, NUL bytes included
        TextCase{"", ""}, TextCase{"plain ascii", "plain ascii"}, TextCase{"a\0b"s, "a\0b"s},
        TextCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        TextCase{"\xEF\xBF\xBD", "\xEF\xBF\xBD"}, TextCase{"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // bytes that start nothing
        TextCase{"\x80", R}, TextCase{"a\xFF" "b", "a" + R + "b"}, TextCase{"\xF5\x80", R + R},
        TextCase{"\xC0\xAF", R + R}, TextCase{"\xC1\xBF", R + R},
        // truncated sequences: one replacement for the prefix
        TextCase{"\xC3", R}, TextCase{"\xE2\x82", R}, TextCase{"\xE2\x82" "A", R + "A"},
        TextCase{"\xF0\x9F\x98", R}, TextCase{"\xF0\x9F\x98 ok", R + " ok"},
        TextCase{"\xE2\x82\xE2\x82\xAC", R + "\xE2\x82\xAC"},
        // overlong forms, surrogates and values above U+10FFFF
        TextCase{"\xE0\x80\x80", R + R + R}, TextCase{"\xED\xA0\x80", R + R + R},
        TextCase{"\xF0\x80\x80\x80", R + R + R + R}, TextCase{"\xF4\x90\x80\x80", R + R + R + R}));

}  // namespace
}  // namespace vaskel
