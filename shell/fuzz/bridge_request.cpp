// The bridge's decoding of one request: the command named by the address, the JSON arguments
// with the argument readers the commands use, and the fields and body of a file write.
#include <fuzzer/FuzzedDataProvider.h>
#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/dialog_options.h"
#include "files/file_command_error.h"
#include "files/path_join.h"
#include "files/write_content.h"
#include "files/write_options.h"
#include "files/write_target.h"
#include "fuzz_check.h"
#include "host/command_identifier.h"
#include "host/invocation.h"
#include "window_state/flags_argument.h"

namespace {

using nlohmann::json;

// g_utf8_validate_len checks exactly text.size() bytes and rejects any NUL among them, so this
// stricter test also fails on text with embedded U+0000.
bool is_utf8(const std::string& text) {
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

// A URI with no command is skipped. Otherwise the command must be non-empty UTF-8 with no NUL.
// When it splits into an identifier, rebuilding it must give back the same text:
// "plugin:fs|write_file" must split into "fs" and "write_file".
void decode_address(const std::string& uri) {
  const auto command = vaskel::command_from_bridge_uri(uri);
  if (!command) return;
  FUZZ_CHECK(!command->empty());
  FUZZ_CHECK(is_utf8(*command));
  FUZZ_CHECK(command->find('\0') == std::string::npos);
  if (const auto identifier = vaskel::parse_command_identifier(*command)) {
    FUZZ_CHECK(!identifier->facility.empty() && !identifier->command.empty());
    FUZZ_CHECK("plugin:" + identifier->facility + "|" + identifier->command == *command);
  }
}

// Calls `read` and accepts the failures a command reports to the page.
template <typename Read>
void reading(Read read) {
  // Only these three error types are expected outcomes; any other exception leaves the test and
  // stops the run as a failure.
  try {
    read();
  } catch (const vaskel::CommandError&) {
  } catch (const vaskel::FileCommandError&) {
  } catch (const vaskel::InvalidStateFlags&) {
  }
}

// The same name is read through both the required and the optional reader, so each type's
// conversion runs whatever the key holds, or when it is absent.
template <typename T>
void read_typed(const json& args, const char* name) {
  reading([&] { vaskel::required_arg<T>(args, name); });
  reading([&] { vaskel::optional_arg<T>(args, name); });
}

void read_arguments(const std::vector<std::uint8_t>& body) {
  vaskel::Invocation invocation;
  invocation.body = body;
  json args;
  try {
    // A body that args() rejects with CommandError ends the test here, before any reader runs.
    args = invocation.args();
  } catch (const vaskel::CommandError&) {
    return;
  }
  // Any body that is accepted must decode to a JSON object.
  FUZZ_CHECK(args.is_object());
  read_typed<std::string>(args, "label");
  read_typed<bool>(args, "recursive");
  read_typed<std::uint32_t>(args, "flags");
  read_typed<std::int32_t>(args, "x");
  read_typed<double>(args, "scale");
  read_typed<json>(args, "options");
  reading([&] {
    const auto paths = vaskel::required_arg<std::vector<std::string>>(args, "paths");
    // Any list that reads successfully, even an empty one, must join to a non-empty path.
    FUZZ_CHECK(!vaskel::path_join(paths).empty());
  });
  reading([&] { vaskel::flags_argument(args, vaskel::StateFlags::all()); });
  reading([&] {
    const auto options = vaskel::parse_file_dialog_options(
        vaskel::optional_arg<json>(args, "options").value_or(json::object()));
    vaskel::plan_open_chooser(options, {});
    vaskel::plan_save_chooser(options, {});
  });
  reading([&] { vaskel::parse_message_options(args); });
}

void decode_file_write(const std::optional<std::string>& path_field,
                       const std::optional<std::string>& options_field,
                       const std::string& content_type, const std::vector<std::uint8_t>& body) {
  try {
    // A path that write_target_path rejects is skipped; an accepted one must be UTF-8.
    const std::string path = vaskel::write_target_path(path_field);
    FUZZ_CHECK(is_utf8(path));
  } catch (const vaskel::FileCommandError&) {
  }
  // This call has no catch, so any exception from the options parser counts as a failure.
  vaskel::parse_write_options(options_field);
  try {
    std::vector<std::uint8_t> decoded;
    const auto content = vaskel::file_content_from_body(content_type, body, decoded);
    // When content does not view the body itself, it must span the whole decoded buffer.
    if (content.data() != body.data()) FUZZ_CHECK(content.size() == decoded.size());
  } catch (const vaskel::FileCommandError&) {
  }
}

std::optional<std::string> optional_field(FuzzedDataProvider& input) {
  // A field is present only when the consumed bit is true; it then takes up to 512 bytes.
  if (!input.ConsumeBool()) return std::nullopt;
  return input.ConsumeRandomLengthString(512);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The command text comes from up to 256 fuzzed bytes after a fixed prefix.
  decode_address("ipc://localhost/" + input.ConsumeRandomLengthString(256));
  const auto path_field = optional_field(input);
  const auto options_field = optional_field(input);
  static const char* const kContentTypes[] = {"application/octet-stream", "application/json",
                                              " Application/JSON; charset=utf-8", "text/plain"};
  // The range 0..3 matches the four entries, one of them a space-led, mixed-case JSON type with a
  // charset parameter.
  const std::string content_type = kContentTypes[input.ConsumeIntegralInRange<int>(0, 3)];
  // The remaining bytes serve as both the argument body and the write body.
  const std::vector<std::uint8_t> body = input.ConsumeRemainingBytes<std::uint8_t>();
  read_arguments(body);
  decode_file_write(path_field, options_field, content_type, body);
  return 0;
}
