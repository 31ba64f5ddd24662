/*
 * Implements the "dialog" facility: GTK file choosers for open and save, and message, confirm and
 * ask boxes. Each command runs on a worker thread, parses its options, then asks the host to run a
 * function on the main thread. That function builds the GTK dialog with a completion callback, and
 * the worker waits for the value it delivers. Chosen files and folders are granted to the shared
 * PathScope, a picked folder becomes the next chooser's start, and parse failures
 * (FileCommandError) become error answers.
 */
#include "facilities/dialog.h"

#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "bridge/page_scripts.h"
#include "files/dialog_options.h"
#include "files/file_command_error.h"
#include "host/gobject_ptr.h"
#include "host/host.h"
#include "host/host_context.h"

namespace vaskel {
namespace {

// ---- File choosers (main thread) ----

// The picked paths, or nothing when the user made no choice (or a name is not UTF-8).
using ChosenPaths = std::optional<std::vector<std::string>>;

// Lives on the heap from show_chooser until on_chooser_response deletes it; it keeps a reference
// to the dialog and the callback that receives the result.
struct PendingChooser {
  GObjectPtr<GtkFileChooserNative> native;
  std::function<void(ChosenPaths)> done;
};

GtkFileChooserAction chooser_action(ChooserMode mode) {
  switch (mode) {
    case ChooserMode::SelectFolder:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case ChooserMode::OpenFile:
      return GTK_FILE_CHOOSER_ACTION_OPEN;
    case ChooserMode::SaveFile:
      return GTK_FILE_CHOOSER_ACTION_SAVE;
  }
  // Reached only for a value outside the enumerators; it falls back to an open chooser.
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// A chooser without a current folder opens on "Recent", where a folder cannot be selected.
std::optional<std::string> first_existing_folder(const std::vector<std::string>& folders) {
  // Relative paths and paths that are not folders are skipped; the first usable one in list order
  // wins.
  for (const auto& folder : folders)
    if (g_path_is_absolute(folder.c_str()) && g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR))
      return folder;
  return std::nullopt;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    // The new filter is floating, so the chooser takes it over and nothing here has to unref it.
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(gtk_filter, extension_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

ChosenPaths chosen_paths(GtkFileChooser* chooser) {
  // The caller owns the returned list and its strings; they are copied into paths before being
  // freed.
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  std::vector<std::string> paths;
  bool all_utf8 = true;
  for (GSList* item = names; item; item = item->next) {
    const char* name = static_cast<const char*>(item->data);
    all_utf8 = all_utf8 && g_utf8_validate(name, -1, nullptr);
    paths.emplace_back(name);
  }
  g_slist_free_full(names, g_free);
  // One name that is not UTF-8 discards the whole choice, and an accepted dialog with no names
  // also counts as no choice.
  if (paths.empty() || !all_utf8) return std::nullopt;
  return paths;
}

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Taking ownership here frees the pending record on every path through this handler.
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  // Disconnects first, so a second response can never reach the record that is about to be freed.
  g_signal_handlers_disconnect_by_data(dialog, data);
  ChosenPaths chosen =
      response == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dialog)) : std::nullopt;
  gtk_native_dialog_destroy(dialog);
  pending->done(std::move(chosen));
}

// Shows a chooser without parent and not modal; `done` gets the answer when it closes.
void show_chooser(const ChooserPlan& plan, std::function<void(ChosenPaths)> done) {
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      plan.title.c_str(), nullptr, chooser_action(plan.mode), nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // Save choosers ask before overwriting and always pick one file; multiple selection applies only
  // to the other modes.
  if (plan.mode == ChooserMode::SaveFile)
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  else
    gtk_file_chooser_set_select_multiple(chooser, plan.multiple);
  // Left at GTK's default unless the plan states it.
  if (plan.create_folders) gtk_file_chooser_set_create_folders(chooser, *plan.create_folders);
  add_filters(chooser, plan.filters);
  if (auto folder = first_existing_folder(plan.start_folders))
    gtk_file_chooser_set_current_folder(chooser, folder->c_str());
  if (plan.file_name) gtk_file_chooser_set_current_name(chooser, plan.file_name->c_str());

  // Freed in on_chooser_response once the dialog answers.
  auto* pending = new PendingChooser{adopt_ref(native), std::move(done)};
  g_signal_connect(native, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// ---- Message and question boxes (main thread) ----

enum class BoxButtons { Ok, OkCancel, YesNo };

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info:
      return GTK_MESSAGE_INFO;
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
  }
  return GTK_MESSAGE_INFO;
}

// GTK's own label for a standard button, in GTK's translation.
std::string gtk_label(const char* label) { return g_dgettext("gtk30", label); }

// Adds the buttons, affirmative last as GTK orders them; answers the response that Return
// presses: the negative one where there is one, so that a stray key press declines.
int add_buttons(GtkDialog* dialog, BoxButtons buttons, const MessageOptions& options) {
  // A caller label replaces the standard one, and cancel_label also names the No button.
  auto add = [&](const std::optional<std::string>& label, const char* standard, int response) {
    gtk_dialog_add_button(dialog, label ? label->c_str() : gtk_label(standard).c_str(), response);
  };
  switch (buttons) {
    case BoxButtons::Ok:
      add(options.ok_label, "_OK", GTK_RESPONSE_OK);
      return GTK_RESPONSE_OK;
    case BoxButtons::OkCancel:
      add(options.cancel_label, "_Cancel", GTK_RESPONSE_CANCEL);
      add(options.ok_label, "_OK", GTK_RESPONSE_OK);
      return GTK_RESPONSE_CANCEL;
    case BoxButtons::YesNo:
      add(options.cancel_label, "_No", GTK_RESPONSE_NO);
      add(options.ok_label, "_Yes", GTK_RESPONSE_YES);
      return GTK_RESPONSE_NO;
  }
  return GTK_RESPONSE_NONE;
}

void make_texts_selectable(GtkMessageDialog* dialog) {
  gtk_container_foreach(
      GTK_CONTAINER(gtk_message_dialog_get_message_area(dialog)),
      [](GtkWidget* child, gpointer) {
        // Selectable labels let the user copy the heading and the message.
        if (GTK_IS_LABEL(child)) gtk_label_set_selectable(GTK_LABEL(child), TRUE);
      },
      nullptr);
}

void on_box_response(GtkDialog* dialog, gint response, gpointer data) {
  // Moves the callback out before the widget is destroyed, because destroying it disconnects the
  // handler and deletes the stored function; the empty function left behind makes any repeated
  // response do nothing.
  auto done = std::exchange(*static_cast<std::function<void(int)>*>(data), nullptr);
  gtk_widget_destroy(GTK_WIDGET(dialog));  // also frees `data`
  if (done) done(response);
}

// A modal box without parent: heading as window title and bold primary text, the message as
// selectable secondary text. `done` gets the response when the box closes.
void show_message_box(const MessageOptions& options, BoxButtons buttons, const std::string& heading,
                      std::function<void(int)> done) {
  // The "%s" format keeps a heading that contains '%' from being read as a format.
  GtkWidget* widget = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, message_type(options.kind),
                                             GTK_BUTTONS_NONE, "%s", heading.c_str());
  GtkDialog* dialog = GTK_DIALOG(widget);
  gtk_window_set_title(GTK_WINDOW(widget), heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s",
                                           options.message.c_str());
  make_texts_selectable(GTK_MESSAGE_DIALOG(widget));
  const int focused = add_buttons(dialog, buttons, options);
  // Selectable labels would take the focus otherwise, and Return would then do nothing.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(dialog, focused));

  // The destroy notify deletes the heap-held callback when the handler is disconnected, which
  // happens when the widget is destroyed.
  g_signal_connect_data(
      widget, "response", G_CALLBACK(on_box_response),
      new std::function<void(int)>(std::move(done)),
      [](gpointer data, GClosure*) { delete static_cast<std::function<void(int)>*>(data); },
      GConnectFlags(0));
  gtk_window_present(GTK_WINDOW(widget));
}

// ---- The facility ----

class DialogFacility final : public Facility {
 public:
  explicit DialogFacility(std::shared_ptr<PathScope> path_scope)
      : path_scope_(std::move(path_scope)) {}

  std::string name() const override { return "dialog"; }
  // Adds the page script that routes alert() and confirm() through this facility's boxes.
  std::vector<std::string> page_scripts() const override { return {dialog_functions_script()}; }
  void setup(Host& host) override { host_ = &host; }

  CommandHandler command(std::string_view command_name) override {
    if (command_name == "open") return guarded(&DialogFacility::open);
    if (command_name == "save") return guarded(&DialogFacility::save);
    if (command_name == "message") return guarded(&DialogFacility::message);
    if (command_name == "confirm") return guarded(&DialogFacility::confirm);
    if (command_name == "ask") return guarded(&DialogFacility::ask);
    return nullptr;
  }

 private:
  using Command = Answer (DialogFacility::*)(const Invocation&);

  // Only FileCommandError turns into an error answer; any other exception leaves the handler.
  CommandHandler guarded(Command run) {
    return [this, run](const Invocation& invocation) {
      try {
        return (this->*run)(invocation);
      } catch (const FileCommandError& error) {
        return Answer::error(error.what());
      }
    };
  }

  Answer open(const Invocation& invocation) {
    // The options are captured by value in the plan function, since it runs later on the main
    // thread.
    const FileDialogOptions options = parse_file_dialog_options(invocation.args());
    const ChosenPaths chosen =
        choose([this, options] { return plan_open_chooser(options, start_folder_fallbacks()); });
    if (!chosen) return Answer::ok(nullptr);
    for (const auto& path : *chosen) {
      // A chosen folder is granted with the requested recursion, while each chosen file is granted
      // by itself.
      if (options.directory)
        path_scope_->allow_folder(path, options.recursive);
      else
        path_scope_->allow_file(path);
    }
    // chosen_paths never gives an empty list, so front() always exists here; without multiple,
    // only the first path is returned.
    return Answer::ok(options.multiple ? nlohmann::json(*chosen) : nlohmann::json(chosen->front()));
  }

  Answer save(const Invocation& invocation) {
    const FileDialogOptions options = parse_file_dialog_options(invocation.args());
    const ChosenPaths chosen =
        choose([this, options] { return plan_save_chooser(options, start_folder_fallbacks()); });
    if (!chosen) return Answer::ok(nullptr);
    // A save chooser yields one path, and that path is granted even though the file may not exist
    // yet.
    path_scope_->allow_file(chosen->front());
    return Answer::ok(chosen->front());
  }

  // "Ok" when the button was pressed, "Cancel" when the box was closed otherwise.
  Answer message(const Invocation& invocation) {
    // Closing the box any other way, such as with Escape, gives a response other than OK and so
    // answers "Cancel".
    const int response = show_box(parse_message_options(invocation.args()), BoxButtons::Ok);
    return Answer::ok(response == GTK_RESPONSE_OK ? "Ok" : "Cancel");
  }

  Answer confirm(const Invocation& invocation) {
    const int response = show_box(parse_message_options(invocation.args()), BoxButtons::OkCancel);
    return Answer::ok(response == GTK_RESPONSE_OK);
  }

  Answer ask(const Invocation& invocation) {
    const int response = show_box(parse_message_options(invocation.args()), BoxButtons::YesNo);
    return Answer::ok(response == GTK_RESPONSE_YES);
  }

  // Worker thread: shows the chooser that `plan` (run on the main thread) describes and waits
  // until it closes. A picked folder becomes the start of the next chooser.
  ChosenPaths choose(std::function<ChooserPlan()> plan) {
    // The value passed to done becomes the return value on this worker thread.
    return host_->await_on_main<ChosenPaths>(
        [this, plan = std::move(plan)](std::function<void(ChosenPaths)> done) {
          // The plan is built on the main thread because start_folder_fallbacks reads
          // last_picked_folder_, which only the main thread touches.
          const ChooserPlan chooser = plan();
          const bool folders = chooser.mode == ChooserMode::SelectFolder;
          show_chooser(chooser, [this, folders, done = std::move(done)](ChosenPaths chosen) {
            // Only a successful folder pick updates the start folder, and with several folders the
            // last one is kept.
            if (folders && chosen) last_picked_folder_ = chosen->back();
            done(std::move(chosen));
          });
        });
  }

  // Worker thread: shows a box and waits for its response.
  int show_box(MessageOptions options, BoxButtons buttons) {
    return host_->await_on_main<int>(
        [this, options = std::move(options), buttons](std::function<void(int)> done) {
          // Without a title, the product's display name heads the box and names its window.
          const std::string heading = options.title.value_or(host_->context().product.display_name);
          show_message_box(options, buttons, heading, std::move(done));
        });
  }

  // Main thread only.
  StartFolderFallbacks start_folder_fallbacks() const {
    // GLib can report no special folder, for example when none is configured; a null becomes
    // nothing rather than a string.
    auto text = [](const char* path) {
      return path ? std::optional<std::string>(path) : std::nullopt;
    };
    return {.last_picked = last_picked_folder_,
            .pictures = text(g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)),
            .home = text(g_get_home_dir())};
  }

  std::shared_ptr<PathScope> path_scope_;
  Host* host_ = nullptr;
  std::optional<std::string> last_picked_folder_;  // main thread only
};

}  // namespace

std::unique_ptr<Facility> make_dialog_facility(std::shared_ptr<PathScope> path_scope) {
  return std::make_unique<DialogFacility>(std::move(path_scope));
}

}  // namespace vaskel
