/*
 * Checks how typed arguments are taken from a JSON request body. required_arg and optional_arg
 * convert a key's value to the asked type and throw CommandError naming the key when the value is
 * missing or does not fit. Invocation::args parses the raw body bytes into a JSON object. Number
 * checks are exact, so a value that would need rounding, wrapping or a change of kind is refused
 * rather than converted.
 */
#include "host/invocation.h"

#include <gtest/gtest.h>

#include <string>

namespace vaskel {
namespace {

using nlohmann::json;

// Runs the required reader and then the optional one on key "n", and returns the first
// CommandError text. Because the required reader runs first, the optional one is reached only when
// the first accepted the value.
template <typename T>
std::string failure_of(const json& args) {
  try {
    required_arg<T>(args, "n");
    optional_arg<T>(args, "n");
  } catch (const CommandError& error) {
    return error.what();
  }
  return "(no failure)";
}

TEST(InvocationArgs, NumbersMustFitTheirTypeExactly) {
  // Builds {"n": <text>} so each case is parsed as real JSON, and integers, floats, booleans,
  // strings and arrays keep their JSON kinds.
  const auto args = [](const char* text) { return json::parse(std::string("{\"n\": ") + text + "}"); };
  // For uint32, 4294967296 is one past the largest value, -1 is negative and 1.5 is fractional.
  // 1e300 is a float even though it is whole. All of them give the same message.
  for (const char* number : {"1e300", "-1e300", "4294967296", "-1", "1.5", "true", "\"7\"", "[1]"})
    EXPECT_EQ(failure_of<std::uint32_t>(args(number)), "invalid type for key n") << number;
  for (const char* number : {"2147483648", "-2147483649", "18446744073709551615", "0.5"})
    EXPECT_EQ(failure_of<std::int32_t>(args(number)), "invalid type for key n") << number;
  // 1e300 lies beyond float's range, so a float read fails while the double read below succeeds.
  EXPECT_EQ(failure_of<float>(args("1e300")), "invalid type for key n");
  EXPECT_EQ(failure_of<double>(args("\"1\"")), "invalid type for key n");

  EXPECT_EQ(required_arg<std::uint32_t>(args("4294967295"), "n"), 4294967295u);
  EXPECT_EQ(required_arg<std::int32_t>(args("-2147483648"), "n"), -2147483648);
  EXPECT_EQ(optional_arg<std::int32_t>(args("7"), "n"), 7);
  EXPECT_EQ(required_arg<double>(args("1e300"), "n"), 1e300);
  EXPECT_EQ(required_arg<double>(args("-3"), "n"), -3.0);
}

TEST(InvocationArgs, MissingAndMistypedArgumentsAreNamed) {
  const json args = {{"label", "main"}, {"paths", {"a", 2}}, {"none", nullptr}};
  EXPECT_EQ(required_arg<std::string>(args, "label"), "main");
  // An empty object fails in required_arg before optional_arg is tried, so the text is the
  // missing-key one.
  EXPECT_EQ(failure_of<std::string>(json::object()), "missing required key n");
  try {
    // A single non-string element rejects the whole vector, and the message names the array's key
    // rather than the element.
    required_arg<std::vector<std::string>>(args, "paths");
    ADD_FAILURE() << "a number passed as a text";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "invalid type for key paths");
  }
  // A null value and an absent key both give nullopt from optional_arg.
  EXPECT_EQ(optional_arg<std::string>(args, "none"), std::nullopt);
  EXPECT_EQ(optional_arg<std::string>(args, "absent"), std::nullopt);
}

TEST(InvocationArgs, TheBodyMustBeAJsonObject) {
  Invocation invocation;
  // A default Invocation with no body yields an empty object instead of a parse failure.
  EXPECT_EQ(invocation.args(), json::object());
  const auto failure = [&](const std::string& body) {
    invocation.body.assign(body.begin(), body.end());
    try {
      invocation.args();
    } catch (const CommandError& error) {
      return std::string(error.what());
    }
    return std::string("(no failure)");
  };
  EXPECT_EQ(failure("{\"a\":"), "invalid args: the request body is not JSON");
  // The byte 0xFF inside a string is not valid UTF-8, so it fails as "not JSON" just as truncated
  // text does.
  EXPECT_EQ(failure("{\"a\":\"\xff\"}"), "invalid args: the request body is not JSON");
  // Valid JSON that is not an object gets its own message.
  EXPECT_EQ(failure("[1]"), "invalid args: expected a JSON object");
}

}  // namespace
}  // namespace vaskel
