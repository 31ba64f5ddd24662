/*
 * Parses command identifiers and extracts them from bridge URIs.
 */
#include "host/command_identifier.h"

#include "text/percent_decoding.h"

namespace vaskel {
namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kBridgeOrigin = "ipc://localhost/";
}  // namespace

std::optional<CommandIdentifier> parse_command_identifier(std::string_view identifier) {
  if (!identifier.starts_with(kPluginPrefix)) return std::nullopt;
  identifier.remove_prefix(kPluginPrefix.size());
  auto bar = identifier.find('|');
  // Both parts must be non-empty: "plugin:|x", "plugin:fs|" and "plugin:fs" give nothing; only the
  // first | splits, so "plugin:a|b|c" gives {"a", "b|c"}.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == identifier.size())
    return std::nullopt;
  return CommandIdentifier{std::string(identifier.substr(0, bar)),
                           std::string(identifier.substr(bar + 1))};
}

std::optional<std::string> command_from_bridge_uri(std::string_view uri) {
  if (!uri.starts_with(kBridgeOrigin)) return std::nullopt;
  const std::string_view encoded = uri.substr(kBridgeOrigin.size());
  // The explicit length 4 keeps NUL in the set; these characters are refused only in raw form,
  // before percent decoding.
  if (encoded.empty() || encoded.find_first_of(std::string_view("?#/\0", 4)) != std::string_view::npos)
    return std::nullopt;
  return percent_decode_name(encoded, StrayPercent::kRefused);
}

}  // namespace vaskel
