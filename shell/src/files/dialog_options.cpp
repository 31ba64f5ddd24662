/*
 * Turns the JSON arguments of the dialog commands into FileDialogOptions and MessageOptions, and
 * turns those options into a ChooserPlan. Every field goes through optional_field, so an absent or
 * null key gets its default while a key of the wrong type throws FileCommandError naming it. Both
 * planners start from base_plan, then build the ordered start_folders list: the request's own path
 * first, then the fallbacks.
 */
#include "files/dialog_options.h"

#include <glib.h>

#include "files/file_command_error.h"

namespace vaskel {
namespace {

[[noreturn]] void invalid(const std::string& key) {
  throw FileCommandError("invalid type for key " + key);
}

// Absent and JSON null both count as not given. Only a failed conversion becomes the key error,
// e.g. "multiple": "yes" read as bool.
template <typename T>
std::optional<T> optional_field(const nlohmann::json& object, const std::string& key) {
  if (!object.contains(key) || object.at(key).is_null()) return std::nullopt;
  try {
    return object.at(key).get<T>();
  } catch (const nlohmann::json::exception&) {
    invalid(key);
  }
}

std::vector<FileFilter> read_filters(const nlohmann::json& options) {
  if (!options.contains("filters") || options.at("filters").is_null()) return {};
  // A non-array, or any entry that is not an object, reports the key "filters" rather than the
  // entry. An entry without a name gets "", and one without extensions gets an empty list.
  if (!options.at("filters").is_array()) invalid("filters");
  std::vector<FileFilter> filters;
  for (const auto& entry : options.at("filters")) {
    if (!entry.is_object()) invalid("filters");
    filters.push_back({optional_field<std::string>(entry, "name").value_or(""),
                       optional_field<std::vector<std::string>>(entry, "extensions")
                           .value_or(std::vector<std::string>{})});
  }
  return filters;
}

MessageKind read_kind(const nlohmann::json& args) {
  // A non-string kind throws the type error first. Any other string throws with its own text, e.g.
  // "question" gives "unknown message kind: question".
  const auto kind = optional_field<std::string>(args, "kind").value_or("info");
  if (kind == "info") return MessageKind::Info;
  if (kind == "warning") return MessageKind::Warning;
  if (kind == "error") return MessageKind::Error;
  throw FileCommandError("unknown message kind: " + kind);
}

std::string folder_of(const std::string& path) {
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  return folder;
}

std::string name_of(const std::string& path) {
  g_autofree char* name = g_path_get_basename(path.c_str());
  return name;
}

void add_fallbacks(std::vector<std::string>& folders, const StartFolderFallbacks& fallbacks) {
  // Tried in the order last picked, Pictures, home; unset or empty entries are skipped, so the
  // list may stay empty.
  for (const auto& folder : {fallbacks.last_picked, fallbacks.pictures, fallbacks.home})
    if (folder && !folder->empty()) folders.push_back(*folder);
}

std::string default_title(ChooserMode mode) {
  switch (mode) {
    case ChooserMode::SelectFolder:
      return "Select Folder";
    case ChooserMode::OpenFile:
      return "Open File";
    case ChooserMode::SaveFile:
      return "Save File";
  }
  return {};
}

ChooserPlan base_plan(ChooserMode mode, const FileDialogOptions& options) {
  ChooserPlan plan;
  plan.mode = mode;
  plan.title = options.title.value_or(default_title(mode));
  // A folder chooser never shows filters. create_folders stays unset when the page did not say.
  plan.filters = mode == ChooserMode::SelectFolder ? std::vector<FileFilter>{} : options.filters;
  plan.create_folders = options.can_create_directories;
  return plan;
}

}  // namespace

FileDialogOptions parse_file_dialog_options(const nlohmann::json& args) {
  FileDialogOptions parsed;
  if (!args.contains("options") || args.at("options").is_null()) return parsed;
  const auto& options = args.at("options");
  if (!options.is_object()) invalid("options");
  parsed.title = optional_field<std::string>(options, "title");
  parsed.filters = read_filters(options);
  parsed.multiple = optional_field<bool>(options, "multiple").value_or(false);
  parsed.directory = optional_field<bool>(options, "directory").value_or(false);
  parsed.default_path = optional_field<std::string>(options, "defaultPath");
  parsed.recursive = optional_field<bool>(options, "recursive").value_or(false);
  parsed.can_create_directories = optional_field<bool>(options, "canCreateDirectories");
  return parsed;
}

MessageOptions parse_message_options(const nlohmann::json& args) {
  // The key must be present, but a null message passes this check and becomes an empty text.
  if (!args.contains("message")) throw FileCommandError("missing required key message");
  MessageOptions parsed;
  parsed.message = optional_field<std::string>(args, "message").value_or("");
  parsed.title = optional_field<std::string>(args, "title");
  parsed.kind = read_kind(args);
  parsed.ok_label = optional_field<std::string>(args, "okButtonLabel");
  parsed.cancel_label = optional_field<std::string>(args, "cancelButtonLabel");
  return parsed;
}

ChooserPlan plan_open_chooser(const FileDialogOptions& options,
                              const StartFolderFallbacks& fallbacks) {
  ChooserPlan plan =
      base_plan(options.directory ? ChooserMode::SelectFolder : ChooserMode::OpenFile, options);
  plan.multiple = options.multiple;
  // The default path itself is tried first, since it may be a folder, then its parent:
  // "/home/u/doc.txt" gives "/home/u/doc.txt", then "/home/u", before the fallbacks.
  if (options.default_path) {
    plan.start_folders.push_back(*options.default_path);
    plan.start_folders.push_back(folder_of(*options.default_path));
  }
  add_fallbacks(plan.start_folders, fallbacks);
  return plan;
}

ChooserPlan plan_save_chooser(const FileDialogOptions& options,
                              const StartFolderFallbacks& fallbacks) {
  ChooserPlan plan = base_plan(ChooserMode::SaveFile, options);
  if (options.default_path) {
    const std::string& path = *options.default_path;
    // The test follows links and is false for a missing path, so a not-yet-existing "/tmp/out.csv"
    // starts in "/tmp" and proposes "out.csv".
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
      plan.start_folders.push_back(path);
    } else {
      plan.start_folders.push_back(folder_of(path));
      plan.file_name = name_of(path);
    }
  }
  add_fallbacks(plan.start_folders, fallbacks);
  return plan;
}

// Digits, dots and non-ASCII bytes are copied as they are, e.g. "tar.gz" gives
// "*.[tT][aA][rR].[gG][zZ]".
std::string extension_pattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      pattern += '\\';
      pattern += c;
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace vaskel
