// The application context: everything start-up hands to the host, built from the fixed
// configuration, the embedded page and icon, and the permission set.
#pragma once

#include <string>

#include "host/host_context.h"

namespace vaskel {

using AppContext = HostContext;

// Parses "MAJOR.MINOR.PATCH" (no leading zeros, no pre-release); throws std::invalid_argument.
SemanticVersion parse_semantic_version(const std::string& text);

// Builds the context of this program. Throws on failure.
AppContext build_app_context();

}  // namespace vaskel
