/*
 * Registers the opener, dialog, file system, OS and window-state facilities, then one facility for
 * each built-in name in array order. The dialog and file system facilities share a single
 * PathScope object.
 */
#include "app/facility_registry.h"

#include <memory>
#include <string>

#include "facilities/builtin.h"
#include "facilities/dialog.h"
#include "facilities/fs.h"
#include "facilities/opener.h"
#include "facilities/os.h"
#include "facilities/path.h"
#include "facilities/window.h"
#include "facilities/window_state.h"
#include "files/path_scope.h"

namespace vaskel {
namespace {

constexpr const char* kBuiltinFacilities[] = {"path",  "event",     "window", "webview", "app",
                                              "resources", "image", "menu",   "tray"};

// Only "window" and "path" have dedicated makers. Every other name, such as "menu", goes to the
// generic builtin maker as a copied string.
std::unique_ptr<Facility> make_host_facility(std::string_view name) {
  if (name == "window") return make_window_facility();
  if (name == "path") return make_path_facility();
  return make_builtin_facility(std::string(name));
}

}  // namespace

void register_facilities(ApplicationBuilder& builder) {
  // The folders the user picks in a dialog are the ones the file writer may write into.
  auto path_scope = std::make_shared<PathScope>();
  builder.facility(make_opener_facility())
      .facility(make_dialog_facility(path_scope))
      .facility(make_fs_facility(path_scope))
      .facility(make_os_facility())
      .facility(make_window_state_facility());
  for (const char* name : kBuiltinFacilities) builder.facility(make_host_facility(name));
}

}  // namespace vaskel
