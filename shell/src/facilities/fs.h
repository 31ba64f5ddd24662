// The `fs` facility: whole-file writes into the places the run-time path scope allows.
#pragma once

#include <memory>

#include "files/path_scope.h"
#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_fs_facility(std::shared_ptr<PathScope> path_scope);

}  // namespace vaskel
