// The "os" facility: facts about the operating system, as commands and as the page global
// OsFacts.
#pragma once

#include <memory>

#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_os_facility();

}  // namespace vaskel
