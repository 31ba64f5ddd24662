// The host's built-in `path` facility: joining and taking apart path texts.
#pragma once

#include <memory>

#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_path_facility();

}  // namespace vaskel
