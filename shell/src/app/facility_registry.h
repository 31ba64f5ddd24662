// Every facility of the program, registered with the host in the order the host initialises
// them: the named facilities first, then the host's built-in ones.
#pragma once

#include "host/application.h"

namespace vaskel {

void register_facilities(ApplicationBuilder& builder);

}  // namespace vaskel
