// A property that every input must keep; a broken one stops the fuzzer with the input saved.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                             \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "property broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (false)

#include <glib.h>

#include <string_view>

// Whether `bytes` are well-formed UTF-8; unlike g_utf8_validate, U+0000 counts as a character.
inline bool is_utf8_text(std::string_view bytes) {
  while (true) {
    const auto nul = bytes.find('\0');
    const std::string_view part = bytes.substr(0, nul);
    if (!g_utf8_validate_len(part.data(), part.size(), nullptr)) return false;
    if (nul == std::string_view::npos) return true;
    bytes.remove_prefix(nul + 1);
  }
}
