/*
 * Picks a MIME type for asset bytes. Unless the name ends in ".svg", content sniffing is tried
 * first: a file signature, an HTML opening tag, an XML declaration or a shebang. Failing that, the
 * name's extension is looked up, with "text/html" as the fallback.
 */
#include "assets/content_type.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "assets/file_signature.h"

namespace vaskel {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool is_html_whitespace(std::uint8_t byte) {
  return byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' || byte == ' ';
}

// Returns an empty span when every byte is whitespace.
Bytes skip_whitespace(Bytes bytes) {
  auto first_other = std::ranges::find_if_not(bytes, is_html_whitespace);
  return bytes.subspan(static_cast<std::size_t>(first_other - bytes.begin()));
}

bool starts_with(Bytes bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char expected, std::uint8_t actual) { return static_cast<std::uint8_t>(expected) == actual; });
}

// Only a-z are upper-cased, so prefixes must be given in upper case; bytes outside ASCII compare
// unchanged.
bool starts_with_ignoring_ascii_case(Bytes bytes, std::string_view upper_prefix) {
  auto to_upper = [](std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c; };
  return bytes.size() >= upper_prefix.size() &&
         std::equal(upper_prefix.begin(), upper_prefix.end(), bytes.begin(), [&](char expected, std::uint8_t actual) {
           return static_cast<std::uint8_t>(expected) == to_upper(actual);
         });
}

bool is_html(Bytes bytes) {
  static constexpr std::string_view kOpenings[] = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",     "<BODY",   "<BR", "<P",   "<!--"};
  const Bytes text = skip_whitespace(bytes);
  return std::ranges::any_of(kOpenings, [&](std::string_view opening) {
    // The text must be longer than the opening, and the next byte must be '>' or a space. "<P>"
    // matches "<P", while "<PRE>" does not because 'R' follows.
    if (text.size() <= opening.size() || !starts_with_ignoring_ascii_case(text, opening)) {
      return false;
    }
    const std::uint8_t next = text[opening.size()];
    return next == '>' || next == ' ';
  });
}

bool is_xml(Bytes bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  Bytes text = skip_whitespace(bytes);
  // Any run of byte-order marks is skipped, with whitespace after each one.
  while (starts_with(text, kByteOrderMark)) {
    text = skip_whitespace(text.subspan(kByteOrderMark.size()));
  }
  return starts_with(text, "<?xml");
}

// At least three bytes are required, so "#!" alone is not a script.
bool is_shell_script(Bytes bytes) { return bytes.size() >= 3 && bytes[0] == '#' && bytes[1] == '!'; }

std::optional<std::string_view> sniffed_type(Bytes bytes) {
  // A signature result of "text/plain" is ignored so the HTML, XML and script checks still get a
  // chance.
  if (auto type = file_signature_type(bytes); type && *type != "text/plain") {
    return type;
  }
  if (is_html(bytes)) {
    return "text/html";
  }
  if (is_xml(bytes)) {
    return "text/xml";
  }
  if (is_shell_script(bytes)) {
    return "text/x-shellscript";
  }
  return std::nullopt;
}

std::string_view type_for_extension(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  const std::size_t dot = name.rfind('.');
  // With no dot, the whole name is compared, so "bin" matches; "/about.html" gives "html". The
  // lookup is case-sensitive, so "CSS" is not found.
  const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  auto found = std::ranges::find(kTypes, extension, &std::pair<std::string_view, std::string_view>::first);
  // Unlisted extensions, and names such as "/docs/index" with no dot, fall back to "text/html".
  return found == std::end(kTypes) ? "text/html" : found->second;
}

}  // namespace

std::string content_type_for(Bytes bytes, std::string_view name) {
  // SVG names skip sniffing; otherwise an SVG starting with "<?xml" would be typed as "text/xml".
  if (!name.ends_with(".svg")) {
    if (auto type = sniffed_type(bytes)) {
      return std::string{*type};
    }
  }
  return std::string{type_for_extension(name)};
}

}  // namespace vaskel
