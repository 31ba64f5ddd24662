/*
 * Tests command access control. app_access_table builds the table the app ships with, and
 * check_permission decides, for one command and one Caller, whether a grant in that table admits
 * the call. A caller is matched on window label, webview label, origin and, for remote pages, URL.
 * A denial for the command overrides any grant, and a refusal comes back as text rather than an
 * exception. A permit carries the facility's global scope and, when the matching grant names one,
 * a command scope looked up by id.
 */
#include <gtest/gtest.h>

#include "bridge/access_table.h"

namespace vaskel {
namespace {

using nlohmann::json;

// The usual caller is the shell's own page in the window and webview both labelled main, with
// Local origin. The other helpers start from it and change one field.
Caller main_page() {
  return {.window_label = "main", .webview_label = "main", .origin = Origin::Local,
          .url = "page://localhost"};
}

// Grants for the shell's pages. Origin stays at CommandGrant's default, which the
// LocalGrantRefusesRemote case expects to refuse remote callers. Webview patterns and scope id are
// optional.
CommandGrant local_grant(std::vector<std::string> windows, std::vector<std::string> webviews = {},
                         std::optional<std::uint64_t> scope_id = std::nullopt) {
  CommandGrant grant;
  grant.window_patterns = std::move(windows);
  grant.webview_patterns = std::move(webviews);
  grant.scope_id = scope_id;
  return grant;
}

// A grant for remote pages. Without a URL pattern it admits no remote caller, as the
// RemoteGrantWithoutUrlPattern case expects.
CommandGrant remote_grant(std::vector<std::string> windows, std::optional<std::string> url) {
  CommandGrant grant = local_grant(std::move(windows));
  grant.origin = Origin::Remote;
  grant.remote_url_pattern = std::move(url);
  return grant;
}

// Every grant in the shipped table must be limited to the main window's local pages with no
// command scope, and the table holds no denial or command scope. Any new grant that widens this
// makes the test fail, as does a change in the command count.
TEST(AppAccessTable, GrantsExactly120CommandsToTheMainWindowsOwnPages) {
  const AccessTable table = app_access_table();
  EXPECT_EQ(table.allowed.size(), 120u);
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  for (const auto& [command, grants] : table.allowed) {
    SCOPED_TRACE(command);
    ASSERT_FALSE(grants.empty());
    for (const auto& grant : grants) {
      EXPECT_EQ(grant.window_patterns, std::vector<std::string>{"main"});
      EXPECT_TRUE(grant.webview_patterns.empty());
      EXPECT_EQ(grant.origin, Origin::Local);
      EXPECT_FALSE(grant.remote_url_pattern.has_value());
      EXPECT_FALSE(grant.scope_id.has_value());
    }
  }
}

TEST(AppAccessTable, HoldsTheCommandsThePageUsesAndNoOthers) {
  const AccessTable table = app_access_table();
  for (const char* present :
       {"plugin:dialog|open", "plugin:dialog|message", "plugin:dialog|confirm", "plugin:path|join",
        "plugin:fs|write_file", "plugin:window|close", "plugin:window|minimize",
        "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize",
        "plugin:opener|open_url", "plugin:os|platform", "plugin:window-state|save_window_state",
        "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:resources|close"})
    EXPECT_TRUE(table.allowed.contains(present)) << present;
  // Lookup is by exact string. The last entry differs from a granted command only by a trailing
  // space, so names are not trimmed, and an unknown command name within a known facility is not
  // granted either.
  for (const char* absent :
       {"plugin:fs|remove", "plugin:fs|rename", "plugin:fs|copy_file", "plugin:fs|truncate",
        "plugin:window|set_title", "plugin:window|destroy", "plugin:webview|create_webview",
        "plugin:shell|execute", "plugin:dialog|ask_twice", "plugin:window|start_dragging "})
    EXPECT_FALSE(table.allowed.contains(absent)) << absent;
}

// Exactly two facilities have global scopes: fs, with an empty scope, and opener, whose allow list
// holds four URL patterns in this order and whose deny list is empty.
TEST(AppAccessTable, GlobalScopes) {
  const AccessTable table = app_access_table();
  ASSERT_EQ(table.global_scopes.size(), 2u);
  EXPECT_EQ(table.global_scopes.at("fs"), ScopeSet{});
  const ScopeSet& opener = table.global_scopes.at("opener");
  EXPECT_EQ(opener.allow, (std::vector<json>{{{"url", "mailto:*"}},
                                             {{"url", "tel:*"}},
                                             {{"url", "http://*"}},
                                             {{"url", "https://*"}}}));
  EXPECT_TRUE(opener.deny.empty());
}

// A table with one command granted to windows "editor-*" or web views "preview-*", from the
// shell's pages, and one granted to a remote site.
AccessTable sample_table() {
  AccessTable table;
  // The "?" in the webview pattern matches a single character, so preview-1 matches and preview-12
  // does not. The WindowGlob and WebviewGlob cases show that a match in either list is enough.
  table.allowed["plugin:fs|read_file"] = {local_grant({"editor-*"}, {"preview-?"})};
  table.allowed["plugin:os|arch"] = {remote_grant({"main"}, "https://example.com/*")};
  table.allowed["plugin:os|version"] = {remote_grant({"main"}, std::nullopt)};
  return table;
}

// One row of the permission cases; `name` becomes the test name through the generator passed at
// the end of the suite.
struct PermissionCase {
  const char* name;
  AccessTable table;
  std::string command;
  Caller caller;
  bool permitted;
};

class PermissionCheck : public ::testing::TestWithParam<PermissionCase> {};

// A refusal is the string alternative of the result, not an exception, and its text repeats the
// command exactly as requested.
TEST_P(PermissionCheck, PermitsOrRefusesWithTheAclText) {
  const auto& c = GetParam();
  const auto result = check_permission(c.table, c.command, c.caller);
  if (c.permitted) {
    EXPECT_TRUE(std::holds_alternative<Permitted>(result));
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "Command " + c.command + " not allowed by ACL");
  }
}

Caller with_window(std::string window, std::string webview) {
  Caller caller = main_page();
  caller.window_label = std::move(window);
  caller.webview_label = std::move(webview);
  return caller;
}

Caller remote(std::string url) {
  Caller caller = main_page();
  caller.origin = Origin::Remote;
  caller.url = std::move(url);
  return caller;
}

// Adds a denial matching the main page to the shipped table. DeniedWins shows the denial overrides
// an existing grant, and DenialOfAnotherCommand shows it leaves other commands alone.
AccessTable denying(std::string command) {
  AccessTable table = app_access_table();
  table.denied[command] = {local_grant({"main"})};
  return table;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PermissionCheck,
    ::testing::Values(
        PermissionCase{"Granted", app_access_table(), "plugin:window|start_dragging", main_page(), true},
        PermissionCase{"NotGranted", app_access_table(), "plugin:fs|remove", main_page(), false},
        PermissionCase{"UnknownFacility", app_access_table(), "plugin:foo|bar", main_page(), false},
        PermissionCase{"NotAnIdentifier", app_access_table(), "start_dragging", main_page(), false},
        PermissionCase{"OtherWindow", app_access_table(), "plugin:fs|write_file",
                       with_window("settings", "main"), false},
        PermissionCase{"WindowLabelIsNotAPrefix", app_access_table(), "plugin:fs|write_file",
                       with_window("main2", "main2"), false},
        PermissionCase{"RemoteOrigin", app_access_table(), "plugin:fs|write_file",
                       remote("page://localhost"), false},
        PermissionCase{"WindowGlob", sample_table(), "plugin:fs|read_file",
                       with_window("editor-12", "other"), true},
        PermissionCase{"WebviewGlob", sample_table(), "plugin:fs|read_file",
                       with_window("other", "preview-1"), true},
        PermissionCase{"WebviewGlobMismatch", sample_table(), "plugin:fs|read_file",
                       with_window("other", "preview-12"), false},
        PermissionCase{"LocalGrantRefusesRemote", sample_table(), "plugin:fs|read_file",
                       [] { Caller c = remote("https://example.com/"); c.window_label = "editor-1"; return c; }(),
                       false},
        PermissionCase{"RemoteGrantMatchingUrl", sample_table(), "plugin:os|arch",
                       remote("https://example.com/app/index.html"), true},
        PermissionCase{"RemoteGrantOtherUrl", sample_table(), "plugin:os|arch",
                       remote("https://example.org/"), false},
        PermissionCase{"RemoteGrantRefusesLocal", sample_table(), "plugin:os|arch", main_page(), false},
        PermissionCase{"RemoteGrantWithoutUrlPattern", sample_table(), "plugin:os|version",
                       remote("https://example.com/"), false},
        PermissionCase{"DeniedWins", denying("plugin:fs|write_file"), "plugin:fs|write_file",
                       main_page(), false},
        PermissionCase{"DenialOfAnotherCommand", denying("plugin:fs|write_file"), "plugin:fs|exists",
                       main_page(), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The facility is the part between "plugin:" and "|". open_url gets the opener global scope.
// window has no entry in global_scopes, so it gets an empty ScopeSet and no refusal. A grant with
// no scope id gives no command scope at all.
TEST(PermissionScopes, TheFacilitysGlobalScopeTravelsWithThePermit) {
  const AccessTable table = app_access_table();
  const auto opener = check_permission(table, "plugin:opener|open_url", main_page());
  ASSERT_TRUE(std::holds_alternative<Permitted>(opener));
  EXPECT_EQ(std::get<Permitted>(opener).global_scope, table.global_scopes.at("opener"));
  EXPECT_FALSE(std::get<Permitted>(opener).command_scope.has_value());

  const auto window = check_permission(table, "plugin:window|close", main_page());
  ASSERT_TRUE(std::holds_alternative<Permitted>(window));
  EXPECT_EQ(std::get<Permitted>(window).global_scope, ScopeSet{});
}

TEST(PermissionScopes, TheMatchingGrantsCommandScopeTravelsWithThePermit) {
  AccessTable table;
  ScopeSet pictures;
  pictures.allow = {{{"path", "/home/me/Pictures/**"}}};
  table.command_scopes[7] = pictures;
  table.global_scopes["fs"].deny = {{{"path", "/etc/**"}}};
  // The grant for window "other", with scope 9, does not match the caller, so the permit carries
  // scope 7 from the second grant. The scope comes from the grant that matched, not from the first
  // one listed.
  table.allowed["plugin:fs|write_file"] = {local_grant({"other"}, {}, 9),
                                           local_grant({"main"}, {}, 7)};
  table.allowed["plugin:fs|exists"] = {local_grant({"main"}, {}, 8)};

  const auto write = check_permission(table, "plugin:fs|write_file", main_page());
  ASSERT_TRUE(std::holds_alternative<Permitted>(write));
  EXPECT_EQ(std::get<Permitted>(write).command_scope, pictures);
  EXPECT_EQ(std::get<Permitted>(write).global_scope, table.global_scopes.at("fs"));

  // A scope id the table does not hold gives an empty scope, which allows nothing.
  const auto exists = check_permission(table, "plugin:fs|exists", main_page());
  ASSERT_TRUE(std::holds_alternative<Permitted>(exists));
  EXPECT_EQ(std::get<Permitted>(exists).command_scope, ScopeSet{});
}

}  // namespace
}  // namespace vaskel
