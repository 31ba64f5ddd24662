// Writing and strictly reading the window-state file's JSON text.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "window_state/state_file.h"

namespace vaskel {
namespace {

using nlohmann::json;

// ordered_json keeps insertion order, so the members are written in exactly this order rather than
// sorted by name.
nlohmann::ordered_json state_to_json(const SavedWindowState& s) {
  return {{"width", s.width},
          {"height", s.height},
          {"x", s.x},
          {"y", s.y},
          {"prev_x", s.prev_x},
          {"prev_y", s.prev_y},
          {"maximized", s.maximized},
          {"visible", s.visible},
          {"decorated", s.decorated},
          {"fullscreen", s.fullscreen}};
}

// nlohmann keeps the last of two equal keys; the file must name every member only once.
json parse_rejecting_repeated_members(std::string_view text) {
  // One set of seen names for each object still open. Because it is a stack, a nested object's
  // names are checked apart from those of the objects around it.
  std::vector<std::set<std::string>> open_objects;
  auto reject_repeats = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      open_objects.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      open_objects.pop_back();
    } else if (event == json::parse_event_t::key) {
      const auto& name = parsed.get_ref<const std::string&>();
      // In {"a":1,"a":2} the second "a" fails to insert and throws. An "a" inside a nested object
      // does not clash with the outer one.
      if (!open_objects.back().insert(name).second)
        throw StateFileError("repeated member \"" + name + "\"");
    }
    // Returning true keeps every value, so the callback only watches the parse and stops it by
    // throwing.
    return true;
  };
  // A StateFileError thrown by the callback is not a json::exception, so it passes the catch
  // unchanged; only the parser's own errors are rewrapped.
  try {
    return json::parse(text, reject_repeats);
  } catch (const json::exception& error) {  // also a number too large for a double
    throw StateFileError(error.what());
  }
}

const json& member(const json& state, const std::string& label, const char* name) {
  auto found = state.find(name);
  if (found == state.end())
    throw StateFileError("window \"" + label + "\" lacks the member \"" + name + "\"");
  return *found;
}

[[noreturn]] void bad_member(const std::string& label, const char* name, const char* expected) {
  throw StateFileError("member \"" + std::string(name) + "\" of window \"" + label + "\" is not " +
                       expected);
}

std::uint32_t read_u32(const json& state, const std::string& label, const char* name) {
  const json& value = member(state, label, name);
  // Parsed non-negative integers are unsigned, so a negative number, a float or 4294967296 falls
  // through to bad_member.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max())
      return static_cast<std::uint32_t>(number);
  }
  bad_member(label, name, "an unsigned 32-bit integer");
}

std::int32_t read_i32(const json& state, const std::string& label, const char* name) {
  const json& value = member(state, label, name);
  // Non-negative numbers need only the upper check (2147483648 fails). A number reaching the else
  // branch is negative, so only the lower bound -2147483648 applies.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return static_cast<std::int32_t>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= std::numeric_limits<std::int32_t>::min())
      return static_cast<std::int32_t>(number);
  }
  bad_member(label, name, "a signed 32-bit integer");
}

bool read_bool(const json& state, const std::string& label, const char* name) {
  const json& value = member(state, label, name);
  if (!value.is_boolean()) bad_member(label, name, "a boolean");
  return value.get<bool>();
}

// Members are read in a fixed order, so the first missing or wrong one is the one reported. Any
// other members are never looked at.
SavedWindowState state_from_json(const std::string& label, const json& state) {
  if (!state.is_object()) throw StateFileError("window \"" + label + "\" is not a JSON object");
  SavedWindowState s;
  s.width = read_u32(state, label, "width");
  s.height = read_u32(state, label, "height");
  s.x = read_i32(state, label, "x");
  s.y = read_i32(state, label, "y");
  s.prev_x = read_i32(state, label, "prev_x");
  s.prev_y = read_i32(state, label, "prev_y");
  s.maximized = read_bool(state, label, "maximized");
  s.visible = read_bool(state, label, "visible");
  s.decorated = read_bool(state, label, "decorated");
  s.fullscreen = read_bool(state, label, "fullscreen");
  return s;
}

}  // namespace

std::string format_state_file(const SavedWindowStates& states) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  // SavedWindowStates is a std::map, so windows are written in label order.
  for (const auto& [label, state] : states) document[label] = state_to_json(state);
  // dump throws for a label that is not valid UTF-8.
  return document.dump(2);
}

SavedWindowStates parse_state_file(std::string_view text) {
  const json document = parse_rejecting_repeated_members(text);
  // Empty text already fails in the parser; a top-level array or number is refused here.
  if (!document.is_object()) throw StateFileError("the window states are not a JSON object");
  SavedWindowStates states;
  for (const auto& [label, state] : document.items())
    states.emplace(label, state_from_json(label, state));
  return states;
}

}  // namespace vaskel
