// An AssetStore over values the test compresses itself with libbrotlienc.
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_store.h"

namespace vaskel::testing {

inline std::vector<std::uint8_t> brotli(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::vector<std::uint8_t> out(size);
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data())) {
    throw std::runtime_error("test data did not compress");
  }
  out.resize(size);
  return out;
}

inline std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Keeps keys and values alive for the entries that the store refers to.
class TestStore {
 public:
  // Adds `content` compressed.
  TestStore& add(std::string key, std::string_view content) { return add_raw(std::move(key), brotli(content)); }

  // Adds `stored` exactly as the store's value, e.g. bytes that are no Brotli stream.
  TestStore& add_raw(std::string key, std::vector<std::uint8_t> stored) {
    keys_.push_back(std::move(key));
    values_.push_back(std::move(stored));
    entries_.push_back({keys_.back(), values_.back().data(), values_.back().size()});
    return *this;
  }

  AssetStore store() const { return AssetStore{entries_}; }

 private:
  std::deque<std::string> keys_;
  std::deque<std::vector<std::uint8_t>> values_;
  std::vector<AssetEntry> entries_;
};

}  // namespace vaskel::testing
