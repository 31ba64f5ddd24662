/*
 * Reads a request's headers by lower-case name and its body as a JSON object of arguments.
 */
#include "host/invocation.h"

namespace vaskel {

std::optional<std::string> Invocation::header(std::string_view lower_case_name) const {
  auto it = headers.find(std::string(lower_case_name));
  if (it == headers.end()) return std::nullopt;
  return it->second;
}

nlohmann::json Invocation::args() const {
  if (body.empty()) return nlohmann::json::object();
  // With exceptions off, malformed JSON gives a discarded value rather than a throw, so both
  // failures carry readable texts.
  auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded()) throw CommandError("invalid args: the request body is not JSON");
  if (!parsed.is_object()) throw CommandError("invalid args: expected a JSON object");
  return parsed;
}

}  // namespace vaskel
