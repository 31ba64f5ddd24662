// The host's built-in facilities that the page does not use ("app", "event", "image", "menu",
// "resources", "tray", "webview"): each answers only the queries it can answer cheaply; every
// other command is not found.
#pragma once

#include <memory>
#include <string>

#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_builtin_facility(std::string name);

}  // namespace vaskel
