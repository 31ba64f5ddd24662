/*
 * Serves the "opener" facility. Its page script comes from link_opening_script, and its single
 * command, open_url, reads a required url and an optional with argument. The url must pass the
 * global and command URL scopes and then GLib's URI validity check. launch then hands it to the
 * named installed application, or to the desktop's default handler when no application is named.
 * Every failure is thrown as a CommandError that carries the reason.
 */
#include "facilities/opener.h"

#include <gio/gio.h>

#include <string>

#include "bridge/page_scripts.h"
#include "bridge/url_scope.h"

namespace vaskel {
namespace {

// The name must match exactly one of: the desktop id, the id without its ".desktop" suffix, the
// executable's base name, or the display name. For example, "editor" matches the id
// "editor.desktop" or the executable "/usr/bin/editor".
bool names_application(GAppInfo* app, const std::string& name) {
  const char* id = g_app_info_get_id(app);
  const char* executable = g_app_info_get_executable(app);
  g_autofree char* program = executable ? g_path_get_basename(executable) : nullptr;
  return (id && (name == id || name + ".desktop" == id)) || (program && name == program) ||
         name == g_app_info_get_name(app);
}

// An installed application named by its desktop id, program name or display name.
GAppInfo* find_application(const std::string& name) {
  // The loop stops at the first match, and that app takes its own reference before the list and
  // its entries are released, so the caller owns the result.
  GList* apps = g_app_info_get_all();
  GAppInfo* found = nullptr;
  for (GList* item = apps; item && !found; item = item->next)
    if (names_application(G_APP_INFO(item->data), name))
      found = G_APP_INFO(g_object_ref(item->data));
  g_list_free_full(apps, g_object_unref);
  return found;
}

void launch(const std::string& url, const std::optional<std::string>& with) {
  g_autoptr(GError) error = nullptr;
  gboolean launched = FALSE;
  if (with) {
    g_autoptr(GAppInfo) app = find_application(*with);
    if (!app) throw CommandError("Application " + *with + " not found");
    // A one-item GList built on the stack that points into url's text, so url must outlive the
    // launch call.
    GList uris{const_cast<char*>(url.c_str()), nullptr, nullptr};
    launched = g_app_info_launch_uris(app, &uris, nullptr, &error);
  } else {
    launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  }
  // When GLib sets no error, a generic message naming the url is used instead.
  if (!launched) throw CommandError(error ? error->message : "Failed to open url " + url);
}

Answer open_url(const Invocation& invocation) {
  const auto args = invocation.args();
  const auto url = required_arg<std::string>(args, "url");
  const auto with = optional_arg<std::string>(args, "with");
  // The scope check runs before the URI validity check and before anything is launched.
  if (!url_in_scope(invocation.global_scope, invocation.command_scope, url))
    throw CommandError("Not allowed to open url " + url);
  g_autoptr(GError) invalid = nullptr;
  if (!g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, &invalid))
    throw CommandError("Invalid url " + url + ": " + invalid->message);
  launch(url, with);
  return Answer::ok();
}

class OpenerFacility final : public Facility {
 public:
  std::string name() const override { return "opener"; }

  std::vector<std::string> page_scripts() const override { return {link_opening_script()}; }

  CommandHandler command(std::string_view name) override {
    if (name == "open_url") return open_url;
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<Facility> make_opener_facility() { return std::make_unique<OpenerFacility>(); }

}  // namespace vaskel
