// Builds the application context on a thread of its own with an 8 MiB stack.
#pragma once

#include <functional>

#include "app/app_context.h"

namespace vaskel {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

// Runs `build` on the context-creation thread and waits for it. Never returns on failure:
// reports to standard error and ends the process with status 101.
AppContext build_on_context_thread(std::function<AppContext()> build);

}  // namespace vaskel
