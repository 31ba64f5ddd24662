// The failure of a file or dialog command, carrying the exact text the page receives.
#pragma once

#include <stdexcept>

namespace vaskel {

struct FileCommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vaskel
