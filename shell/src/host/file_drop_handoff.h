// Hands files dropped on a web view to the page through the page's own file input.
//
// This WebKitGTK attaches no files to the page's drop event for a dropped URI list (the form in
// which file managers offer files): the data transfer lists no "Files" and hides the file: URIs.
// The shell keeps the files of the list that the engine received. Once the engine has handed the
// drop to the page, the shell fires "dropped-files-offered" on the page's window as a user action,
// and a file chooser that the page opens then is answered with the dropped files, not a dialog.
// The page gets the same File handles as from the dialog and never a file that was not dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/gobject_ptr.h"

namespace vaskel {

class FileDropHandoff {
 public:
  // Follows the drags and file chooser requests of `view`, which must outlive this object.
  explicit FileDropHandoff(WebKitWebView* view);
  ~FileDropHandoff();
  FileDropHandoff(const FileDropHandoff&) = delete;
  FileDropHandoff& operator=(const FileDropHandoff&) = delete;

 private:
  struct Drop {
    std::uint64_t serial;
    std::vector<std::string> files;
  };

  static void handle_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*,
                                   guint, guint, FileDropHandoff*);
  static gboolean handle_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, FileDropHandoff*);
  static gboolean handle_file_chooser(WebKitWebView*, WebKitFileChooserRequest*, FileDropHandoff*);
  static gboolean handle_user_input(GtkWidget*, GdkEvent*, FileDropHandoff*);
  static void handle_page_loaded(WebKitWebView*, WebKitLoadEvent, FileDropHandoff*);
  static void handle_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, FileDropHandoff*);

  void offer_dropped_files();
  void forget_drop() { drop_.reset(); }

  WebKitWebView* view_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GdkDragContext> offering_drag_;  // the drag whose URI list is offered_
  std::vector<std::string> offered_;
  std::optional<Drop> drop_;  // a drop that the page is being handed
  std::uint64_t drops_ = 0;
  guint offer_source_ = 0;
};

}  // namespace vaskel
