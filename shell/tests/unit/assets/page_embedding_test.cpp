/*
 * Tests the page-embedding steps. list_page_files turns a page build folder into keyed files,
 * page_assets_source emits C++ source with byte arrays and an entry table, and brotli_compress
 * makes streams that the asset store decodes. ParsedStore reads the generated source back into a
 * store, so each file's bytes can be compared with what the store returns. Other tests check that
 * equal files give identical source and that a missing folder, a missing index document or an
 * unreadable entry fails with a precise message.
 */
#include "assets/page_embedding.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "assets/asset_store.h"
#include "literal_reader.h"
#include "temporary_folder.h"

namespace vaskel {
namespace {

namespace fs = std::filesystem;
using testing::read_literals;

std::vector<std::string> keys_of(const std::vector<PageFile>& files) {
  std::vector<std::string> keys;
  for (const PageFile& file : files) {
    keys.push_back(file.key);
  }
  return keys;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The store that the generated source defines, read back from its text.
class ParsedStore {
 public:
  // Relies on the generator's layout: after the table header, each entry line starts with a
  // newline, four spaces and "{". The key literal is read first, then the "kAsset" name up to the
  // comma, then the literals of the array with that name. Different indentation or naming would
  // stop entries from being found.
  explicit ParsedStore(const std::string& source) {
    const std::size_t table = source.find("constexpr AssetEntry kPageAssets[] = {");
    if (table == std::string::npos) {
      throw std::runtime_error("no entry table");
    }
    for (std::size_t at = source.find("\n    {", table); at != std::string::npos; at = source.find("\n    {", at + 1)) {
      const std::vector<std::uint8_t> key = read_literals(source, at);
      const std::size_t name_start = source.find("kAsset", at);
      const std::string name = source.substr(name_start, source.find(',', name_start) - name_start);
      const std::vector<std::uint8_t> value = read_literals(source, source.find("constexpr std::uint8_t " + name + "[]"));
      keys_.push_back(text_of(key));
      values_.push_back(value);
      // Deques keep their elements in place as more are appended, so the byte pointers held in
      // entries_ stay valid, where a growing vector could move them.
      entries_.push_back({keys_.back(), values_.back().data(), values_.back().size()});
    }
  }

  // The returned store reads through entries_ into this object's deques, so it must not outlive
  // the ParsedStore.
  AssetStore store() const { return AssetStore{entries_}; }
  std::vector<std::string> keys() const { return {keys_.begin(), keys_.end()}; }

 private:
  std::deque<std::string> keys_;
  std::deque<std::vector<std::uint8_t>> values_;
  std::vector<AssetEntry> entries_;
};

class PageEmbedding : public testing::TemporaryFolder {
 protected:
  // The build includes a source map, a script over 70,000 bytes, a font two folders deep and an
  // empty file.
  void put_page_build() {
    put("assets/index-DFhL2KbU.css", ":root{--color-accent:#7f5af0}");
    put("index.html", "<!doctype html><script src=\"/assets/index-Dm6z4Nlc.js\"></script>");
    put("assets/index-Dm6z4Nlc.js.map", "{\"version\":3}");
    put("assets/index-Dm6z4Nlc.js", std::string(70'000, 'x') + "console.log(1)");
    put("fonts/deep/inter.woff2", std::string("wOF2\0\x01\0\0", 8));
    put("empty.txt", "");
  }
};

TEST_F(PageEmbedding, ListsEveryFileIndexFirstThenInDescendingKeyOrder) {
  put_page_build();
  // An empty folder adds no key.
  fs::create_directories(folder_ / "empty-folder");

  // After "/index.html", keys come in descending order. "/fonts" sorts above "/empty.txt", which
  // sorts above "/assets", and the ".js.map" name comes before ".js" because it extends it.
  EXPECT_EQ(keys_of(list_page_files(folder_)),
            (std::vector<std::string>{"/index.html", "/fonts/deep/inter.woff2", "/empty.txt",
                                      "/assets/index-Dm6z4Nlc.js.map", "/assets/index-Dm6z4Nlc.js",
                                      "/assets/index-DFhL2KbU.css"}));
}

TEST_F(PageEmbedding, GeneratesAStoreThatGivesBackEveryFile) {
  put_page_build();
  // A name with quotes, a non-ASCII character and a question mark exercises the escaping of keys
  // in the generated literals.
  put("odd \"name\" \xC3\xA9?.txt", "odd");

  const ParsedStore parsed(page_assets_source(folder_));
  const AssetStore store = parsed.store();

  EXPECT_EQ(parsed.keys().front(), "/index.html");
  // Six files come from put_page_build, plus the odd name.
  EXPECT_EQ(parsed.keys().size(), 7u);
  for (const PageFile& file : list_page_files(folder_)) {
    std::ifstream in(file.path, std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto stored = store.get(file.key);
    ASSERT_TRUE(stored.has_value()) << file.key;
    EXPECT_EQ(text_of(*stored), expected) << file.key;
  }
  EXPECT_EQ(text_of(*store.get("/odd \"name\" \xC3\xA9?.txt")), "odd");
}

// Recreates the assets folder by copying its files in a different order. The source must stay
// identical, so it may depend only on the files' names and contents.
TEST_F(PageEmbedding, TheSameFilesGiveTheSameSource) {
  put_page_build();
  const std::string first = page_assets_source(folder_);
  fs::rename(folder_ / "assets", folder_ / "moved");
  fs::create_directories(folder_ / "assets");
  for (const char* name : {"index-Dm6z4Nlc.js", "index-DFhL2KbU.css", "index-Dm6z4Nlc.js.map"}) {
    fs::copy_file(folder_ / "moved" / name, folder_ / "assets" / name);
  }
  fs::remove_all(folder_ / "moved");

  EXPECT_EQ(page_assets_source(folder_), first);
}

TEST_F(PageEmbedding, FailsClearlyWithoutAFolderOrAnIndexDocument) {
  put("assets/app.js", "x");
  put("index.html/inner.txt", "a folder, not a document");
  const fs::path file = put("plain.txt", "x");

  struct Case {
    fs::path folder;
    std::string message;
  };
  // The cases are a path that does not exist, a plain file, a folder whose "index.html" is itself
  // a folder (which does not count) and a subfolder without an index.
  for (const Case& c : {Case{folder_ / "missing", "page build folder not found: " + (folder_ / "missing").string()},
                        Case{file, "page build folder not found: " + file.string()},
                        Case{folder_, "the page build folder " + folder_.string() + " has no index.html"},
                        Case{folder_ / "assets", "the page build folder " + (folder_ / "assets").string() +
                                                     " has no index.html"}}) {
    try {
      page_assets_source(c.folder);
      ADD_FAILURE() << "no error for " << c.folder;
    } catch (const PageEmbeddingError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST_F(PageEmbedding, FailsOnAnEntryItCannotRead) {
  put_page_build();
  // A link to a file that does not exist must make the listing fail, naming the link and the
  // system's error text.
  fs::create_symlink(folder_ / "assets" / "gone.js", folder_ / "assets" / "link.js");

  try {
    list_page_files(folder_);
    ADD_FAILURE() << "no error for a dangling link";
  } catch (const PageEmbeddingError& error) {
    EXPECT_EQ(std::string(error.what()), "cannot read " + (folder_ / "assets" / "link.js").string() +
                                             ": No such file or directory");
  }
}

TEST(BrotliCompress, GivesOneWholeStreamThatTheStoreDecodes) {
  std::string big;
  for (int i = 0; big.size() < 200'000; ++i) {
    big += std::to_string(i * 31 % 977) + ",";
  }
  // Compressing nothing still yields a stream that the store decodes to zero bytes, while a value
  // with no bytes at all counts as absent.
  const std::vector<std::uint8_t> empty_stream = brotli_compress({});
  const std::vector<std::uint8_t> big_stream =
      brotli_compress({reinterpret_cast<const std::uint8_t*>(big.data()), big.size()});
  const AssetEntry entries[] = {{"/empty", empty_stream.data(), empty_stream.size()},
                                {"/big", big_stream.data(), big_stream.size()}};
  const AssetStore store{entries};

  // The repetitive text must compress to under a quarter of its size, and the stream must still
  // decode back exactly.
  EXPECT_LT(big_stream.size(), big.size() / 4);
  EXPECT_EQ(store.get("/empty").value().size(), 0u);
  EXPECT_EQ(text_of(store.get("/big").value()), big);
}

}  // namespace
}  // namespace vaskel
