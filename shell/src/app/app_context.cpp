/*
 * Parses the configured version string into three numbers and assembles the host context from the
 * shell configuration, the embedded page assets, the access table and the default icon. It rejects
 * an icon buffer of the wrong size.
 */
#include "app/app_context.h"

#include <charconv>
#include <stdexcept>

#include "assets/window_icon.h"

namespace vaskel {
namespace {

// Rejects empty text, non-digits, trailing characters and values that overflow 64 bits. It also
// rejects leading zeros such as "01", while "0" alone passes.
std::uint64_t parse_version_number(std::string_view text, const std::string& whole) {
  std::uint64_t value = 0;
  bool leading_zero = text.size() > 1 && text.front() == '0';
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || leading_zero || error != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("invalid semantic version: " + whole);
  return value;
}

}  // namespace

SemanticVersion parse_semantic_version(const std::string& text) {
  std::string_view rest = text;
  std::uint64_t parts[3];
  for (int i = 0; i < 3; ++i) {
    auto dot = rest.find('.');
    if ((i < 2) != (dot != std::string_view::npos))
      throw std::invalid_argument("invalid semantic version: " + text);
    parts[i] = parse_version_number(rest.substr(0, dot), text);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

AppContext build_app_context() {
  const ShellConfig& config = shell_config();
  AppContext context{
      .config = config,
      .assets = AssetStore(embedded_page_assets()),
      .access = app_access_table(),
      .icon = WindowIcon{default_window_icon_rgba()},
      .product = ProductInfo{.display_name = config.product_name,
                             .version = parse_semantic_version(config.version),
                             .package_name = "vaskel-creator-studio",
                             .description = ""},
  };
  // rgba must hold kSize times kSize pixels of four bytes each.
  if (context.icon.rgba.size() != std::size_t{WindowIcon::kSize} * WindowIcon::kSize * 4)
    throw std::runtime_error("the default window icon is not 512 x 512 RGBA");
  return context;
}

}  // namespace vaskel
