// The fixed configuration the shell runs with: product identity, the main window and the
// security settings. Nothing here changes at run time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vaskel {

struct WindowSpec {
  std::string label;
  bool create = true;
  std::string url;  // page asset the web view loads as the root of the page origin
  std::string title;
  int width = 0;
  int height = 0;
  std::optional<int> min_width;
  std::optional<int> min_height;
  std::optional<int> max_width;
  std::optional<int> max_height;
  std::optional<int> x;
  std::optional<int> y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool transparent = false;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;       // the shell takes file drops for itself when true
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;
  bool javascript_enabled = true;
  std::optional<std::string> user_agent;
  std::optional<std::string> proxy_url;
  bool devtools = false;
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;  // none: no policy header, no rewriting
  bool asset_protocol = false;
  bool freeze_prototype = false;
  bool global_page_api = false;
};

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowSpec> windows;
  SecuritySettings security;
};

// The configuration of this program.
const ShellConfig& shell_config();

}  // namespace vaskel
