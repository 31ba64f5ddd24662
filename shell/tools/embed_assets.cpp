// embed_assets <page_build_dir> <out.cpp>
// embed_assets --scripts <page_scripts_dir> <out.cpp>
// Compresses every file of the page build (or every page-side script) and writes the C++
// source of the embedded AssetStore. The output is rewritten only when its content changes.
#include <exception>
#include <iostream>
#include <string_view>

#include "assets/generated_source.h"
#include "assets/page_embedding.h"

int main(int argc, char** argv) {
  const bool scripts = argc == 4 && std::string_view(argv[1]) == "--scripts";
  if (argc != 3 && !scripts) {
    std::cerr << "usage: embed_assets [--scripts] <folder> <out.cpp>\n";
    return 2;
  }
  const char* folder = argv[argc - 2];
  const char* out = argv[argc - 1];
  try {
    vaskel::write_if_changed(out, scripts ? vaskel::page_scripts_source(folder)
                                          : vaskel::page_assets_source(folder));
  } catch (const std::exception& error) {
    std::cerr << "embed_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
