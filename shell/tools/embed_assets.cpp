// embed_assets <page_build_dir> <out.cpp>
// Compresses every file of the page build and writes the C++ source of the embedded AssetStore.
// The output is rewritten only when its content changes.
#include <exception>
#include <iostream>

#include "assets/generated_source.h"
#include "assets/page_embedding.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_assets <page_build_dir> <out.cpp>\n";
    return 2;
  }
  try {
    vaskel::write_if_changed(argv[2], vaskel::page_assets_source(argv[1]));
  } catch (const std::exception& error) {
    std::cerr << "embed_assets: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
