// The content type the page server sends for an asset.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vaskel {

// Chooses the type from the leading bytes (file signatures, then HTML, XML and shell-script
// text), unless `name` ends with ".svg"; otherwise, or when nothing matches, from the part of
// `name` after its last "."; "text/html" when that part is unknown.
std::string content_type_for(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace vaskel
