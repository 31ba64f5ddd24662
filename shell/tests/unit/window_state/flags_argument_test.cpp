/*
 * Checks flags_argument, which reads an optional "flags" key from command arguments as a
 * StateFlags set. A missing or null key yields the registered set passed in. Otherwise the value
 * must be an unsigned 32-bit integer whose bits are all known flags, and each failure throws
 * InvalidStateFlags with a message that shows which rule broke.
 */
#include "window_state/flags_argument.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

using nlohmann::json;

TEST(FlagsArgument, AbsentOrNullMeansTheRegisteredSet) {
  const StateFlags registered = StateFlags::from_bits(3);
  EXPECT_EQ(flags_argument(json::object(), registered), registered);
  EXPECT_EQ(flags_argument(json{{"flags", nullptr}}, registered), registered);
  EXPECT_EQ(flags_argument(json{{"flags", 12}}, registered).bits(), 12u);
  // 63 equals StateFlags::all(), while 0 gives an empty set rather than falling back to the
  // registered one.
  EXPECT_EQ(flags_argument(json::parse(R"({"flags": 63})"), registered), StateFlags::all());
  EXPECT_EQ(flags_argument(json::parse(R"({"flags": 0})"), registered).bits(), 0u);
}

TEST(FlagsArgument, RejectsBadValuesWithTheirText) {
  struct Case {
    json value;
    std::string text;
  };
  const std::string not_u32 = "invalid value for key flags: expected an unsigned 32-bit integer";
  // 64 and 4294967295 fit in 32 bits but hold unknown bits, so they get the bits message whether
  // built in code or parsed from text. Negative, fractional, too large, string and boolean values
  // get the type message instead.
  const std::vector<Case> cases = {
      {64, "Invalid state flags bits: 64"},
      {4294967295u, "Invalid state flags bits: 4294967295"},
      {json::parse("4294967296"), not_u32},
      {json::parse("64"), "Invalid state flags bits: 64"},
      {-1, not_u32},
      {1.5, not_u32},
      {"63", not_u32},
      {true, not_u32},
  };
  for (const Case& c : cases) {
    try {
      flags_argument(json{{"flags", c.value}}, StateFlags::all());
      FAIL() << c.value.dump() << " was accepted";
    } catch (const InvalidStateFlags& error) {
      EXPECT_EQ(error.what(), c.text) << c.value.dump();
    }
  }
}

}  // namespace
}  // namespace vaskel
