/*
 * Runs parameterised cases through content_type_for, which takes a file's bytes and name and
 * returns a media type. Binary signatures win over the name, then a few text kinds are sniffed
 * from the opening bytes, and otherwise the name's extension decides, with text/html when nothing
 * matches. Three suites cover signatures, text kinds and names. The helpers build the byte layouts
 * that a plain literal cannot express conveniently.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vaskel {
namespace {

using namespace std::string_literals;

struct TypeCase {
  std::string bytes;
  std::string name;
  std::string type;
};

// Lets a failing case be named by its file name and byte count instead of dumping raw bytes into
// the test output.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name << " (" << c.bytes.size() << " bytes)"; }

std::string type_of(const TypeCase& c) {
  // Views the string's characters as unsigned bytes in place, so embedded zero bytes are passed
  // through with the rest.
  return content_type_for({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()}, c.name);
}

// Taking ints lets a case spell out bytes above 127 and zeros without escape sequences.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out.push_back(static_cast<char>(v));
  }
  return out;
}

// The size field counts the 4-byte size, "ftyp", the 4-byte major brand and the 4-byte minor
// version, plus the compatible brands. For "mif1miaf" that is 16 + 8 = 24. Only the lowest byte is
// set, and the trailing data keeps the sniff from depending on the file ending right after the
// box.
std::string iso_media(std::string_view major, std::string_view compatible = "") {
  std::string box = bytes({0, 0, 0, static_cast<int>(16 + compatible.size())}) + "ftyp" + std::string(major) +
                    bytes({0, 0, 0, 0}) + std::string(compatible);
  return box + "more box data";
}

// Builds 0x80 zero bytes with "MZ" at the start. The byte at 0x3C points to offset 0x40, where the
// four-byte signature is placed, so a file with "MZ" alone (the look-alike case) is not enough.
std::string portable_executable() {
  std::string file(0x80, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  file[0x3C] = 0x40;
  file.replace(0x40, 4, std::string("PE\0\0", 4));
  return file;
}

// One 512-byte block holds a file name at the start and the six bytes "ustar" plus a zero at
// offset 257.
std::string tar_archive() {
  std::string file(512, '\0');
  file.replace(0, 9, "notes.txt");
  file.replace(257, 6, std::string("ustar\0", 6));
  return file;
}

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, IsChosenFromTheBytesThenTheName) { EXPECT_EQ(type_of(GetParam()), GetParam().type); }

// Every name here points to another type or to none, so only the bytes can produce the expected
// type. The ISO media cases are decided by their brands: a "mif1" major gives avif when "avif" is
// among the compatible brands and heif when only "heic" is, while a "heic" major gives heic. The
// final look-alikes start like a signature but lack the rest, so their ".txt" name gives
// text/plain.
INSTANTIATE_TEST_SUITE_P(
    FileSignatures, ContentType,
    ::testing::Values(
        TypeCase{"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "a.bin", "image/png"},
        TypeCase{"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "a.css", "image/jpeg"},
        TypeCase{"GIF89a\x01\0\x01\0"s, "a.js", "image/gif"},
        TypeCase{"GIF87a\x01\0\x01\0"s, "a", "image/gif"},
        TypeCase{"RIFF\x24\0\0\0WEBPVP8 "s, "a.txt", "image/webp"},
        TypeCase{bytes({'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}), "a.txt", "image/bmp"},
        TypeCase{bytes({0, 0, 1, 0, 1, 0, 16, 16}), "favicon", "image/vnd.microsoft.icon"},
        TypeCase{bytes({'I', 'I', '*', 0, 8, 0, 0, 0}), "a.txt", "image/tiff"},
        TypeCase{bytes({'M', 'M', 0, '*', 0, 0, 0, 8}), "a.txt", "image/tiff"},
        TypeCase{iso_media("avif", "mif1miaf"), "a.mp4", "image/avif"},
        TypeCase{iso_media("mif1", "avifmiaf"), "a.mp4", "image/avif"},
        TypeCase{iso_media("heic", "mif1heic"), "a.mp4", "image/heic"},
        TypeCase{iso_media("mif1", "heic"), "a.mp4", "image/heif"},
        TypeCase{iso_media("isom", "isomiso2avc1mp41"), "a.html", "video/mp4"},
        TypeCase{iso_media("qt  "), "a.mp4", "video/quicktime"},
        TypeCase{iso_media("M4A ", "M4A mp42isom"), "a.mp4", "audio/mp4"},
        TypeCase{"ID3\x04\0\0\0\0\0\0"s, "a.txt", "audio/mpeg"},
        TypeCase{bytes({0xFF, 0xFB, 0x90, 0x64}), "a.txt", "audio/mpeg"},
        TypeCase{"OggS\0\x02\0\0"s, "a.txt", "audio/ogg"},
        TypeCase{"RIFF\x24\0\0\0WAVEfmt "s, "a.txt", "audio/wav"},
        TypeCase{"fLaC\0\0\0\x22"s, "a.txt", "audio/flac"},
        TypeCase{"#!AMR\n<p>"s, "a.txt", "audio/amr"},
        TypeCase{"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s, "a.txt", "video/webm"},
        TypeCase{"\x1A\x45\xDF\xA3\xA3\x42\x86\x81\x01\x42\x82\x88matroska"s, "a.txt", "video/x-matroska"},
        TypeCase{"RIFF\x24\0\0\0AVI LIST"s, "a.txt", "video/x-msvideo"},
        TypeCase{"wOFF\0\x01\0\0"s, "a.css", "font/woff"},
        TypeCase{"wOF2\0\x01\0\0"s, "a.css", "font/woff2"},
        TypeCase{bytes({0, 1, 0, 0, 0, 0x10, 0, 0x80}), "a.css", "font/ttf"},
        TypeCase{"OTTO\0\x0A\0\x80"s, "a.css", "font/otf"},
        TypeCase{"PK\x03\x04\x14\0\0\0"s, "a.json", "application/zip"},
        TypeCase{"PK\x05\x06\0\0\0\0"s, "a.json", "application/zip"},
        TypeCase{"\x1F\x8B\x08\0\0\0\0\0"s, "a.js", "application/gzip"},
        TypeCase{"7z\xBC\xAF\x27\x1C\0\x04"s, "a.txt", "application/x-7z-compressed"},
        TypeCase{"Rar!\x1A\x07\x01\0"s, "a.txt", "application/vnd.rar"},
        TypeCase{"BZh91AY&SY"s, "a.txt", "application/x-bzip2"},
        TypeCase{"\xFD" "7zXZ\0\0\x04"s, "a.txt", "application/x-xz"},
        TypeCase{"\x28\xB5\x2F\xFD\x24\x04"s, "a.txt", "application/zstd"},
        TypeCase{tar_archive(), "a.txt", "application/x-tar"},
        TypeCase{"%PDF-1.7\n"s, "a.txt", "application/pdf"},
        TypeCase{"{\\rtf1\\ansi"s, "a.txt", "application/rtf"},
        TypeCase{"\x7F" "ELF\x02\x01\x01\0"s, "a.txt", "application/x-executable"},
        TypeCase{portable_executable(), "a.txt", "application/vnd.microsoft.portable-executable"},
        TypeCase{bytes({0, 'a', 's', 'm', 1, 0, 0, 0}), "a.js", "application/wasm"},
        TypeCase{"SQLite format 3\0\x10\0"s, "a.txt", "application/vnd.sqlite3"},
        // look-alikes that carry no signature fall through to the name
        TypeCase{"MZ-Projekt notes, nothing executable about them, just some plain text here."s, "a.txt",
                 "text/plain"},
        TypeCase{"BMW parts list\n"s, "a.txt", "text/plain"},
        TypeCase{"RIFF\x24\0\0\0XXXX"s, "a.txt", "text/plain"},
        TypeCase{"ftyp"s, "a.txt", "text/plain"}));

// HTML is recognised only for a fixed set of openings, matched case-insensitively after space,
// tab, newline, form feed or carriage return, and only when followed by ">" or a space. So
// "<abbr>", "<pre>", "<h2>", "<svg ...>", "<!---->", a bare "<html", a tab or newline after the
// tag, and a leading vertical tab all fall through to the ".css" name. "<?xml" must be lower case
// and may come after white space with a byte-order mark among it. A byte-order mark before non-XML
// does not make it HTML. "#!" alone falls to the name, and ".sh" is not a known extension, so it
// gives text/html.
INSTANTIATE_TEST_SUITE_P(
    TextKinds, ContentType,
    ::testing::Values(
        // HTML: one of the openings after white space, then ">" or a space
        TypeCase{"<!doctype html>\n<html>"s, "a.js", "text/html"},
        TypeCase{"<!DOCTYPE HTML PUBLIC"s, "a.js", "text/html"},
        TypeCase{" \t\n\f\r<html lang=en>"s, "a.css", "text/html"},
        TypeCase{"<a>"s, "a.css", "text/html"}, TypeCase{"<A href=x>"s, "a.css", "text/html"},
        TypeCase{"<abbr>"s, "a.css", "text/css"}, TypeCase{"<b>"s, "a.css", "text/html"},
        TypeCase{"<br>"s, "a.css", "text/html"}, TypeCase{"<bR >"s, "a.css", "text/html"},
        TypeCase{"<body>"s, "a.css", "text/html"}, TypeCase{"<p>"s, "a.css", "text/html"},
        TypeCase{"<pre>"s, "a.css", "text/css"}, TypeCase{"<h1 class=x>"s, "a.css", "text/html"},
        TypeCase{"<h2>"s, "a.css", "text/css"}, TypeCase{"<!-- note -->"s, "a.css", "text/html"},
        TypeCase{"<!---->"s, "a.css", "text/css"}, TypeCase{"<script>"s, "a.css", "text/html"},
        TypeCase{"<iframe "s, "a.css", "text/html"}, TypeCase{"<div>"s, "a.css", "text/html"},
        TypeCase{"<font>"s, "a.css", "text/html"}, TypeCase{"<table>"s, "a.css", "text/html"},
        TypeCase{"<style>"s, "a.css", "text/html"}, TypeCase{"<title>"s, "a.css", "text/html"},
        TypeCase{"<head>"s, "a.css", "text/html"}, TypeCase{"<html"s, "a.css", "text/css"},
        TypeCase{"<div\t>"s, "a.css", "text/css"}, TypeCase{"<div\n"s, "a.css", "text/css"},
        TypeCase{"\v<p>"s, "a.css", "text/css"}, TypeCase{"x<p>"s, "a.css", "text/css"},
        TypeCase{"<svg xmlns=x>"s, "a.css", "text/css"},
        // XML: a declaration after white space and a byte-order mark
        TypeCase{"<?xml version=\"1.0\"?>"s, "a.json", "text/xml"},
        TypeCase{"\xEF\xBB\xBF<?xml version=\"1.0\"?>"s, "a.json", "text/xml"},
        TypeCase{"\r\n \xEF\xBB\xBF\n<?xml version=\"1.0\"?>"s, "a.json", "text/xml"},
        TypeCase{"<?XML version=\"1.0\"?>"s, "a.json", "application/json"},
        TypeCase{"\xEF\xBB\xBF{\"a\":1}"s, "a.json", "application/json"},
        TypeCase{"\xEF\xBB\xBF<p>"s, "a.json", "application/json"},
        // shell scripts: "#!" and at least one more byte
        TypeCase{"#!/bin/sh\n"s, "run.txt", "text/x-shellscript"},
        TypeCase{"#!x"s, "run.txt", "text/x-shellscript"},
        TypeCase{"#!"s, "run.txt", "text/plain"}, TypeCase{"#!"s, "run.sh", "text/html"},
        TypeCase{"# !/bin/sh"s, "run.txt", "text/plain"},
        // binary formats come before the text kinds
        TypeCase{"PK\x03\x04<html>"s, "a.txt", "application/zip"}));

// Names ending in ".svg" skip sniffing entirely, even for PNG bytes, but the check is
// case-sensitive, so "icon.SVG" is sniffed as XML. Otherwise the part after the last "." is looked
// up case-sensitively: "a.js.map" uses "map" and "a.tar.gz" uses "gz", neither listed, so both
// give text/html. A name without a dot, such as "txt", is looked up whole. In "assets.v2/app" the
// part after the last dot is "v2/app", which matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, ContentType,
    ::testing::Values(
        // the sniff is skipped for names ending in ".svg"
        TypeCase{"<?xml version=\"1.0\"?><svg/>"s, "icons/close.svg", "image/svg+xml"},
        TypeCase{"\x89PNG\r\n\x1A\n"s, "icon.svg", "image/svg+xml"},
        TypeCase{"<html>"s, "icon.svg", "image/svg+xml"},
        TypeCase{"<?xml version=\"1.0\"?><svg/>"s, "icon.SVG", "text/xml"},
        // the part after the last ".", case-sensitively
        TypeCase{"x"s, "a.bin", "application/octet-stream"}, TypeCase{"x"s, "a.css", "text/css"},
        TypeCase{"x"s, "a.less", "text/css"}, TypeCase{"x"s, "a.sass", "text/css"},
        TypeCase{"x"s, "a.styl", "text/css"}, TypeCase{"x"s, "a.csv", "text/csv"},
        TypeCase{"x"s, "a.html", "text/html"}, TypeCase{"x"s, "a.ico", "image/vnd.microsoft.icon"},
        TypeCase{"x"s, "a.js", "text/javascript"}, TypeCase{"x"s, "a.mjs", "text/javascript"},
        TypeCase{"x"s, "a.json", "application/json"}, TypeCase{"x"s, "a.jsonld", "application/ld+json"},
        TypeCase{"x"s, "a.mp4", "video/mp4"}, TypeCase{"x"s, "a.rtf", "application/rtf"},
        TypeCase{"x"s, "a.svg", "image/svg+xml"}, TypeCase{"x"s, "a.txt", "text/plain"},
        TypeCase{""s, "assets/a.min.js", "text/javascript"},
        TypeCase{"x"s, "a.JS", "text/html"}, TypeCase{"x"s, "a.Css", "text/html"},
        TypeCase{"x"s, "a.js.map", "text/html"}, TypeCase{"x"s, "a.tar.gz", "text/html"},
        TypeCase{"x"s, "a.", "text/html"}, TypeCase{"x"s, "README", "text/html"},
        TypeCase{"x"s, "txt", "text/plain"}, TypeCase{"x"s, "js", "text/javascript"},
        TypeCase{"x"s, "assets.v2/app", "text/html"}, TypeCase{"x"s, "", "text/html"}));

}  // namespace
}  // namespace vaskel
