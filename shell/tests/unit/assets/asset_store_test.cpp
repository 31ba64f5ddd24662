/*
 * Tests the asset store's lookup. It gives back the decompressed bytes of a key, matches keys
 * exactly, treats any value that is not one complete Brotli stream as absent, and finds nothing in
 * an empty store.
 */
#include "assets/asset_store.h"

#include <gtest/gtest.h>

#include <string>

#include "test_store.h"

namespace vaskel {
namespace {

using testing::as_text;
using testing::brotli;
using testing::TestStore;

// Builds at least 300,000 bytes of lines whose numbers vary from line to line, so the text is
// larger than a simple repeat.
std::string large_text() {
  std::string text;
  for (int i = 0; text.size() < 300'000; ++i) {
    text += "line " + std::to_string(i * 7919 % 100'003) + " of the page script\n";
  }
  return text;
}

TEST(AssetStoreGet, ReturnsTheDecompressedBytesOfAKey) {
  const std::string big = large_text();
  TestStore values;
  values.add("/index.html", "<!doctype html><p>hi</p>").add("/assets/app.js", big).add("/empty.txt", "");
  const AssetStore store = values.store();

  EXPECT_EQ(as_text(store.get("/index.html").value()), "<!doctype html><p>hi</p>");
  EXPECT_EQ(as_text(store.get("/assets/app.js").value()), big);
  // An empty value is present with zero bytes, unlike a key that is absent.
  EXPECT_EQ(store.get("/empty.txt").value().size(), 0u);
}

TEST(AssetStoreGet, KeysMatchExactly) {
  TestStore values;
  values.add("/index.html", "x");
  const AssetStore store = values.store();

  for (const char* key : {"index.html", "/INDEX.HTML", "/index.html/", "/index", "", "//index.html"}) {
    EXPECT_FALSE(store.get(key).has_value()) << key;
  }
}

TEST(AssetStoreGet, AValueThatFailsToDecompressCountsAsAbsent) {
  std::vector<std::uint8_t> good = brotli("the quick brown fox jumps over the lazy dog, again and again");
  // Dropping the last three bytes of a good stream, or adding one byte after its end, must each
  // make the value count as absent.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<std::uint8_t> trailing = good;
  trailing.push_back(0x00);
  TestStore values;
  // Bytes that were never compressed and an empty value are both expected to fail decompression.
  values.add_raw("/plain.html", {'<', 'p', '>', 'n', 'o', 't', ' ', 'b', 'r', 'o', 't', 'l', 'i'})
      .add_raw("/truncated.js", truncated)
      .add_raw("/trailing.js", trailing)
      .add_raw("/nothing.js", {});
  const AssetStore store = values.store();

  for (const char* key : {"/plain.html", "/truncated.js", "/trailing.js", "/nothing.js"}) {
    EXPECT_FALSE(store.get(key).has_value()) << key;
  }
}

TEST(AssetStoreGet, AnEmptyStoreHasNothing) { EXPECT_FALSE(AssetStore{}.get("/index.html").has_value()); }

}  // namespace
}  // namespace vaskel
