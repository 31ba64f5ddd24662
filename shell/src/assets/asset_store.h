// The page's built files, Brotli-compressed and held in the executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vaskel {

struct AssetEntry {
  std::string_view key;  // begins with "/", e.g. "/index.html"
  const std::uint8_t* compressed;
  std::size_t compressed_size;
};

class AssetStore {
 public:
  AssetStore() = default;
  explicit AssetStore(std::span<const AssetEntry> entries) : entries_(entries) {}

  // The decompressed bytes, or nothing for an absent key or a value that fails to decompress.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

// The store generated from the page build (defined in the generated source).
std::span<const AssetEntry> embedded_page_assets();

// The store generated from the shell's page-side scripts, src/page_scripts/*.js (defined in the
// generated source).
std::span<const AssetEntry> embedded_page_scripts();

}  // namespace vaskel
