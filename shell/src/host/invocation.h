// One page request as a command handler sees it, and the handler's answer.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/scope.h"
#include "files/byte_source.h"

namespace vaskel {

struct Invocation {
  std::string command;        // full identifier, e.g. "plugin:fs|write_file"
  std::string window_label;   // window of the web view that sent it
  std::string webview_label;
  std::map<std::string, std::string> headers;  // header names in lower case
  std::vector<std::uint8_t> body;  // JSON arguments, read whole before the handler runs
  // For a command whose body is content (a file's bytes): the body, for the handler to read
  // as it goes; `body` stays empty. Valid while the handler runs.
  ByteSource* streamed_body = nullptr;
  ScopeSet global_scope;                  // the facility's global scope
  std::optional<ScopeSet> command_scope;  // the grant's scope, when it names one
  // Requested when the application closes; a long handler stops early (see Host::closing).
  std::stop_token closing;

  // The text of a header, or nothing when the request lacks it.
  std::optional<std::string> header(std::string_view lower_case_name) const;
  // The body read as a JSON object of arguments; an empty body gives an empty object.
  // Throws CommandError with a readable text when the body is not a JSON object.
  nlohmann::json args() const;
};

// The single answer of a request: a JSON result or one error text.
class Answer {
 public:
  static Answer ok(nlohmann::json value = nullptr) { return Answer(true, std::move(value), {}); }
  static Answer error(std::string text) { return Answer(false, nullptr, std::move(text)); }

  bool is_ok() const { return ok_; }
  const nlohmann::json& value() const { return value_; }
  const std::string& error_text() const { return error_; }

 private:
  Answer(bool ok, nlohmann::json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  nlohmann::json value_;
  std::string error_;
};

// Thrown by handlers (and Invocation::args) to fail a request with a text; the bridge turns
// it into Answer::error.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace arg_detail {

// Whether a JSON number is exactly a value of the numeric type T. JSON's own conversion
// wraps integers around and takes fractions off; for a number out of T's range it is
// undefined behaviour.
template <typename T>
bool fits(const nlohmann::json& value) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (value.is_number_unsigned()) return std::in_range<T>(value.get<std::uint64_t>());
    return value.is_number_integer() && std::in_range<T>(value.get<std::int64_t>());
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) return false;
    const double number = value.get<double>();
    return number >= std::numeric_limits<T>::lowest() && number <= std::numeric_limits<T>::max();
  } else {
    return true;
  }
}

template <typename T>
T convert(const nlohmann::json& value, const char* name) {
  try {
    if (fits<T>(value)) return value.get<T>();
  } catch (const nlohmann::json::exception&) {
  }
  throw CommandError(std::string("invalid type for key ") + name);
}

}  // namespace arg_detail

// Reads a typed argument; a missing or mistyped one fails the request with a text that
// names the argument. A number must fit the type exactly (no fraction for an integer, no
// value out of range).
template <typename T>
T required_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name))
    throw CommandError(std::string("missing required key ") + name);
  return arg_detail::convert<T>(args.at(name), name);
}

template <typename T>
std::optional<T> optional_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || args.at(name).is_null()) return std::nullopt;
  return arg_detail::convert<T>(args.at(name), name);
}

}  // namespace vaskel
