// Turning the page's build output, and the page-side scripts of the shell, into the C++
// sources of embedded AssetStores.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Every ".js" file below `scripts_dir`, in the same order. Throws PageEmbeddingError when the
// folder is missing.
std::vector<PageFile> list_script_files(const std::filesystem::path& scripts_dir);

// `bytes` as one whole Brotli stream, at the highest quality.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);

// The C++ source that defines the AssetEntry array `table_name` of `files` and the function
// `function_name` that answers it (std::span<const AssetEntry>). The same files always give
// the same text. Throws PageEmbeddingError.
std::string asset_store_source(const std::vector<PageFile>& files, std::string_view table_name,
                               std::string_view function_name);

// The source of vaskel::embedded_page_assets() for the files of `build_dir`.
std::string page_assets_source(const std::filesystem::path& build_dir);

// The source of vaskel::embedded_page_scripts() for the scripts of `scripts_dir`.
std::string page_scripts_source(const std::filesystem::path& scripts_dir);

}  // namespace vaskel
