/*
 * Produces generated C++ text and stores it on disk. cpp_string_literal walks the bytes once,
 * escaping what is not printable ASCII and wrapping lines. write_if_changed compares the text with
 * the existing file through read_file. Only when they differ does it write a sibling ".partial"
 * file and rename it over the target.
 */
#include "assets/generated_source.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vaskel {
namespace {

bool is_plain_literal_character(std::uint8_t byte) {
  // Escapes '?' so that no two question marks in a row can form a trigraph.
  return byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\' && byte != '?';
}

void append_octal_escape(std::string& out, std::uint8_t byte) {
  out.push_back('\\');
  // Always three octal digits: 0xFF gives \377 and 10 gives \012.
  out.push_back(static_cast<char>('0' + (byte >> 6)));
  out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
  out.push_back(static_cast<char>('0' + (byte & 7)));
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

}  // namespace

std::string cpp_string_literal(std::span<const std::uint8_t> bytes, std::string_view indent, std::size_t line_width) {
  std::string out;
  out.reserve(bytes.size() * 3 + bytes.size() / line_width * (indent.size() + 4) + 16);
  out.append(indent).push_back('"');
  std::size_t line_length = 0;
  for (std::uint8_t byte : bytes) {
    // The break comes before a byte, so a line can pass line_width by up to three characters when
    // an escape crosses the limit.
    if (line_length >= line_width) {
      out.append("\"\n").append(indent).push_back('"');
      line_length = 0;
    }
    if (is_plain_literal_character(byte)) {
      out.push_back(static_cast<char>(byte));
      line_length += 1;
    } else {
      append_octal_escape(out, byte);
      line_length += 4;
    }
  }
  out.push_back('"');
  return out;
}

bool write_if_changed(const std::filesystem::path& path, std::string_view content) {
  // A missing or unreadable file reads as nullopt, which always leads to a write.
  if (auto existing = read_file(path); existing && *existing == content) {
    return false;
  }
  std::error_code error;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      throw std::runtime_error("cannot create folder " + path.parent_path().string() + ": " + error.message());
    }
  }
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(partial, error);
      throw std::runtime_error("cannot write " + partial.string());
    }
  }
  // Writing to ".partial" first means a failed write leaves the target file as it was.
  std::filesystem::rename(partial, path, error);
  if (error) {
    // Saves the message first, because the remove below reuses error and overwrites it.
    const std::string reason = error.message();
    std::filesystem::remove(partial, error);
    throw std::runtime_error("cannot replace " + path.string() + ": " + reason);
  }
  return true;
}

}  // namespace vaskel
