/*
 * Turns a request body into a file's bytes: the content type picks raw passing or JSON array
 * decoding, and decoded bytes live in a vector the caller owns, so the returned span outlives the
 * call.
 */
#include "files/write_content.h"

#include <glib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

// "Application/JSON; charset=utf-8" -> "application/json".
std::string media_type(std::string_view content_type) {
  // find gives npos when there are no parameters, and substr then takes the whole text.
  std::string type(content_type.substr(0, content_type.find(';')));
  // g_strstrip trims the buffer of type in place; the lowercase copy becomes the returned string
  // before g_autofree frees it.
  g_autofree char* lower = g_ascii_strdown(g_strstrip(type.data()), -1);
  return lower;
}

[[noreturn]] void unexpected_body() { throw FileCommandError("unexpected invoke body"); }

void decode_json_array(std::span<const std::uint8_t> body, std::vector<std::uint8_t>& bytes) {
  // Parsing without exceptions yields a discarded value on bad JSON, which ends in the same error
  // as a wrong type.
  const auto array = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (array.is_discarded() || !array.is_array()) unexpected_body();
  // Clearing first keeps leftovers from an earlier use of the vector out of the file.
  bytes.clear();
  bytes.reserve(array.size());
  for (const auto& number : array) {
    // Negative, fractional and larger numbers are refused: [1, 256] throws at 256.
    if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 255) unexpected_body();
    bytes.push_back(static_cast<std::uint8_t>(number.get<std::uint64_t>()));
  }
}

}  // namespace

BodyEncoding body_encoding(std::string_view content_type) {
  const std::string type = media_type(content_type);
  if (type == "application/octet-stream") return BodyEncoding::Raw;
  if (type != "application/json") unexpected_body();
  return BodyEncoding::JsonArray;
}

std::span<const std::uint8_t> file_content_from_body(std::string_view content_type,
                                                     std::span<const std::uint8_t> body,
                                                     std::vector<std::uint8_t>& decoded) {
  if (body_encoding(content_type) == BodyEncoding::Raw) return body;
  decode_json_array(body, decoded);
  return decoded;
}

}  // namespace vaskel
