// One application window: a frameless GtkWindow holding one WebKitWebView, built from a
// WindowSpec.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/shell_config.h"
#include "host/file_drop_handoff.h"
#include "host/gobject_ptr.h"
#include "host/host.h"

namespace vaskel {

struct WindowIcon;

struct WebViewSetup {
  WebKitWebContext* context;
  WebKitUserContentManager* scripts;
  bool controlled_by_automation;
};

class AppWindow final : public Window {
 public:
  // Throws std::runtime_error when the window or its web view cannot be created.
  AppWindow(const WindowSpec& window_settings, const WindowIcon& icon, const WebViewSetup& setup);
  ~AppWindow() override;
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const override { return label_; }
  const std::string& webview_label() const override { return label_; }
  GtkWindow* gtk_window() const override { return window_; }
  WebKitWebView* web_view() const override { return web_view_; }

  // Loads the page origin's root document.
  void load_start_page();
  // Shows the window when nothing has shown it yet (the window-state restore usually has).
  void show_if_hidden();
  // Called once when GTK destroys the window.
  void on_destroyed(std::function<void()> callback) { destroyed_ = std::move(callback); }

 private:
  static void handle_destroy(GtkWidget* widget, AppWindow* self);
  static gboolean handle_decide_policy(WebKitWebView*, WebKitPolicyDecision*,
                                       WebKitPolicyDecisionType, AppWindow*);
  static GtkWidget* handle_create(WebKitWebView*, WebKitNavigationAction*, AppWindow*);
  static gboolean handle_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                      WebKitHitTestResult*, AppWindow*);
  static void handle_close(WebKitWebView*, AppWindow*);

  void apply_window_settings(const WindowSpec& window_settings, const WindowIcon& icon);

  std::string label_;
  std::string start_uri_;
  bool visible_on_start_;
  GtkWindow* window_ = nullptr;       // owned by GTK's toplevel list until destroyed
  WebKitWebView* web_view_ = nullptr;  // owned by window_
  std::unique_ptr<FileDropHandoff> file_drops_;
  std::function<void()> destroyed_;
};

}  // namespace vaskel
