/*
 * Builds one GTK window holding a WebKit web view, applies the window spec to both, and connects
 * signals that limit what the page can do: navigations pass only through navigation_allowed, new
 * windows are refused and the context menu is kept only on editable fields. The window and view
 * are held as raw pointers that handle_destroy clears, so the destructor destroys the window only
 * when GTK has not done so already. The destroyed_ callback runs at the end of handle_destroy and
 * may delete the AppWindow.
 */
#include "host/app_window.h"

#include <stdexcept>

#include "host/host_context.h"
#include "host/navigation_rules.h"

namespace vaskel {
namespace {

GObjectPtr<GdkPixbuf> pixbuf_from_icon(const WindowIcon& icon) {
  // The icon must hold exactly kSize by kSize pixels of four bytes; any other length gives no
  // pixbuf, and the window then gets no icon.
  if (icon.rgba.size() != static_cast<size_t>(WindowIcon::kSize) * WindowIcon::kSize * 4)
    return nullptr;
  // GdkPixbuf takes un-premultiplied RGBA rows, as the icon is stored; the data is static.
  return adopt_ref(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                            WindowIcon::kSize, WindowIcon::kSize,
                                            WindowIcon::kSize * 4, nullptr, nullptr));
}

void configure_settings(WebKitSettings* settings, const WindowSpec& window_settings) {
  webkit_settings_set_enable_developer_extras(settings, window_settings.devtools);
  webkit_settings_set_enable_javascript(settings, window_settings.javascript_enabled);
  // Scripts may never open windows on their own, and pages from file URLs get no access to other
  // files or origins.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // Without a user agent in the spec the engine's default stays.
  if (window_settings.user_agent) webkit_settings_set_user_agent(settings, window_settings.user_agent->c_str());
}

}  // namespace

// The start page is always kPageOrigin followed by "/", whatever the spec says; visible_on_start_
// is read only later by show_if_hidden.
AppWindow::AppWindow(const WindowSpec& window_settings, const WindowIcon& icon, const WebViewSetup& setup)
    : label_(window_settings.label), start_uri_(std::string(kPageOrigin) + "/"),
      visible_on_start_(window_settings.visible) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window) throw std::runtime_error("cannot create the window " + window_settings.label);
  window_ = GTK_WINDOW(window);

  // The view shares the caller's web context and script manager; these and the automation flag are
  // passed at construction, where WebKit expects them.
  auto* view = static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW,
                               "web-context", setup.context,
                               "user-content-manager", setup.scripts,
                               "is-controlled-by-automation", setup.controlled_by_automation,
                               nullptr));
  if (!view) {
    // The window is destroyed before throwing so no widget outlives a failed constructor; no
    // handler is connected yet, so handle_destroy does not run.
    gtk_widget_destroy(window);
    throw std::runtime_error("cannot create the web view of the window " + window_settings.label);
  }
  web_view_ = WEBKIT_WEB_VIEW(view);
  // Settings are applied before anything loads, so the first page already runs under them.
  configure_settings(webkit_web_view_get_settings(web_view_), window_settings);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  gtk_widget_show(GTK_WIDGET(web_view_));
  apply_window_settings(window_settings, icon);

  // Every handler gets this as its user data; the destructor disconnects them by that pointer.
  g_signal_connect(window_, "destroy", G_CALLBACK(handle_destroy), this);
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(handle_decide_policy), this);
  g_signal_connect(web_view_, "create", G_CALLBACK(handle_create), this);
  g_signal_connect(web_view_, "context-menu", G_CALLBACK(handle_context_menu), this);
  g_signal_connect(web_view_, "close", G_CALLBACK(handle_close), this);
  // Made last, once the view exists; handle_destroy and the destructor release it before the view
  // goes away.
  file_drops_ = std::make_unique<FileDropHandoff>(web_view_);
}

AppWindow::~AppWindow() {
  // window_ is null once GTK has destroyed the window itself, and then nothing remains to release.
  if (window_) {
    file_drops_.reset();
    // Disconnecting first keeps the destroy below from calling handle_destroy on an object being
    // destructed.
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void AppWindow::apply_window_settings(const WindowSpec& window_settings, const WindowIcon& icon) {
  gtk_window_set_title(window_, window_settings.title.c_str());
  gtk_window_set_decorated(window_, window_settings.decorations);
  gtk_window_set_resizable(window_, window_settings.resizable);
  gtk_window_set_default_size(window_, window_settings.width, window_settings.height);
  gtk_window_set_accept_focus(window_, TRUE);
  gtk_window_set_focus_on_map(window_, window_settings.focus);
  gtk_window_set_keep_above(window_, window_settings.always_on_top);
  gtk_window_set_keep_below(window_, window_settings.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window_, window_settings.skip_taskbar);
  gtk_window_set_deletable(window_, window_settings.closable);

  GdkGeometry hints{};
  int mask = 0;
  // A hint is set only when the spec names a bound, and a missing side gets 0 or G_MAXINT16:
  // max_width 800 alone gives 800 by 32767.
  if (window_settings.min_width || window_settings.min_height) {
    hints.min_width = window_settings.min_width.value_or(0);
    hints.min_height = window_settings.min_height.value_or(0);
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (window_settings.max_width || window_settings.max_height) {
    hints.max_width = window_settings.max_width.value_or(G_MAXINT16);
    hints.max_height = window_settings.max_height.value_or(G_MAXINT16);
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) gtk_window_set_geometry_hints(window_, nullptr, &hints, GdkWindowHints(mask));
  // A position needs both coordinates; x without y is ignored.
  if (window_settings.x && window_settings.y) gtk_window_move(window_, *window_settings.x, *window_settings.y);
  if (window_settings.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  if (window_settings.maximized) gtk_window_maximize(window_);
  if (window_settings.fullscreen) gtk_window_fullscreen(window_);

  // A missing or wrongly sized icon leaves the window without one.
  if (auto pixbuf = pixbuf_from_icon(icon)) gtk_window_set_icon(window_, pixbuf.get());
}

void AppWindow::load_start_page() { webkit_web_view_load_uri(web_view_, start_uri_.c_str()); }

// Presents the window only when the spec asked for it visible and it is not showing yet, so
// repeated calls do nothing.
void AppWindow::show_if_hidden() {
  if (visible_on_start_ && !gtk_widget_get_visible(GTK_WIDGET(window_)))
    gtk_window_present(window_);
}

// Runs when GTK destroys the window, whatever caused it, so every pointer into the widget tree is
// dropped here.
void AppWindow::handle_destroy(GtkWidget*, AppWindow* self) {
  self->file_drops_.reset();  // the web view goes with the window
  self->window_ = nullptr;
  self->web_view_ = nullptr;
  // The callback is moved out first so destroyed_ is empty before it runs; once it has run, no
  // member may be touched.
  if (self->destroyed_) {
    auto callback = std::move(self->destroyed_);
    callback();  // may delete self
  }
}

gboolean AppWindow::handle_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, AppWindow*) {
  // Response decisions, about showing or downloading a resource, stay with the engine; only
  // navigations and new-window requests are judged here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // New windows are never opened; a dropped file or a foreign link never replaces the page.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !uri ||
      !navigation_allowed(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Returning no widget refuses every request for a new web view.
GtkWidget* AppWindow::handle_create(WebKitWebView*, WebKitNavigationAction*, AppWindow*) {
  return nullptr;
}

gboolean AppWindow::handle_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                        WebKitHitTestResult* hit, AppWindow*) {
  // Only editable fields keep the engine's menu (cut, copy, paste); elsewhere there is none.
  return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

// A page's own request to close asks the window to close as the user would, when it still exists.
void AppWindow::handle_close(WebKitWebView*, AppWindow* self) {
  if (self->window_) gtk_window_close(self->window_);
}

}  // namespace vaskel
