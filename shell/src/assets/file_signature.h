// Recognising files by the published signatures of their leading bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vaskel {

// The media type whose signature the leading bytes carry, among common image, audio, video,
// font, archive, document and executable formats; "text/plain" for text that starts with a
// byte-order mark. Nothing when no signature matches.
std::optional<std::string_view> file_signature_type(std::span<const std::uint8_t> bytes);

}  // namespace vaskel
