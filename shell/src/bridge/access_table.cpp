/*
 * Builds the permission table of the main window and decides whether a caller may run a command.
 * app_access_table turns a static list of facility and command names into
 * "plugin:<facility>|<name>" keys, each allowed by one local-origin grant for the window labelled
 * "main". It also adds global scopes for "fs" and "opener". check_permission checks denials, then
 * the grants for the key. For the first grant that fits the caller, it returns the facility's
 * global scope and any scope the grant names; every failure gives the same refusal text.
 */
#include "bridge/access_table.h"

#include <algorithm>
#include <utility>

#include "text/glob.h"

namespace vaskel {
namespace {

struct FacilityCommands {
  const char* facility;
  std::vector<const char*> commands;
};

// Everything the main window may call. The page itself uses only a handful of these; the rest
// are the default permissions of the facilities it is built with.
const std::vector<FacilityCommands>& granted_commands() {
  // Built once on the first call and kept for the whole program, so the returned reference stays
  // valid.
  static const std::vector<FacilityCommands> commands = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version",
        "host_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
        "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
        "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
        "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
        "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"available_monitors", "close", "current_monitor", "cursor_position", "get_all_windows",
        "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top",
        "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
        "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable",
        "is_visible", "minimize", "monitor_from_point", "outer_position", "outer_size",
        "primary_monitor", "scale_factor", "start_dragging", "theme", "title"}},
      {"dialog", {"ask", "confirm", "message", "open", "save"}},
      {"fs",
       {"exists", "mkdir", "open", "read_dir", "read_file", "read_text_file",
        "read_text_file_lines", "read_text_file_lines_next", "stat", "write", "write_file",
        "write_text_file"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"os", {"arch", "exe_extension", "family", "locale", "os_type", "platform", "version"}},
      {"window-state", {"filename", "restore_state", "save_window_state"}},
  };
  return commands;
}

CommandGrant main_window_grant() {
  CommandGrant grant;
  // Only window_patterns is filled in. With a Local origin, origin_matches ignores the caller's
  // URL.
  grant.window_patterns = {"main"};
  grant.origin = Origin::Local;
  return grant;
}

ScopeSet opener_scope() {
  ScopeSet scope;
  for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"})
    scope.allow.push_back({{"url", pattern}});
  return scope;
}

// "fs" for "plugin:fs|write_file"; empty for anything not of that form.
std::string facility_of(std::string_view command) {
  constexpr std::string_view prefix = "plugin:";
  if (!command.starts_with(prefix)) return {};
  command.remove_prefix(prefix.size());
  const auto bar = command.find('|');
  // "plugin:fs|write_file" gives "fs". "plugin:fs" with no bar, or "fs|write_file" with no prefix,
  // gives an empty string, which names no global scope in the table built here.
  return bar == std::string_view::npos ? std::string() : std::string(command.substr(0, bar));
}

bool origin_matches(const CommandGrant& grant, const Caller& caller) {
  if (grant.origin != caller.origin) return false;
  if (grant.origin == Origin::Local) return true;
  // A remote grant without an address pattern names no page, so it lets none through.
  return grant.remote_url_pattern && text_matches_glob(*grant.remote_url_pattern, caller.url);
}

bool grant_matches(const CommandGrant& grant, const Caller& caller) {
  const bool labels_match = any_text_matches_glob(grant.window_patterns, caller.window_label) ||
                            any_text_matches_glob(grant.webview_patterns, caller.webview_label);
  // A window label match or a webview label match is enough, but the origin must match too.
  return labels_match && origin_matches(grant, caller);
}

std::string refusal(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

Permitted permit(const AccessTable& table, std::string_view command, const CommandGrant& grant) {
  Permitted permitted;
  // Chosen by facility, so every command of one facility shares the same global scope: here "fs"
  // gets an empty set and "opener" gets the four URL patterns.
  if (auto scope = table.global_scopes.find(facility_of(command));
      scope != table.global_scopes.end())
    permitted.global_scope = scope->second;
  // command_scope is set only when the grant names a scope; otherwise it keeps its default.
  if (grant.scope_id) {
    // A grant that names a scope the table lacks gets an empty one: it allows nothing.
    auto scope = table.command_scopes.find(*grant.scope_id);
    permitted.command_scope = scope != table.command_scopes.end() ? scope->second : ScopeSet{};
  }
  return permitted;
}

}  // namespace

AccessTable app_access_table() {
  AccessTable table;
  for (const auto& [facility, commands] : granted_commands())
    for (const char* name : commands)
      table.allowed[std::string("plugin:") + facility + "|" + name].push_back(main_window_grant());
  table.global_scopes["fs"] = ScopeSet{};
  table.global_scopes["opener"] = opener_scope();
  return table;
}

std::variant<Permitted, std::string> check_permission(const AccessTable& table,
                                                      std::string_view command,
                                                      const Caller& caller) {
  const std::string key(command);
  // Any denial of the command refuses it, whatever the grants say.
  if (table.denied.contains(key)) return refusal(command);

  auto allowed = table.allowed.find(key);
  if (allowed == table.allowed.end()) return refusal(command);
  const auto& grants = allowed->second;
  // Tries grants in stored order. The first grant that matches the caller decides which scope_id
  // applies, and later matches are ignored.
  auto grant = std::find_if(grants.begin(), grants.end(),
                            [&](const CommandGrant& g) { return grant_matches(g, caller); });
  // A command whose grants are all for other windows or origins gets the same refusal as an
  // unknown command.
  if (grant == grants.end()) return refusal(command);
  return permit(table, command, *grant);
}

}  // namespace vaskel
