// Turning the page's build output into the C++ source of the embedded AssetStore.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vaskel {

class PageEmbeddingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PageFile {
  std::string key;  // "/" + the path inside the build output, with "/" separators
  std::filesystem::path path;
};

// Every regular file below `build_dir`, "/index.html" first, the rest in descending byte order
// of their keys (a source map before its script). Throws PageEmbeddingError when the folder is
// missing or holds no index.html.
std::vector<PageFile> list_page_files(const std::filesystem::path& build_dir);

// `bytes` as one whole Brotli stream, at the highest quality.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);

// The C++ source that defines vaskel::embedded_page_assets() for the files of `build_dir`.
// The same files always give the same text. Throws PageEmbeddingError.
std::string page_assets_source(const std::filesystem::path& build_dir);

}  // namespace vaskel
