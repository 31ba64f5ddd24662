// The "opener" facility: opens addresses with the desktop's default handler, and its page
// script hands clicks on external links to it.
#pragma once

#include <memory>

#include "host/facility.h"

namespace vaskel {

std::unique_ptr<Facility> make_opener_facility();

}  // namespace vaskel
