// The optional `flags` argument of the window-state commands.
#pragma once

#include <nlohmann/json.hpp>

#include "window_state/state_flags.h"

namespace vaskel {

// `registered` when the arguments hold no `flags` (or null); otherwise the value, which must
// be an unsigned 32-bit integer with no bit outside the six. Throws InvalidStateFlags.
StateFlags flags_argument(const nlohmann::json& args, StateFlags registered);

}  // namespace vaskel
