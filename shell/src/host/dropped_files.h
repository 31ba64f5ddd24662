// Which files a drag-and-drop hands over, and what a file chooser answered from a drop selects.
#pragma once

#include <string>
#include <vector>

namespace vaskel {

// The local files that a dropped URI list names, in its order: the paths of its file: URIs that
// are regular files (folders, other schemes and malformed lines are left out).
std::vector<std::string> dropped_file_paths(const std::vector<std::string>& uris);

// What a file chooser request answered from a drop selects: every dropped file when the request
// takes several, only the first otherwise. Empty means the request is cancelled.
std::vector<std::string> chooser_selection(std::vector<std::string> dropped, bool select_multiple);

}  // namespace vaskel
