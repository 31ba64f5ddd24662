/*
 * Table test for parse_write_options. A valid JSON object yields its append, create, createNew and
 * mode values. A missing field, "undefined", empty text, null, an array, or an object with any
 * unacceptable value yields the default WriteOptions.
 */
#include "files/write_options.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

struct OptionsCase {
  std::optional<std::string> field;
  WriteOptions options;
};

TEST(WriteOptions, ValidObjectsAreHonouredAndEverythingElseGivesTheDefaults) {
  const WriteOptions defaults;
  // mode must be an integer from 0 to 4095 (07777), so 4096, -1 and 1.5 all fall back to the
  // defaults. A null value counts as absent and unknown keys are ignored. The table also expects
  // defaults for a trailing newline and for a non-ASCII string value.
  const OptionsCase cases[] = {
      {std::nullopt, defaults},
      {"undefined", defaults},
      {"", defaults},
      {"null", defaults},
      {"[]", defaults},
      {"{}", defaults},
      {R"({"append": true})", {.append = true}},
      {R"({"create": false, "mode": 384})", {.create = false, .mode = 0600}},
      {R"({"createNew": true, "append": null})", {.create_new = true}},
      {R"({"mode": 4095, "unknown": [1, 2]})", {.mode = 07777}},
      {R"({"append": "yes"})", defaults},
      {R"({"mode": 4096})", defaults},
      {R"({"mode": -1})", defaults},
      {R"({"mode": 1.5})", defaults},
      {"{\"append\": true}\n", defaults},
      {"{\"append\": true, \"x\": \"\xC3\xA4\"}", defaults},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_write_options(c.field), c.options) << c.field.value_or("(no field)");
}

}  // namespace
}  // namespace vaskel
