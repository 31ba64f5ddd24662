// The `dialog` facility: GTK's folder and file choosers, message and question boxes, and the
// page's own alert and confirm routed to them. Folders and files picked in a chooser join
// the run-time path scope.
#pragma once

#include <memory>

#include "files/path_scope.h"
#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_dialog_facility(std::shared_ptr<PathScope> path_scope);

}  // namespace vaskel
