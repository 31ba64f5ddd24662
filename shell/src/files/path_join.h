// Joining and normalising path texts without consulting the file system.
#pragma once

#include <string>
#include <vector>

namespace vaskel {

// Joins `paths` in order and normalises the result: a later absolute element is appended
// like any other, "." segments vanish, ".." removes the last component built so far (never
// past the root or the start), and an empty answer is ".". The answer ends with a separator
// only when it is the root alone.
std::string path_join(const std::vector<std::string>& paths);

}  // namespace vaskel
