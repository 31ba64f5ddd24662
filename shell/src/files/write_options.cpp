/*
 * Reads the write options from the request's JSON text; any malformed part falls back to the
 * defaults as a whole, never to a partly read set.
 */
#include "files/write_options.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vaskel {
namespace {

bool is_printable_ascii(const std::string& text) {
  // Any byte outside space to tilde, including every byte of a multibyte UTF-8 character, makes
  // the field count as absent.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// Reads an optional member; false when the member is present with the wrong type.
bool read_flag(const nlohmann::json& object, const char* name, bool& flag) {
  // A missing or null member keeps its default and is no error.
  if (!object.contains(name) || object.at(name).is_null()) return true;
  if (!object.at(name).is_boolean()) return false;
  flag = object.at(name).get<bool>();
  return true;
}

bool read_mode(const nlohmann::json& object, mode_t& mode) {
  if (!object.contains("mode") || object.at("mode").is_null()) return true;
  const auto& value = object.at("mode");
  // Negative, fractional and larger numbers are refused; 07777 keeps the permission, setuid,
  // setgid and sticky bits.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 07777) return false;
  mode = static_cast<mode_t>(value.get<std::uint64_t>());
  return true;
}

}  // namespace

WriteOptions parse_write_options(const std::optional<std::string>& options_field) {
  const WriteOptions defaults;
  // Text such as "undefined" is not JSON, so it lands in the defaults as well.
  if (!options_field || !is_printable_ascii(*options_field)) return defaults;
  const auto object = nlohmann::json::parse(*options_field, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return defaults;
  WriteOptions options;
  // The && chain stops at the first bad member, and the partly filled options are then dropped for
  // the defaults.
  const bool valid =
      read_flag(object, "append", options.append) && read_flag(object, "create", options.create) &&
      read_flag(object, "createNew", options.create_new) && read_mode(object, options.mode);
  return valid ? options : defaults;
}

}  // namespace vaskel
