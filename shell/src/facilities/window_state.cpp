/*
 * Connects the window-state logic to GTK. setup loads the saved states from a file in the user's
 * config folder into a shared WindowStateCache. window_created restores each new window from that
 * cache and starts a WindowFollower, and exit writes the cache back. GtkWindowHandle and
 * DisplayMonitors adapt a GtkWindow and its display's monitors to the cache's interfaces,
 * converting between logical and physical pixels. The follower reports settled geometry changes
 * and close requests to the cache, while the save_window_state and restore_state commands run
 * their work on the main thread with flags taken from the arguments.
 */
#include "facilities/window_state.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "host/host_context.h"
#include "host/host.h"
#include "host/scale_factor.h"
#include "window_state/config_folder.h"
#include "window_state/configure_tracker.h"
#include "window_state/flags_argument.h"
#include "window_state/state_file.h"
#include "window_state/window_state_cache.h"

namespace vaskel {
namespace {

// GTK works in logical pixels; the saved states are in physical ones.
std::uint32_t physical_length(int logical, int scale) {
  // The value is widened to 64 bits before multiplying so that the product cannot overflow, and
  // negative results clamp to 0; for example, 2000 at scale 2 gives 4000, and -5 gives 0.
  const std::int64_t physical = static_cast<std::int64_t>(logical) * scale;
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(physical, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t physical_coordinate(int logical, int scale) {
  // The same widening is done here, with the product clamped into the int32 range; for example,
  // -300 at scale 2 gives -600.
  const std::int64_t physical = static_cast<std::int64_t>(logical) * scale;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(physical, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

int logical_value(std::int64_t physical, int scale) {
  // lround rounds halves away from zero; for example, physical 1001 at scale 2 is 500.5, which
  // becomes 501.
  return static_cast<int>(std::lround(static_cast<double>(physical) / scale));
}

// X11 cannot size a window beyond 32767 pixels a side, and GTK refuses sizes below 1; a
// saved size outside that range is brought inside it instead of failing the restore.
int logical_length(std::uint32_t physical, int scale) {
  // For example, 0 at scale 1 becomes 1, and 70000 at scale 2 gives 35000, which is clamped to
  // 32767.
  return std::clamp(logical_value(physical, scale), 1, 32767);
}

// A GtkWindow seen through the window-state logic. Lives only for one restore, event or
// save, on the main thread.
class GtkWindowHandle : public WindowHandle {
 public:
  explicit GtkWindowHandle(GtkWindow* window) : window_(window) {}

  PhysicalSize inner_size() const override {
    int width = 0, height = 0;
    gtk_window_get_size(live(), &width, &height);
    const int scale = scale_factor_of(widget());
    return {physical_length(width, scale), physical_length(height, scale)};
  }
  // The position is taken as gtk_window_get_position reports it and scaled like the size.
  PhysicalPosition outer_position() const override {
    int x = 0, y = 0;
    gtk_window_get_position(live(), &x, &y);
    const int scale = scale_factor_of(widget());
    return {physical_coordinate(x, scale), physical_coordinate(y, scale)};
  }
  bool is_maximized() const override { return gtk_window_is_maximized(live()); }
  bool is_minimized() const override { return has_state(GDK_WINDOW_STATE_ICONIFIED); }
  bool is_visible() const override { return gtk_widget_get_visible(GTK_WIDGET(live())); }
  bool is_decorated() const override { return gtk_window_get_decorated(live()); }
  bool is_fullscreen() const override { return has_state(GDK_WINDOW_STATE_FULLSCREEN); }

  void set_decorations(bool decorated) override { gtk_window_set_decorated(live(), decorated); }
  void move(PhysicalPosition position) override {
    const int scale = scale_factor_of(widget());
    gtk_window_move(live(), logical_value(position.x, scale), logical_value(position.y, scale));
  }
  void resize(PhysicalSize size) override {
    const int scale = scale_factor_of(widget());
    gtk_window_resize(live(), logical_length(size.width, scale),
                      logical_length(size.height, scale));
  }
  void maximize() override { gtk_window_maximize(live()); }
  void set_fullscreen(bool fullscreen) override {
    if (fullscreen)
      gtk_window_fullscreen(live());
    else
      gtk_window_unfullscreen(live());
  }
  void show_and_focus() override { gtk_window_present(live()); }

 private:
  // Every read and every change passes through this check, so a destroyed or dying window raises
  // WindowError before any GTK call is made on it.
  GtkWindow* live() const {
    if (window_ == nullptr || !GTK_IS_WINDOW(window_) ||
        gtk_widget_in_destruction(GTK_WIDGET(window_)))
      throw WindowError("the window has been destroyed");
    return window_;
  }
  GtkWidget* widget() const { return GTK_WIDGET(live()); }

  // An unrealised window has no window-system state yet: it is neither minimised nor full
  // screen.
  bool has_state(GdkWindowState state) const {
    GdkWindow* surface = gtk_widget_get_window(widget());
    return surface != nullptr && (gdk_window_get_state(surface) & state) != 0;
  }

  GtkWindow* window_;
};

// Monitor rectangles are scaled by each monitor's own factor, with a minimum of 1; for example, a
// 1920×1080 monitor at x 1920 with scale 2 becomes x 3840, 3840×2160.
class DisplayMonitors : public MonitorSource {
 public:
  explicit DisplayMonitors(GtkWindow* window) : window_(window) {}

  std::vector<MonitorArea> monitors() const override {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    // Without a display the monitors cannot be listed, and the WindowError goes back to the cache
    // call that asked for them.
    if (display == nullptr) throw WindowError("the window has no display");
    std::vector<MonitorArea> areas;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      // A missing monitor at an index is skipped rather than failing the whole list.
      if (monitor == nullptr) continue;
      GdkRectangle geometry;
      gdk_monitor_get_geometry(monitor, &geometry);
      const std::int64_t scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
      areas.push_back({geometry.x * scale, geometry.y * scale, geometry.width * scale,
                       geometry.height * scale});
    }
    return areas;
  }

 private:
  GtkWindow* window_;
};

// Follows one window: its configure notifications become moves and resizes, its close
// request a reading. Owned by the GtkWindow (object data).
class WindowFollower {
 public:
  // Ownership passes to the GtkWindow through object data, so the follower is deleted when the
  // window is finalised; the three signal handlers receive the raw pointer as user data.
  static void start(GtkWindow* window, std::string label, std::shared_ptr<WindowStateCache> cache,
                    StateFlags flags) {
    auto* follower = new WindowFollower(window, std::move(label), std::move(cache), flags);
    g_object_set_data_full(G_OBJECT(window), "vaskel-window-state-follower", follower,
                           [](gpointer data) { delete static_cast<WindowFollower*>(data); });
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), follower);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), follower);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), follower);
  }

  // Removing the pending idle source here keeps it from running with a deleted follower.
  ~WindowFollower() { cancel_pending(); }

 private:
  WindowFollower(GtkWindow* window, std::string label, std::shared_ptr<WindowStateCache> cache,
                 StateFlags flags)
      : window_(window), label_(std::move(label)), cache_(std::move(cache)), flags_(flags) {}

  // Window managers send bursts of configure notifications with passing states in between
  // (a frame position of -1,-1 while maximising, a stale origin right after mapping); the
  // geometry is read once the burst has been handled.
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, WindowFollower* self) {
    // Only one idle source is pending at a time: later notifications in the same burst are
    // absorbed, and the geometry is read once when the main loop goes idle.
    if (self->pending_ == 0)
      self->pending_ = g_idle_add(
          [](gpointer data) -> gboolean {
            auto* follower = static_cast<WindowFollower*>(data);
            // The id is cleared before following, so a configure that arrives during the follow
            // schedules a fresh read.
            follower->pending_ = 0;
            follower->follow_settled_geometry();
            return G_SOURCE_REMOVE;
          },
          self);
    // Returning FALSE lets other configure-event handlers run as well.
    return FALSE;
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, WindowFollower* self) {
    // Notifications that came before the close request still count: on a busy main loop the
    // close can arrive before their idle handler has run, and the window is gone after it.
    if (self->pending_ != 0) {
      // The pending read runs now, synchronously, so the cache sees the latest geometry before the
      // close is recorded.
      self->cancel_pending();
      self->follow_settled_geometry();
    }
    GtkWindowHandle window(self->window_);
    self->cache_->close_requested(self->label_, window, self->flags_);
    return FALSE;  // the close goes on
  }

  // After destroy the window cannot be read, so any pending read is dropped.
  static void on_destroy(GtkWidget*, WindowFollower* self) { self->cancel_pending(); }

  void follow_settled_geometry() {
    GtkWindowHandle window(window_);
    GeometryChanges changes;
    try {
      // The tracker works out from the new size and position which of placed, resized and moved
      // happened; a destroyed window makes live() throw, and the notification is dropped.
      changes = tracker_.observe(window.inner_size(), window.outer_position());
    } catch (const WindowError&) {
      return;
    }
    // The changes are reported in a fixed order: placed, then resized, then moved.
    if (changes.placed) cache_->window_placed(label_, window, flags_);
    if (changes.resized) cache_->window_resized(label_, window, *changes.resized, flags_);
    if (changes.moved) cache_->window_moved(label_, window, *changes.moved, flags_);
  }

  void cancel_pending() {
    if (pending_ != 0) g_source_remove(pending_);
    pending_ = 0;
  }

  GtkWindow* window_;
  std::string label_;
  std::shared_ptr<WindowStateCache> cache_;
  StateFlags flags_;
  ConfigureTracker tracker_;
  guint pending_ = 0;
};

// Runs `work` on the main thread and turns any failure into the command's error text.
void run_on_main(Host& host, std::function<void()> work) {
  try {
    // A CommandError keeps its own text, and any other std::exception becomes a CommandError with
    // its what() text, so callers see a single error type.
    host.call_on_main<void>(std::move(work));
  } catch (const CommandError&) {
    throw;
  } catch (const std::exception& error) {
    throw CommandError(error.what());
  }
}

StateFlags flags_of(const Invocation& invocation, StateFlags registered) {
  try {
    // InvalidStateFlags is rethrown as a CommandError with the same message.
    return flags_argument(invocation.args(), registered);
  } catch (const InvalidStateFlags& error) {
    throw CommandError(error.what());
  }
}

class WindowStateFacility : public Facility {
 public:
  std::string name() const override { return "window-state"; }

  // Without a config folder, the empty cache from the member initialiser is kept, so windows are
  // still restored from it and followed, but nothing has been loaded.
  void setup(Host& host) override {
    host_ = &host;
    identifier_ = host.context().config.identifier;
    if (auto folder = app_config_folder(identifier_))
      cache_ = std::make_shared<WindowStateCache>(load_state_file(*folder / file_name_));
  }

  void window_created(Window& window) override {
    GtkWindow* gtk_window = window.gtk_window();
    GtkWindowHandle handle(gtk_window);
    // The restore runs before the follower is attached, so the follower's signals are connected
    // only after it.
    cache_->restore_new_window(window.label(), handle, DisplayMonitors(gtk_window), flags_);
    WindowFollower::start(gtk_window, window.label(), cache_, flags_);
  }

  void exit() override {
    try {
      save(flags_);
    } catch (const std::exception&) {
      // Nothing is reported at exit; the next run starts from the previous file, if any.
    }
  }

  CommandHandler command(std::string_view command_name) override {
    // Answers the state file's name, which is kStateFileName.
    if (command_name == "filename")
      return [this](const Invocation&) { return Answer::ok(file_name_); };
    if (command_name == "save_window_state")
      return [this](const Invocation& invocation) {
        // Flags are parsed on the calling thread before any main-thread work, so a bad argument
        // fails without touching any window.
        const StateFlags flags = flags_of(invocation, flags_);
        run_on_main(*host_, [this, flags] { save(flags); });
        return Answer::ok();
      };
    if (command_name == "restore_state")
      return [this](const Invocation& invocation) {
        const StateFlags flags = flags_of(invocation, flags_);
        const auto label = required_arg<std::string>(invocation.args(), "label");
        // label is captured by reference, which holds because call_on_main returns only after the
        // work has run.
        run_on_main(*host_, [this, &label, flags] { restore(label, flags); });
        return Answer::ok();
      };
    return nullptr;
  }

 private:
  // Main thread.
  void save(StateFlags flags) {
    const auto folder = app_config_folder(identifier_);
    if (!folder) throw CommandError("could not find the user's configuration folder");
    // The cache asks for a handle for each label; a label with no open GtkWindow gets nullptr
    // instead of a handle.
    cache_->save(
        *folder, file_name_,
        [this](const std::string& label) -> std::unique_ptr<WindowHandle> {
          Window* window = host_->find_window(label);
          if (window == nullptr || window->gtk_window() == nullptr) return nullptr;
          return std::make_unique<GtkWindowHandle>(window->gtk_window());
        },
        flags);
  }

  // Main thread. Restores without following the window again.
  void restore(const std::string& label, StateFlags flags) {
    Window* window = host_->find_window(label);
    // An unknown label fails the command with an error that names the label.
    if (window == nullptr || window->gtk_window() == nullptr)
      throw CommandError("Couldn't find window with label: " + label);
    GtkWindowHandle handle(window->gtk_window());
    cache_->restore(label, handle, DisplayMonitors(window->gtk_window()), flags);
  }

  Host* host_ = nullptr;
  std::string identifier_;
  std::string file_name_ = kStateFileName;
  // Every flag is on by default, and each command can pass its own flags argument, which
  // flags_argument reads together with these.
  StateFlags flags_ = StateFlags::all();
  // This empty cache is used until setup finds a config folder and replaces it with the cache
  // loaded from the state file.
  std::shared_ptr<WindowStateCache> cache_ = std::make_shared<WindowStateCache>();
};

}  // namespace

std::unique_ptr<Facility> make_window_state_facility() {
  return std::make_unique<WindowStateFacility>();
}

}  // namespace vaskel
