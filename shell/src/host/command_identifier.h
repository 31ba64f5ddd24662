// Command identifiers: "plugin:" + facility + "|" + command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vaskel {

struct CommandIdentifier {
  std::string facility;
  std::string command;
};

// Splits "plugin:fs|write_file" into {"fs", "write_file"}; nothing for any other form.
std::optional<CommandIdentifier> parse_command_identifier(std::string_view identifier);

// The identifier that an ipc://localhost/<percent-encoded identifier> request names, or
// nothing when the URI has another form.
std::optional<std::string> command_from_bridge_uri(std::string_view uri);

}  // namespace vaskel
