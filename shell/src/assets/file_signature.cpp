/*
 * Identifies a media type from a file's leading bytes by walking one ordered table of signatures.
 * Each entry pairs a type with a predicate. Most predicates compare a fixed pattern at a fixed
 * offset through bytes_at. The ISO media, RIFF, EBML, PE and other structured formats use small
 * helpers that read sizes, brands or header offsets. file_signature_type returns the first entry
 * that matches, so a specific member of a family must sit above the broader entry for that family.
 * Every predicate checks length before reading, so short or empty input matches nothing.
 */
#include "assets/file_signature.h"

#include <algorithm>
#include <initializer_list>

namespace vaskel {
namespace {

using namespace std::string_view_literals;
using Bytes = std::span<const std::uint8_t>;

// Tests the offset first and then subtracts, so neither test can wrap around. With 10 bytes,
// offset 8 and a 4-byte pattern, 10 - 8 = 2 is less than 4, so the result is false and nothing is
// read past the end. An offset taken from the file, such as the PE header offset, is rejected the
// same way.
bool bytes_at(Bytes bytes, std::size_t offset, std::string_view pattern) {
  if (offset > bytes.size() || bytes.size() - offset < pattern.size()) {
    return false;
  }
  // Compares as unsigned bytes, since an escaped high byte may be negative as a char. The
  // pattern's length comes from the string_view, which is why patterns holding NUL bytes carry the
  // sv suffix: a plain literal would end at its first NUL.
  return std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

// No bounds check: callers must make sure four bytes exist at offset. The most significant byte
// comes first, so 00 00 00 20 gives 32.
std::uint32_t big_endian_u32(Bytes bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
         std::uint32_t{bytes[offset + 2]} << 8 | std::uint32_t{bytes[offset + 3]};
}

// Its only caller makes sure the buffer has at least 0x40 bytes, so the four bytes at 0x3C exist.
// The least significant byte comes first, so 10 00 00 00 gives 16.
std::uint32_t little_endian_u32(Bytes bytes, std::size_t offset) {
  return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
         std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

// --- ISO base media files (MP4, QuickTime, HEIF, AVIF, ...): an "ftyp" box with brands ---

bool is_iso_media(Bytes bytes) { return bytes_at(bytes, 4, "ftyp"); }

// Only the four bytes at offset 8 are compared, so a brand listed only among the compatible brands
// does not match here.
bool major_brand_is(Bytes bytes, std::initializer_list<std::string_view> brands) {
  return is_iso_media(bytes) &&
         std::ranges::any_of(brands, [&](std::string_view brand) { return bytes_at(bytes, 8, brand); });
}

// The major brand, then the compatible brands that lie inside both the box and the bytes.
bool any_brand_is(Bytes bytes, std::initializer_list<std::string_view> brands) {
  // Sixteen bytes make sure the size word at 0 and the major brand at 8 can be read.
  if (!is_iso_media(bytes) || bytes.size() < 16) {
    return false;
  }
  // The box size in the first four bytes bounds the brand list. It is clamped to the bytes
  // actually given, so a claimed size larger than the buffer cannot push the scan past the end.
  const std::size_t box_end = std::min<std::size_t>(big_endian_u32(bytes, 0), bytes.size());
  auto is_wanted = [&](std::size_t offset) {
    return std::ranges::any_of(brands, [&](std::string_view brand) { return bytes_at(bytes, offset, brand); });
  };
  if (is_wanted(8)) {
    return true;
  }
  // Skips the four bytes at offset 12 and reads brands in steps of four from 16, while a whole
  // brand fits before box_end. A box size of 32 with 100 bytes checks offsets 16, 20, 24 and 28; a
  // box size below 20 checks none.
  for (std::size_t offset = 16; offset + 4 <= box_end; offset += 4) {
    if (is_wanted(offset)) {
      return true;
    }
  }
  return false;
}

// --- RIFF and IFF containers ---

bool is_riff(Bytes bytes, std::string_view form) { return bytes_at(bytes, 0, "RIFF") && bytes_at(bytes, 8, form); }

// --- checks that need more than a fixed prefix ---

// "BM" alone is common in text; the four reserved bytes of the file header are zero.
bool is_bmp(Bytes bytes) { return bytes_at(bytes, 0, "BM") && bytes_at(bytes, 6, "\0\0\0\0"sv); }

// MPEG audio frame of layer III without an ID3 tag: sync bits, then MPEG-1/2/2.5 layer III.
bool is_mp3_frame(Bytes bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && (bytes[1] == 0xFB || bytes[1] == 0xF3 || bytes[1] == 0xF2 ||
                                                   bytes[1] == 0xE3 || bytes[1] == 0xE2);
}

// ADTS frame header of AAC: twelve sync bits, layer 0.
bool is_aac_adts(Bytes bytes) { return bytes.size() >= 7 && bytes[0] == 0xFF && (bytes[1] == 0xF1 || bytes[1] == 0xF9); }

// EBML header; the document type tells WebM from other Matroska files.
bool is_ebml(Bytes bytes) { return bytes_at(bytes, 0, "\x1A\x45\xDF\xA3"sv); }

// Searches for the "webm" document type at every byte offset from 4 within the first 64 bytes,
// instead of parsing EBML elements. This entry must stay above the plain is_ebml entry.
bool is_webm(Bytes bytes) {
  if (!is_ebml(bytes)) {
    return false;
  }
  const std::size_t window = std::min<std::size_t>(bytes.size(), 64);
  for (std::size_t offset = 4; offset + 4 <= window; ++offset) {
    if (bytes_at(bytes, offset, "webm")) {
      return true;
    }
  }
  return false;
}

// "MZ" alone is common in text; a Windows executable names the offset of its "PE\0\0" header.
bool is_portable_executable(Bytes bytes) {
  // The size test makes the four bytes at 0x3C readable before they are used as an offset.
  if (!bytes_at(bytes, 0, "MZ") || bytes.size() < 0x40) {
    return false;
  }
  return bytes_at(bytes, little_endian_u32(bytes, 0x3C), "PE\0\0"sv);
}

// The marker sits at a fixed offset, so input shorter than 262 bytes never matches.
bool is_tar(Bytes bytes) { return bytes_at(bytes, 257, "ustar"); }

bool is_dicom(Bytes bytes) { return bytes_at(bytes, 128, "DICM"); }

// A plain function pointer: the table's captureless lambdas convert to it implicitly, and a
// capturing lambda would not compile here.
struct Signature {
  std::string_view type;
  bool (*matches)(Bytes);
};

// Most specific first: the RIFF, ftyp and EBML families share their leading bytes.
const Signature kSignatures[] = {
    // images
    {"image/png", [](Bytes b) { return bytes_at(b, 0, "\x89PNG\r\n\x1A\n"sv); }},
    {"image/jpeg", [](Bytes b) { return bytes_at(b, 0, "\xFF\xD8\xFF"sv); }},
    {"image/gif", [](Bytes b) { return bytes_at(b, 0, "GIF87a") || bytes_at(b, 0, "GIF89a"); }},
    {"image/webp", [](Bytes b) { return is_riff(b, "WEBP"); }},
    {"image/bmp", is_bmp},
    {"image/vnd.microsoft.icon", [](Bytes b) { return bytes_at(b, 0, "\0\0\x01\0"sv) && b.size() >= 6; }},
    {"image/tiff", [](Bytes b) { return bytes_at(b, 0, "II*\0"sv) || bytes_at(b, 0, "MM\0*"sv); }},
    {"image/avif", [](Bytes b) { return any_brand_is(b, {"avif", "avis"}); }},
    {"image/heic", [](Bytes b) { return major_brand_is(b, {"heic", "heix", "hevc", "hevx", "heim", "heis"}); }},
    {"image/heif", [](Bytes b) { return major_brand_is(b, {"mif1", "msf1"}); }},
    {"image/jxl",
     [](Bytes b) { return bytes_at(b, 0, "\xFF\x0A"sv) || bytes_at(b, 0, "\0\0\0\x0CJXL \r\n\x87\n"sv); }},
    {"image/jp2", [](Bytes b) { return bytes_at(b, 0, "\0\0\0\x0CjP  \r\n\x87\n"sv); }},
    {"image/vnd.adobe.photoshop", [](Bytes b) { return bytes_at(b, 0, "8BPS"); }},
    // audio
    {"audio/mpeg", [](Bytes b) { return bytes_at(b, 0, "ID3") || is_mp3_frame(b); }},
    {"audio/aac", is_aac_adts},
    {"audio/ogg", [](Bytes b) { return bytes_at(b, 0, "OggS"); }},
    {"audio/wav", [](Bytes b) { return is_riff(b, "WAVE"); }},
    {"audio/flac", [](Bytes b) { return bytes_at(b, 0, "fLaC"); }},
    {"audio/aiff", [](Bytes b) { return bytes_at(b, 0, "FORM") && (bytes_at(b, 8, "AIFF") || bytes_at(b, 8, "AIFC")); }},
    {"audio/midi", [](Bytes b) { return bytes_at(b, 0, "MThd"); }},
    {"audio/amr", [](Bytes b) { return bytes_at(b, 0, "#!AMR"); }},
    {"audio/mp4", [](Bytes b) { return major_brand_is(b, {"M4A ", "M4B ", "M4P "}); }},
    // video
    {"video/quicktime", [](Bytes b) { return major_brand_is(b, {"qt  "}); }},
    {"video/3gpp", [](Bytes b) { return major_brand_is(b, {"3gp4", "3gp5", "3gp6", "3ge6", "3gg6"}); }},
    {"video/mp4", is_iso_media},
    {"video/webm", is_webm},
    {"video/x-matroska", is_ebml},
    {"video/x-msvideo", [](Bytes b) { return is_riff(b, "AVI "); }},
    {"video/x-flv", [](Bytes b) { return bytes_at(b, 0, "FLV\x01"sv); }},
    {"video/mpeg", [](Bytes b) { return bytes_at(b, 0, "\0\0\x01\xBA"sv) || bytes_at(b, 0, "\0\0\x01\xB3"sv); }},
    // fonts
    {"font/woff", [](Bytes b) { return bytes_at(b, 0, "wOFF"); }},
    {"font/woff2", [](Bytes b) { return bytes_at(b, 0, "wOF2"); }},
    {"font/ttf", [](Bytes b) { return bytes_at(b, 0, "\0\x01\0\0\0"sv); }},
    {"font/otf", [](Bytes b) { return bytes_at(b, 0, "OTTO"); }},
    {"font/collection", [](Bytes b) { return bytes_at(b, 0, "ttcf"); }},
    // archives and compressed data
    {"application/zip",
     [](Bytes b) {
       return bytes_at(b, 0, "PK\x03\x04"sv) || bytes_at(b, 0, "PK\x05\x06"sv) || bytes_at(b, 0, "PK\x07\x08"sv);
     }},
    {"application/gzip", [](Bytes b) { return bytes_at(b, 0, "\x1F\x8B\x08"sv); }},
    {"application/x-7z-compressed", [](Bytes b) { return bytes_at(b, 0, "7z\xBC\xAF\x27\x1C"sv); }},
    {"application/vnd.rar",
     [](Bytes b) { return bytes_at(b, 0, "Rar!\x1A\x07\0"sv) || bytes_at(b, 0, "Rar!\x1A\x07\x01\0"sv); }},
    {"application/x-bzip2", [](Bytes b) { return bytes_at(b, 0, "BZh"); }},
    {"application/x-xz", [](Bytes b) { return bytes_at(b, 0, "\xFD" "7zXZ\0"sv); }},
    {"application/zstd", [](Bytes b) { return bytes_at(b, 0, "\x28\xB5\x2F\xFD"sv); }},
    {"application/x-lzip", [](Bytes b) { return bytes_at(b, 0, "LZIP"); }},
    {"application/x-compress", [](Bytes b) { return bytes_at(b, 0, "\x1F\x9D"sv) || bytes_at(b, 0, "\x1F\xA0"sv); }},
    {"application/vnd.ms-cab-compressed", [](Bytes b) { return bytes_at(b, 0, "MSCF\0\0\0\0"sv); }},
    {"application/vnd.debian.binary-package", [](Bytes b) { return bytes_at(b, 0, "!<arch>\ndebian-binary"); }},
    {"application/x-archive", [](Bytes b) { return bytes_at(b, 0, "!<arch>\n"); }},
    {"application/x-rpm", [](Bytes b) { return bytes_at(b, 0, "\xED\xAB\xEE\xDB"sv); }},
    {"application/x-tar", is_tar},
    // documents and data
    {"application/pdf", [](Bytes b) { return bytes_at(b, 0, "%PDF-"); }},
    {"application/rtf", [](Bytes b) { return bytes_at(b, 0, "{\\rtf"); }},
    {"application/postscript", [](Bytes b) { return bytes_at(b, 0, "%!PS"); }},
    {"application/x-ole-storage", [](Bytes b) { return bytes_at(b, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv); }},
    {"application/vnd.sqlite3", [](Bytes b) { return bytes_at(b, 0, "SQLite format 3\0"sv); }},
    {"application/dicom", is_dicom},
    // executables
    {"application/x-executable", [](Bytes b) { return bytes_at(b, 0, "\x7F" "ELF"sv); }},
    {"application/vnd.microsoft.portable-executable", is_portable_executable},
    {"application/x-mach-binary",
     [](Bytes b) {
       return bytes_at(b, 0, "\xFE\xED\xFA\xCE"sv) || bytes_at(b, 0, "\xFE\xED\xFA\xCF"sv) ||
              bytes_at(b, 0, "\xCE\xFA\xED\xFE"sv) || bytes_at(b, 0, "\xCF\xFA\xED\xFE"sv);
     }},
    {"application/wasm", [](Bytes b) { return bytes_at(b, 0, "\0asm"sv); }},
    {"application/vnd.android.dex", [](Bytes b) { return bytes_at(b, 0, "dex\n"); }},
    {"application/x-shockwave-flash", [](Bytes b) { return bytes_at(b, 0, "FWS") || bytes_at(b, 0, "CWS"); }},
    // text that announces its encoding
    {"text/plain",
     [](Bytes b) {
       // The text/plain entry is checked last, so any binary signature that matches the same bytes
       // wins over a byte-order mark.
       return bytes_at(b, 0, "\xEF\xBB\xBF"sv) || bytes_at(b, 0, "\xFE\xFF"sv) || bytes_at(b, 0, "\xFF\xFE"sv);
     }},
};

}  // namespace

// Tries the entries in table order, so that order gives precedence. For example, the debian
// package pattern comes before the archive pattern it begins with, the brand checks come before
// the catch-all video/mp4 entry, and WebM comes before Matroska. The returned view points into
// string literals that last for the whole program.
std::optional<std::string_view> file_signature_type(Bytes bytes) {
  for (const Signature& signature : kSignatures) {
    if (signature.matches(bytes)) {
      return signature.type;
    }
  }
  return std::nullopt;
}

}  // namespace vaskel
