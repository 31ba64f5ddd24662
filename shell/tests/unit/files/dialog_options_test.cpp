/*
 * Tests how the file and message dialog arguments sent by the page are parsed, and how parsed
 * options become a chooser plan with a mode, title, filters and ordered start folders. Parse
 * errors surface as FileCommandError, whose message names the offending key, and failure_of turns
 * them into text to compare.
 */
#include "files/dialog_options.h"

#include <gtest/gtest.h>

#include "files/file_command_error.h"
#include "temp_folder.h"

namespace vaskel {
namespace {

using nlohmann::json;

// Returns the message of the FileCommandError the parser throws, or a fixed marker when it returns
// normally; any other exception type is not caught here and reaches the test framework.
std::string failure_of(void (*parse)(const json&), const json& args) {
  try {
    parse(args);
  } catch (const FileCommandError& error) {
    return error.what();
  }
  return "(no failure)";
}

// The page nests its options under an options key, and fields it omits keep their defaults, so
// recursive is false and no default path is set.
TEST(DialogOptions, ReadsWhatThePageSendsForTheExportFolder) {
  const auto options =
      parse_file_dialog_options(json::parse(R"({"options": {"directory": true, "multiple": false,
                                  "title": "Select Export Folder"}})"));
  EXPECT_TRUE(options.directory);
  EXPECT_FALSE(options.multiple);
  EXPECT_FALSE(options.recursive);
  EXPECT_EQ(options.title, "Select Export Folder");
  EXPECT_EQ(options.default_path, std::nullopt);
}

// pickerMode is not a known field and is skipped, and a filter without extensions gets an empty
// list. An argument object with no options key still parses, with directory false.
TEST(DialogOptions, ReadsEveryFieldAndIgnoresUnknownOnes) {
  const auto options = parse_file_dialog_options(json::parse(R"({"options": {
      "filters": [{"name": "Images", "extensions": ["png", "jpg"]}, {"name": "All"}],
      "multiple": true, "directory": false, "defaultPath": "/home/ann", "recursive": true,
      "canCreateDirectories": false, "pickerMode": "image"}})"));
  ASSERT_EQ(options.filters.size(), 2u);
  EXPECT_EQ(options.filters[0].name, "Images");
  EXPECT_EQ(options.filters[0].extensions, (std::vector<std::string>{"png", "jpg"}));
  EXPECT_TRUE(options.filters[1].extensions.empty());
  EXPECT_TRUE(options.multiple);
  EXPECT_TRUE(options.recursive);
  EXPECT_EQ(options.default_path, "/home/ann");
  EXPECT_EQ(options.can_create_directories, false);
  EXPECT_FALSE(parse_file_dialog_options(json::object()).directory);
}

// The error names the innermost key with the wrong type, such as extensions inside a filter, while
// a filter entry that is not an object is reported as filters.
TEST(DialogOptions, FieldsOfTheWrongTypeAreNamed) {
  // A lambda with no captures converts to the plain function pointer that failure_of takes.
  auto parse = [](const json& args) { parse_file_dialog_options(args); };
  EXPECT_EQ(failure_of(parse, json::parse(R"({"options": "folder"})")),
            "invalid type for key options");
  EXPECT_EQ(failure_of(parse, json::parse(R"({"options": {"directory": "yes"}})")),
            "invalid type for key directory");
  EXPECT_EQ(failure_of(parse, json::parse(R"({"options": {"filters": [{"extensions": "png"}]}})")),
            "invalid type for key extensions");
  EXPECT_EQ(failure_of(parse, json::parse(R"({"options": {"filters": [1]}})")),
            "invalid type for key filters");
}

// Message arguments sit at the top level, and kind defaults to Info and title to none. A missing
// or non-string message is an error, and an unknown kind is reported with its text.
TEST(DialogOptions, MessageArguments) {
  const auto plain = parse_message_options(json::parse(R"({"message": "3 files exported"})"));
  EXPECT_EQ(plain.message, "3 files exported");
  EXPECT_EQ(plain.kind, MessageKind::Info);
  EXPECT_EQ(plain.title, std::nullopt);

  const auto full = parse_message_options(json::parse(
      R"({"message": "m", "title": "t", "kind": "warning", "okButtonLabel": "Go",
          "cancelButtonLabel": "Stop"})"));
  EXPECT_EQ(full.kind, MessageKind::Warning);
  EXPECT_EQ(full.title, "t");
  EXPECT_EQ(full.ok_label, "Go");
  EXPECT_EQ(full.cancel_label, "Stop");

  auto parse = [](const json& args) { parse_message_options(args); };
  EXPECT_EQ(failure_of(parse, json::object()), "missing required key message");
  EXPECT_EQ(failure_of(parse, json::parse(R"({"message": 3})")), "invalid type for key message");
  EXPECT_EQ(failure_of(parse, json::parse(R"({"message": "m", "kind": "fatal"})")),
            "unknown message kind: fatal");
}

// Start folders are tried in order, and the fallbacks come as last picked, Pictures, then home. A
// default path puts itself and its parent first, missing fallbacks are left out, the page's title
// replaces Select Folder, and filters are dropped in folder mode.
TEST(ChooserPlan, FolderChooserStartsAtTheFirstFolderThatWorks) {
  const StartFolderFallbacks fallbacks{
      .last_picked = "/home/ann/Out", .pictures = "/home/ann/Pictures", .home = "/home/ann"};
  FileDialogOptions options;
  options.directory = true;
  ChooserPlan plan = plan_open_chooser(options, fallbacks);
  EXPECT_EQ(plan.mode, ChooserMode::SelectFolder);
  EXPECT_EQ(plan.title, "Select Folder");
  EXPECT_EQ(plan.start_folders,
            (std::vector<std::string>{"/home/ann/Out", "/home/ann/Pictures", "/home/ann"}));

  options.default_path = "/data/shoot";
  options.title = "Select Export Folder";
  options.filters = {{"Images", {"png"}}};
  plan = plan_open_chooser(
      options, {.last_picked = std::nullopt, .pictures = std::nullopt, .home = "/home/ann"});
  EXPECT_EQ(plan.title, "Select Export Folder");
  EXPECT_TRUE(plan.filters.empty());
  EXPECT_EQ(plan.start_folders, (std::vector<std::string>{"/data/shoot", "/data", "/home/ann"}));
}

// With no default path and no fallbacks, an open chooser gets no start folders. A real temp folder
// is used for the save cases. A default path naming a file that isn't there is split into its
// folder and a proposed name, while one naming an existing folder starts there with no name.
TEST(ChooserPlan, FileChoosersKeepFiltersAndSaveProposesAName) {
  testing::TempFolder temp;
  FileDialogOptions options;
  options.multiple = true;
  options.filters = {{"Images", {"png", "jpg"}}};
  const ChooserPlan open = plan_open_chooser(options, {});
  EXPECT_EQ(open.mode, ChooserMode::OpenFile);
  EXPECT_EQ(open.title, "Open File");
  EXPECT_TRUE(open.multiple);
  EXPECT_EQ(open.filters.size(), 1u);
  EXPECT_TRUE(open.start_folders.empty());

  options.default_path = temp.path("picture.png");
  const ChooserPlan save_file = plan_save_chooser(options, {});
  EXPECT_EQ(save_file.mode, ChooserMode::SaveFile);
  EXPECT_EQ(save_file.start_folders, std::vector<std::string>{temp.root()});
  EXPECT_EQ(save_file.file_name, "picture.png");

  options.default_path = temp.root();
  const ChooserPlan save_in_folder = plan_save_chooser(options, {});
  EXPECT_EQ(save_in_folder.start_folders, std::vector<std::string>{temp.root()});
  EXPECT_EQ(save_in_folder.file_name, std::nullopt);
}

// Each ASCII letter becomes a bracket pair of its two cases while dots and digits stay as they
// are; a lone star stays a star rather than gaining a dot.
TEST(ChooserPlan, ExtensionPatternsIgnoreLetterCase) {
  EXPECT_EQ(extension_pattern("png"), "*.[pP][nN][gG]");
  EXPECT_EQ(extension_pattern("JPG"), "*.[jJ][pP][gG]");
  EXPECT_EQ(extension_pattern("tar.gz"), "*.[tT][aA][rR].[gG][zZ]");
  EXPECT_EQ(extension_pattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(extension_pattern("*"), "*");
}

}  // namespace
}  // namespace vaskel
