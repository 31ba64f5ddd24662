/*
 * Serves the "path" facility from a fixed table that maps each command name to a plain function of
 * the JSON arguments. join and resolve read a required "paths" list, and the other commands read a
 * required "path" text, with basename also taking an optional "ext". The table is built once, on
 * first use. command looks the name up and wraps the function so that its JSON result becomes an
 * ok answer.
 */
#include "facilities/path.h"

#include <map>

#include "files/path_join.h"
#include "files/path_parts.h"

namespace vaskel {
namespace {

using PathCommand = nlohmann::json (*)(const nlohmann::json& args);

std::string path_arg(const nlohmann::json& args) { return required_arg<std::string>(args, "path"); }

std::vector<std::string> paths_arg(const nlohmann::json& args) {
  return required_arg<std::vector<std::string>>(args, "paths");
}

// std::less<> lets find take the std::string_view command name directly, without building a
// std::string.
const std::map<std::string, PathCommand, std::less<>>& path_commands() {
  static const std::map<std::string, PathCommand, std::less<>> commands = {
      {"join", [](const nlohmann::json& a) -> nlohmann::json { return path_join(paths_arg(a)); }},
      {"resolve",
       [](const nlohmann::json& a) -> nlohmann::json { return resolve_path(paths_arg(a)); }},
      {"normalize",
       [](const nlohmann::json& a) -> nlohmann::json { return normalize_path_text(path_arg(a)); }},
      {"basename",
       [](const nlohmann::json& a) -> nlohmann::json {
         return path_basename(path_arg(a), optional_arg<std::string>(a, "ext"));
       }},
      {"dirname",
       [](const nlohmann::json& a) -> nlohmann::json { return path_dirname(path_arg(a)); }},
      {"extname",
       [](const nlohmann::json& a) -> nlohmann::json { return path_extname(path_arg(a)); }},
      {"is_absolute",
       [](const nlohmann::json& a) -> nlohmann::json { return path_is_absolute(path_arg(a)); }},
  };
  return commands;
}

class PathFacility final : public Facility {
 public:
  std::string name() const override { return "path"; }

  CommandHandler command(std::string_view command_name) override {
    // A name that is not in the table yields a null handler.
    const auto found = path_commands().find(command_name);
    if (found == path_commands().end()) return nullptr;
    // The handler copies the function pointer out of the map entry.
    return [run = found->second](const Invocation& invocation) {
      return Answer::ok(run(invocation.args()));
    };
  }
};

}  // namespace

std::unique_ptr<Facility> make_path_facility() { return std::make_unique<PathFacility>(); }

}  // namespace vaskel
