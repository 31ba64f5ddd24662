// What the page asks of the dialog commands, read from their arguments, and the plan of the
// file chooser that answers it. GTK-free so that it can be tested apart.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vaskel {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

// The `options` argument of `plugin:dialog|open` and `plugin:dialog|save`; every field is
// optional and unknown fields are ignored. A field of the wrong type throws FileCommandError
// naming it.
struct FileDialogOptions {
  std::optional<std::string> title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
  std::optional<std::string> default_path;
  bool recursive = false;
  std::optional<bool> can_create_directories;
};

FileDialogOptions parse_file_dialog_options(const nlohmann::json& args);

enum class MessageKind { Info, Warning, Error };

// The arguments of `plugin:dialog|message`, `confirm` and `ask`.
struct MessageOptions {
  std::string message;
  std::optional<std::string> title;
  MessageKind kind = MessageKind::Info;
  std::optional<std::string> ok_label;
  std::optional<std::string> cancel_label;
};

MessageOptions parse_message_options(const nlohmann::json& args);

// Where a chooser opens when the request names no usable folder.
struct StartFolderFallbacks {
  std::optional<std::string> last_picked;  // the folder picked last in this run
  std::optional<std::string> pictures;     // the user's Pictures folder
  std::optional<std::string> home;
};

enum class ChooserMode { SelectFolder, OpenFile, SaveFile };

struct ChooserPlan {
  ChooserMode mode = ChooserMode::SelectFolder;
  std::string title;
  bool multiple = false;
  std::vector<FileFilter> filters;
  std::vector<std::string> start_folders;  // tried in order until the chooser accepts one
  std::optional<std::string> file_name;    // the name proposed by a save chooser
  std::optional<bool> create_folders;
};

ChooserPlan plan_open_chooser(const FileDialogOptions& options,
                              const StartFolderFallbacks& fallbacks);
// A `default_path` naming an existing folder opens there; any other names the proposed file.
ChooserPlan plan_save_chooser(const FileDialogOptions& options,
                              const StartFolderFallbacks& fallbacks);

// The chooser pattern for a file extension, letters in either case: "png" -> "*.[pP][nN][gG]".
std::string extension_pattern(const std::string& extension);

}  // namespace vaskel
