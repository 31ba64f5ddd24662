/*
 * Tests cpp_string_literal, which turns bytes into adjacent C++ string literals on indented lines
 * of bounded width. It also tests write_if_changed, which creates missing folders and rewrites a
 * file only when its content differs, reporting whether it wrote. Each literal is checked by
 * reading its bytes back with read_literals.
 */
#include "assets/generated_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "literal_reader.h"
#include "temporary_folder.h"

namespace vaskel {
namespace {

namespace fs = std::filesystem;

// Repeats all 256 byte values three times, so each value also appears beside others, such as 255
// followed by 0 between rounds.
std::vector<std::uint8_t> every_byte_value() {
  std::vector<std::uint8_t> bytes;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 256; ++value) {
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
  }
  return bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(CppStringLiteral, HoldsEveryByteValueAndReadsBackExactly) {
  const std::vector<std::uint8_t> bytes = every_byte_value();
  const std::string literal = cpp_string_literal(bytes, "  ", 40);

  EXPECT_EQ(testing::read_literals(literal), bytes);
}

TEST(CppStringLiteral, EscapesWhatCouldEndOrChangeTheLiteral) {
  const std::string text = "a\"b\\c?" "?=d\x01" "7e";
  const std::string literal =
      cpp_string_literal({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "", 1000);

  EXPECT_EQ(literal, "\"a\\042b\\134c\\077\\077=d\\0017e\"");
}

TEST(CppStringLiteral, SplitsIntoIndentedLinesOfBoundedWidth) {
  const std::vector<std::uint8_t> bytes(250, 'x');
  const std::string literal = cpp_string_literal(bytes, "    ", 100);

  std::istringstream lines(literal);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_TRUE(line.starts_with("    \"")) << line;
    EXPECT_TRUE(line.ends_with("\"")) << line;
    // Each line may exceed the width by at most three characters. With 250 bytes at width 100 the
    // output is three lines: 100, 100 and 50 characters of content.
    EXPECT_LE(line.size(), 4u + 2u + 100u + 3u) << line;
  }
  EXPECT_EQ(count, 3);
}

TEST(CppStringLiteral, OfNothingIsAnEmptyLiteral) { EXPECT_EQ(cpp_string_literal({}, "", 10), "\"\""); }

using WriteIfChanged = testing::TemporaryFolder;

TEST_F(WriteIfChanged, WritesNewAndChangedContentAndLeavesEqualContentAlone) {
  const fs::path file = folder_ / "generated" / "nested" / "out.cpp";

  EXPECT_TRUE(write_if_changed(file, "first"));
  EXPECT_EQ(read_file(file), "first");

  // Setting the time an hour back makes an unchanged write detectable, because the file's time
  // must then stay exactly the same.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(file, old_time);
  EXPECT_FALSE(write_if_changed(file, "first"));
  EXPECT_EQ(fs::last_write_time(file), old_time);

  EXPECT_TRUE(write_if_changed(file, "second, longer"));
  EXPECT_EQ(read_file(file), "second, longer");
  EXPECT_TRUE(write_if_changed(file, "3"));
  EXPECT_EQ(read_file(file), "3");
  // No ".partial" file may remain beside the output after the writes.
  EXPECT_FALSE(fs::exists(folder_ / "generated" / "nested" / "out.cpp.partial"));
}

TEST_F(WriteIfChanged, ReportsAFileItCannotWrite) {
  // A plain file in the folder position makes its child path unwritable, and writing to a folder
  // itself also fails. Both must throw runtime_error.
  const fs::path blocker = put("not-a-folder", "file");

  EXPECT_THROW(write_if_changed(blocker / "out.cpp", "x"), std::runtime_error);
  EXPECT_THROW(write_if_changed(folder_, "x"), std::runtime_error);
}

}  // namespace
}  // namespace vaskel
