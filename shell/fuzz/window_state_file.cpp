// The window-state file reader, and the round trip: what the writer writes reads back equal.
#include <fuzzer/FuzzedDataProvider.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "window_state/state_file.h"

namespace {

using vaskel::SavedWindowStates;

// The states must survive a format-then-parse cycle unchanged, and formatting the result must give
// byte-identical text.
void check_round_trip(const SavedWindowStates& states) {
  const std::string text = vaskel::format_state_file(states);
  const SavedWindowStates read = vaskel::parse_state_file(text);
  FUZZ_CHECK(read == states);
  FUZZ_CHECK(vaskel::format_state_file(read) == text);
}

SavedWindowStates states_from(FuzzedDataProvider& input) {
  SavedWindowStates states;
  // Zero to four entries. A label drawn twice assigns over the earlier entry, so fewer entries may
  // result.
  const int count = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < count; ++i) {
    vaskel::SavedWindowState state;
    state.width = input.ConsumeIntegral<std::uint32_t>();
    state.height = input.ConsumeIntegral<std::uint32_t>();
    state.x = input.ConsumeIntegral<std::int32_t>();
    state.y = input.ConsumeIntegral<std::int32_t>();
    state.prev_x = input.ConsumeIntegral<std::int32_t>();
    state.prev_y = input.ConsumeIntegral<std::int32_t>();
    state.maximized = input.ConsumeBool();
    state.visible = input.ConsumeBool();
    state.decorated = input.ConsumeBool();
    state.fullscreen = input.ConsumeBool();
    states[input.ConsumeRandomLengthString(64)] = state;
  }
  return states;
}

// is_utf8_text accepts U+0000, so a label containing NUL still counts as text the writer must
// handle.
bool labels_are_utf8(const SavedWindowStates& states) {
  for (const auto& [label, state] : states)
    if (!is_utf8_text(label)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<SavedWindowStates> read;
  try {
    // Only StateFileError is an expected rejection; any other exception ends the run as a failure.
    read = vaskel::parse_state_file(text);
  } catch (const vaskel::StateFileError&) {
  }
  if (read) check_round_trip(*read);

  // The same bytes are consumed a second time to build states directly, so every input exercises
  // both the reader and the writer.
  FuzzedDataProvider input(data, size);
  const SavedWindowStates built = states_from(input);
  if (labels_are_utf8(built)) {
    check_round_trip(built);
  } else {
    // A label that is not UTF-8 cannot be written as JSON; the writer must say so.
    try {
      vaskel::format_state_file(built);
      // Reaching this line means the writer accepted a non-UTF-8 label.
      FUZZ_CHECK(false);
    } catch (const nlohmann::json::exception&) {
    }
  }
  return 0;
}
