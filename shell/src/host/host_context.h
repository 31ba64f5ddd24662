// What the host runs on: configuration, page assets, permission set, the default window icon
// and the product information. Start-up (app/) builds it; the host and the facilities read it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assets/asset_store.h"
#include "bridge/access_table.h"
#include "config/shell_config.h"

namespace vaskel {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  bool operator==(const SemanticVersion&) const = default;
};

struct ProductInfo {
  std::string display_name;
  SemanticVersion version;
  std::string package_name;
  std::string description;
};

// 512 x 512 RGBA, 8 bits per channel, rows top to bottom.
struct WindowIcon {
  static constexpr int kSize = 512;
  std::span<const std::uint8_t> rgba;
};

struct HostContext {
  ShellConfig config;
  AssetStore assets;
  AccessTable access;
  WindowIcon icon;
  ProductInfo product;
};

}  // namespace vaskel
