/*
 * Turns the request's path field into a local path. The field is percent-decoded, a file URL is
 * unwrapped to its path, and any ".." component is refused. Each failure throws FileCommandError
 * with the text the page expects.
 */
#include "files/write_target.h"

#include <glib.h>

#include <string_view>

#include "files/file_command_error.h"
#include "text/percent_decoding.h"

namespace vaskel {
namespace {

constexpr char kNotAValidPath[] = "URL is not a valid path";

// A scheme of one letter is a drive letter ("C:\..."), not a URL.
bool looks_like_url(const std::string& text) {
  g_autofree char* scheme = g_uri_parse_scheme(text.c_str());
  // g_uri_parse_scheme gives nothing for text without a scheme, so a plain path stays a path.
  return scheme && std::string_view(scheme).size() > 1;
}

bool is_local_host(const char* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0;
}

std::string path_of_file_url(const std::string& text) {
  // G_URI_FLAGS_ENCODED keeps the path's escapes, which percent_decode resolves below.
  g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  // Only a file URL on this machine is taken: another scheme, a remote host, user info or a port
  // are all refused.
  if (!uri || g_ascii_strcasecmp(g_uri_get_scheme(uri), "file") != 0 ||
      !is_local_host(g_uri_get_host(uri)) || g_uri_get_userinfo(uri) != nullptr ||
      g_uri_get_port(uri) != -1)
    throw FileCommandError(kNotAValidPath);
  std::string path = percent_decode(g_uri_get_path(uri));
  // The decoded path must be absolute and contain no NUL byte.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
    throw FileCommandError(kNotAValidPath);
  return path;
}

bool has_parent_component(std::string_view path) {
  while (true) {
    const auto slash = path.find('/');
    // Each '/'-separated component is compared whole, so "a..b" and "..." pass while "..", "../a"
    // and "a/.." fail.
    if (path.substr(0, slash) == "..") return true;
    if (slash == std::string_view::npos) return false;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

std::string write_target_path(const std::optional<std::string>& path_field) {
  if (!path_field) throw FileCommandError("missing file path");
  // A stray percent sign stays literal rather than failing the request.
  const auto decoded = percent_decode_name(*path_field, StrayPercent::kLiteral);
  if (!decoded) throw FileCommandError("path is not a valid UTF-8");
  std::string path = looks_like_url(*decoded) ? path_of_file_url(*decoded) : *decoded;
  // The check runs after unwrapping, so a ".." inside a file URL is caught too.
  if (has_parent_component(path))
    throw FileCommandError("cannot traverse directory, rewrite the path without the use of `../`");
  return path;
}

}  // namespace vaskel
