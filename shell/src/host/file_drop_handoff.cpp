#include "host/file_drop_handoff.h"

#include "host/dropped_files.h"

namespace vaskel {
namespace {

// The shell's scripts run in a world of their own, out of the page's reach; the event they fire
// reaches the page's listeners all the same.
constexpr const char* kShellWorld = "file-drop-handoff";
// Tells the page that a file chooser it opens now gets the dropped files. The engine runs the
// script, and so the page's listener, as a user action: only then may the page open its chooser.
constexpr const char* kOfferScript = "window.dispatchEvent(new Event('dropped-files-offered'))";
constexpr const char* kNothingScript = "undefined";

std::vector<std::string> uri_list_of(GtkSelectionData* data) {
  g_auto(GStrv) uris = gtk_selection_data_get_uris(data);
  std::vector<std::string> list;
  for (char** uri = uris; uri && *uri; ++uri) list.emplace_back(*uri);
  return list;
}

struct OfferCall {
  FileDropHandoff* handoff;
  std::uint64_t serial;
};

}  // namespace

FileDropHandoff::FileDropHandoff(WebKitWebView* view)
    : view_(view), cancellable_(adopt_ref(g_cancellable_new())) {
  g_signal_connect(view, "drag-data-received", G_CALLBACK(handle_data_received), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(handle_drop), this);
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(handle_file_chooser), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(handle_user_input), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(handle_user_input), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(handle_page_loaded), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(handle_process_gone), this);
}

FileDropHandoff::~FileDropHandoff() {
  g_cancellable_cancel(cancellable_.get());
  if (offer_source_) g_source_remove(offer_source_);
  g_signal_handlers_disconnect_by_data(view_, this);
}

// Runs before the engine's own handler, which it leaves the data to.
void FileDropHandoff::handle_data_received(GtkWidget*, GdkDragContext* drag, gint, gint,
                                           GtkSelectionData* data, guint, guint,
                                           FileDropHandoff* self) {
  if (gtk_selection_data_get_length(data) < 0) return;
  std::vector<std::string> uris = uri_list_of(data);
  if (uris.empty()) return;  // another form of the drag's data (text, HTML)
  self->offering_drag_ = take_ref(drag);
  self->offered_ = dropped_file_paths(uris);
}

// Runs before the engine's own handler, which then sends the drop to the page's process.
gboolean FileDropHandoff::handle_drop(GtkWidget*, GdkDragContext* drag, gint, gint, guint,
                                      FileDropHandoff* self) {
  std::vector<std::string> files;
  if (self->offering_drag_.get() == drag) files = std::move(self->offered_);
  self->offering_drag_.reset();
  self->offered_.clear();
  self->drop_ = Drop{++self->drops_, std::move(files)};
  // Queued behind the engine's handler, so that the offer reaches the page after the drop.
  if (self->offer_source_) g_source_remove(self->offer_source_);
  self->offer_source_ = g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        auto* handoff = static_cast<FileDropHandoff*>(data);
        handoff->offer_source_ = 0;
        if (handoff->drop_) handoff->offer_dropped_files();
        return G_SOURCE_REMOVE;
      },
      self, nullptr);
  return FALSE;
}

// The page's process handles the drop, then the offer script, in the order they were sent, and
// its messages come back in order: a file chooser that the page opens for the offer is requested
// before the script's result arrives. With that result the drop is over. A drop without files
// runs an empty script, only to learn when it is over.
void FileDropHandoff::offer_dropped_files() {
  const char* script = drop_->files.empty() ? kNothingScript : kOfferScript;
  webkit_web_view_evaluate_javascript(
      view_, script, -1, kShellWorld, nullptr, cancellable_.get(),
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<OfferCall*>(data);
        g_autoptr(GError) error = nullptr;
        g_autoptr(JSCValue) value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        // Cancelled: the handoff is gone.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          FileDropHandoff* self = call->handoff;
          if (self->drop_ && self->drop_->serial == call->serial) self->forget_drop();
        }
        delete call;
      },
      new OfferCall{this, drop_->serial});
}

gboolean FileDropHandoff::handle_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request,
                                              FileDropHandoff* self) {
  if (!self->drop_) return FALSE;  // the page's own chooser: GTK's dialog
  std::vector<std::string> files = chooser_selection(
      std::move(self->drop_->files), webkit_file_chooser_request_get_select_multiple(request));
  self->forget_drop();
  if (files.empty()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  std::vector<const char*> list;
  for (const std::string& file : files) list.push_back(file.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
  return TRUE;
}

// A press or key press starts something new: a drop is never answered after one.
gboolean FileDropHandoff::handle_user_input(GtkWidget*, GdkEvent*, FileDropHandoff* self) {
  self->forget_drop();
  return FALSE;
}

void FileDropHandoff::handle_page_loaded(WebKitWebView*, WebKitLoadEvent, FileDropHandoff* self) {
  self->forget_drop();
}

void FileDropHandoff::handle_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason,
                                          FileDropHandoff* self) {
  self->forget_drop();
}

}  // namespace vaskel
