/*
 * Checks the window-state file format. format_state_file writes a map from window labels to
 * SavedWindowState as two-space-indented JSON, with labels sorted and the ten members in a fixed
 * order. parse_state_file reads such text back. Parsing is strict: every member must appear
 * exactly once with its exact type and range, labels may not repeat, and any fault throws
 * StateFileError for the whole file instead of keeping the windows that were fine.
 */
#include <gtest/gtest.h>

#include "window_state/state_file.h"

namespace vaskel {
namespace {

// The exact expected output for one window: members in this order, booleans as true or false, and
// no trailing newline.
const char* const kMainEntry = R"({
  "main": {
    "width": 900,
    "height": 600,
    "x": 312,
    "y": 168,
    "prev_x": 300,
    "prev_y": 160,
    "maximized": false,
    "visible": true,
    "decorated": false,
    "fullscreen": false
  }
})";

// Fields not set here keep SavedWindowState's defaults, which kMainEntry shows as not maximized,
// visible and not fullscreen.
SavedWindowState main_state() {
  SavedWindowState s;
  s.width = 900;
  s.height = 600;
  s.x = 312;
  s.y = 168;
  s.prev_x = 300;
  s.prev_y = 160;
  s.decorated = false;
  return s;
}

TEST(StateFileFormat, WritesTheExactText) {
  EXPECT_EQ(format_state_file({{"main", main_state()}}), kMainEntry);
}

TEST(StateFileFormat, WritesExtremeValuesAndSeveralWindows) {
  SavedWindowState extreme;
  extreme.width = 4294967295u;
  extreme.height = 0;
  // Forms the smallest 32-bit value with int arithmetic, since the literal 2147483648 would not
  // have type int.
  extreme.x = -2147483647 - 1;
  extreme.y = 2147483647;
  extreme.prev_x = -1;
  extreme.prev_y = 0;
  extreme.maximized = true;
  extreme.visible = false;
  extreme.fullscreen = true;
  const std::string expected =
      "{\n  \"a\": {\n    \"width\": 4294967295,\n    \"height\": 0,\n"
      "    \"x\": -2147483648,\n    \"y\": 2147483647,\n    \"prev_x\": -1,\n"
      "    \"prev_y\": 0,\n    \"maximized\": true,\n    \"visible\": false,\n"
      "    \"decorated\": true,\n    \"fullscreen\": true\n  },\n  \"main\": {\n"
      "    \"width\": 900,\n    \"height\": 600,\n    \"x\": 312,\n    \"y\": 168,\n"
      "    \"prev_x\": 300,\n    \"prev_y\": 160,\n    \"maximized\": false,\n"
      "    \"visible\": true,\n    \"decorated\": false,\n    \"fullscreen\": false\n  }\n}";
  // Windows are written in label order, so "a" comes before "main" whatever order they were given
  // in. Reading the text back gives an equal state, so the range limits survive a round trip.
  EXPECT_EQ(format_state_file({{"main", main_state()}, {"a", extreme}}), expected);
  EXPECT_EQ(parse_state_file(expected).at("a"), extreme);
}

// No windows gives "{}" with nothing between the braces.
TEST(StateFileFormat, EmptyCacheIsAnEmptyObject) { EXPECT_EQ(format_state_file({}), "{}"); }

TEST(StateFileFormat, ReadsMembersInAnyOrderAndIgnoresUnknownOnes) {
  // Members may come in any order, and an unknown member with nested content is skipped.
  const char* text = R"({"main": {"fullscreen": false, "decorated": false, "visible": true,
      "maximized": false, "prev_y": 160, "prev_x": 300, "y": 168, "x": 312, "height": 600,
      "width": 900, "opacity": {"level": [1, 2]}}, "second": )"
                     R"({"width": 1, "height": 2, "x": -3, "y": -4, "prev_x": 5, "prev_y": 6,
      "maximized": true, "visible": false, "decorated": true, "fullscreen": true}})";
  const SavedWindowStates states = parse_state_file(text);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states.at("main"), main_state());
  EXPECT_EQ(states.at("second").x, -3);
  EXPECT_TRUE(states.at("second").fullscreen);
}

TEST(StateFileFormat, EmptyObjectHoldsNoWindows) { EXPECT_TRUE(parse_state_file("{}").empty()); }

// Wraps member text as the single window "main".
std::string with_member(const std::string& member_text) {
  return R"({"main": {)" + member_text + R"(}})";
}

// Every member except width, so each case can put a bad or missing width in front.
constexpr const char* kNine =
    R"("height": 600, "x": 312, "y": 168, "prev_x": 300, "prev_y": 160, "maximized": false,)"
    R"( "visible": true, "decorated": false, "fullscreen": false)";

TEST(StateFileFormat, RejectsTheWholeFileForAnyFault) {
  // All ten members with valid values; cases append a repeated or bad member to this.
  const std::string all = std::string(R"("width": 900, )") + kNine;
  struct Case {
    const char* name;
    std::string text;
  };
  // A repeated member fails even when it repeats the same value. Numbers must be plain integers in
  // range, so 9e2 and 900.5 fail even though 9e2 equals 900. Flags must be JSON booleans, and the
  // file must be exactly one object of objects with nothing after it.
  const std::vector<Case> cases = {
      {"missing member", with_member(kNine)},
      {"repeated member", with_member(all + R"(, "width": 900)")},
      {"repeated member with another value", with_member(all + R"(, "x": 5)")},
      {"repeated window", "{\"main\": {" + all + "}, \"main\": {" + all + "}}"},
      {"negative width", with_member(R"("width": -1, )" + std::string(kNine))},
      {"width above u32", with_member(R"("width": 4294967296, )" + std::string(kNine))},
      {"width as a fraction", with_member(R"("width": 900.5, )" + std::string(kNine))},
      {"width in exponent form", with_member(R"("width": 9e2, )" + std::string(kNine))},
      {"width as a string", with_member(R"("width": "900", )" + std::string(kNine))},
      // Numbers beyond a double: the JSON reader fails with an error of another kind.
      {"width beyond a double", with_member(R"("width": 1e400, )" + std::string(kNine))},
      {"unknown member beyond a double", with_member(all + R"(, "zoom": -21474E3647)")},
      {"width null", with_member(R"("width": null, )" + std::string(kNine))},
      {"x above i32", with_member(all + R"(, "x": 2147483648)")},
      {"x below i32",
       with_member(R"("width": 900, "x": -2147483649, "height": 600, "y": 168, "prev_x": 300,)"
                   R"( "prev_y": 160, "maximized": false, "visible": true, "decorated": false,)"
                   R"( "fullscreen": false)")},
      {"flag as a number",
       with_member(R"("width": 900, "height": 600, "x": 312, "y": 168,)"
                   R"( "prev_x": 300, "prev_y": 160, "maximized": 0,)"
                   R"( "visible": true, "decorated": false, "fullscreen": false)")},
      {"state not an object", R"({"main": [900, 600]})"},
      {"not an object", "[]"},
      {"a number", "42"},
      {"empty text", ""},
      {"trailing garbage", "{\"main\": {" + all + "}} x"},
      {"two documents", "{} {}"},
      {"cut short", "{\"main\": {" + all},
  };
  for (const Case& c : cases) {
    // EXPECT_THROW accepts only StateFileError, so each fault listed, including those the JSON
    // reader itself reports, must surface as that type.
    EXPECT_THROW(parse_state_file(c.text), StateFileError) << c.name;
  }
}

TEST(StateFileFormat, AcceptsTheEdgesOfEachRange) {
  // Both ends of each range are accepted, and "-0" reads as the integer 0.
  const SavedWindowStates states = parse_state_file(with_member(
      R"("width": 4294967295, "height": 0, "x": -2147483648, "y": 2147483647, "prev_x": 0,)"
      R"( "prev_y": -0, "maximized": true, "visible": false, "decorated": true, "fullscreen": true)"));
  const SavedWindowState& s = states.at("main");
  EXPECT_EQ(s.width, 4294967295u);
  EXPECT_EQ(s.x, -2147483647 - 1);
  EXPECT_EQ(s.y, 2147483647);
}

}  // namespace
}  // namespace vaskel
