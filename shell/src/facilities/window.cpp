/*
 * Serves the "window" facility. A constant table pairs each command name with a target rule and a
 * function that acts on one Window, and get_all_windows lists every window's label. Each table
 * handler first works out the label from the invocation. It then runs the window lookup and the
 * function on the main thread through the Host saved by setup, and fails when no window has that
 * label. window_created attaches a ButtonPress record to each web view and updates it on presses,
 * because start_dragging needs the held press's button, root position and time. Sizes and
 * positions are multiplied by the window's integer scale factor.
 */
#include "facilities/window.h"

#include <cmath>
#include <string>

#include "host/host.h"
#include "host/scale_factor.h"

namespace vaskel {
namespace {

using nlohmann::json;

// The last button press on a web view, kept on the web view itself: an interactive move must
// be started with the button, position and time of the press that is still held.
constexpr const char* kLastPressKey = "vaskel-last-button-press";

// A zero button means no press has been recorded yet; button_held refuses it because it only
// accepts buttons 1 to 5.
struct ButtonPress {
  guint button = 0;
  double x_root = 0;
  double y_root = 0;
  guint32 time = 0;
};

gboolean remember_press(GtkWidget* web_view, GdkEventButton* event, gpointer) {
  auto* press = static_cast<ButtonPress*>(g_object_get_data(G_OBJECT(web_view), kLastPressKey));
  // Only single presses are stored, so the second and third presses of a double or triple click
  // leave the earlier record in place.
  if (press && event->type == GDK_BUTTON_PRESS)
    *press = {event->button, event->x_root, event->y_root, event->time};
  return FALSE;  // the page still gets the press
}

// Asks the window system whether `button` is down now; a move started after the button was
// released would leave the window following the pointer.
bool button_held(GtkWindow* window, guint button) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  // An unrealised window has no surface, and buttons outside 1 to 5 have no mask bit, so both
  // cases count as not held.
  if (!surface || button < 1 || button > 5) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &mask);
  // Shifting GDK_BUTTON1_MASK by button - 1 selects that button's bit; for example, button 3 tests
  // GDK_BUTTON3_MASK.
  return (mask & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

json start_dragging(Window& window) {
  const auto* press =
      static_cast<const ButtonPress*>(g_object_get_data(G_OBJECT(window.web_view()), kLastPressKey));
  // This fails when no press was recorded on this web view or when the recorded button has been
  // released since.
  if (!press || !button_held(window.gtk_window(), press->button))
    throw CommandError("no mouse button is held down on the window");
  // The root coordinates are rounded to the nearest whole pixel before the move begins.
  gtk_window_begin_move_drag(window.gtk_window(), static_cast<gint>(press->button),
                             static_cast<gint>(std::lround(press->x_root)),
                             static_cast<gint>(std::lround(press->y_root)), press->time);
  return nullptr;
}

json toggle_maximize(Window& window) {
  GtkWindow* gtk = window.gtk_window();
  // A fixed-size window is left as it is, and the command still answers null without an error.
  if (!gtk_window_get_resizable(gtk)) return nullptr;
  if (gtk_window_is_maximized(gtk))
    gtk_window_unmaximize(gtk);
  else
    gtk_window_maximize(gtk);
  return nullptr;
}

json close_window(Window& window) {
  // Like the window manager's close button: delete-event listeners see the request first.
  gtk_window_close(window.gtk_window());
  return nullptr;
}

json minimize_window(Window& window) {
  gtk_window_iconify(window.gtk_window());
  return nullptr;
}

GdkWindowState surface_state(Window& window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  // An unrealised window reports no state flags, so is_minimized, is_fullscreen and
  // is_always_on_top all answer false for it.
  return surface ? gdk_window_get_state(surface) : GdkWindowState{};
}

int scale_of(Window& window) { return scale_factor_of(GTK_WIDGET(window.gtk_window())); }

// Sizes and positions are answered in physical pixels.
json physical_size(Window& window, int width, int height) {
  // For example, an 800×600 logical window at scale 2 answers 1600×1200.
  const int scale = scale_of(window);
  return {{"width", width * scale}, {"height", height * scale}};
}

json physical_position(Window& window, int x, int y) {
  const int scale = scale_of(window);
  return {{"x", x * scale}, {"y", y * scale}};
}

json inner_size(Window& window) {
  int width = 0, height = 0;
  gtk_window_get_size(window.gtk_window(), &width, &height);
  return physical_size(window, width, height);
}

json outer_size(Window& window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  // Without a surface there are no frame extents, so the inner size is answered instead.
  if (!surface) return inner_size(window);
  GdkRectangle frame{};
  // The frame extents include the window manager's decorations around the client area.
  gdk_window_get_frame_extents(surface, &frame);
  return physical_size(window, frame.width, frame.height);
}

json inner_position(Window& window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  int x = 0, y = 0;
  // The surface's origin is the client area's root position; before realisation, GTK's idea of the
  // window position is used.
  if (surface)
    gdk_window_get_origin(surface, &x, &y);
  else
    gtk_window_get_position(window.gtk_window(), &x, &y);
  return physical_position(window, x, y);
}

json outer_position(Window& window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  int x = 0, y = 0;
  if (surface) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);
    x = frame.x;
    y = frame.y;
  } else {
    gtk_window_get_position(window.gtk_window(), &x, &y);
  }
  return physical_position(window, x, y);
}

json title(Window& window) {
  const char* text = gtk_window_get_title(window.gtk_window());
  // A window without a title answers an empty string rather than null.
  return text ? text : "";
}

// Which window a command acts on.
enum class Target {
  NamedWindow,     // the `label` argument, required
  NamedOrSender,   // the `label` argument, or the window that sent the request
  SendingWindow,   // always the window that sent the request
};

// One table row: run is called on the main thread with the window that the target rule resolved.
struct WindowCommand {
  std::string_view name;
  Target target;
  json (*run)(Window&);
};

// command() scans this table in order. close and minimize need an explicit label, while
// start_dragging and internal_toggle_maximize always act on the sender and ignore any label.
constexpr WindowCommand kCommands[] = {
    {"close", Target::NamedWindow, close_window},
    {"minimize", Target::NamedWindow, minimize_window},
    {"start_dragging", Target::SendingWindow, start_dragging},
    {"internal_toggle_maximize", Target::SendingWindow, toggle_maximize},
    {"is_maximized", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_window_is_maximized(w.gtk_window()) != FALSE; }},
    {"is_minimized", Target::NamedOrSender,
     [](Window& w) -> json { return (surface_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; }},
    {"is_fullscreen", Target::NamedOrSender,
     [](Window& w) -> json { return (surface_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }},
    {"is_always_on_top", Target::NamedOrSender,
     [](Window& w) -> json { return (surface_state(w) & GDK_WINDOW_STATE_ABOVE) != 0; }},
    {"is_focused", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_window_is_active(w.gtk_window()) != FALSE; }},
    {"is_decorated", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_window_get_decorated(w.gtk_window()) != FALSE; }},
    {"is_resizable", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_window_get_resizable(w.gtk_window()) != FALSE; }},
    {"is_closable", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_window_get_deletable(w.gtk_window()) != FALSE; }},
    {"is_visible", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_widget_get_visible(GTK_WIDGET(w.gtk_window())) != FALSE; }},
    {"is_enabled", Target::NamedOrSender,
     [](Window& w) -> json { return gtk_widget_is_sensitive(GTK_WIDGET(w.gtk_window())) != FALSE; }},
    {"title", Target::NamedOrSender, title},
    {"scale_factor", Target::NamedOrSender,
     [](Window& w) -> json { return static_cast<double>(scale_of(w)); }},
    {"inner_size", Target::NamedOrSender, inner_size},
    {"outer_size", Target::NamedOrSender, outer_size},
    {"inner_position", Target::NamedOrSender, inner_position},
    {"outer_position", Target::NamedOrSender, outer_position},
};

// NamedOrSender falls back to the sender's label when no label is given, and SendingWindow leaves
// the switch to reach that same label.
std::string target_label(const Invocation& invocation, Target target) {
  switch (target) {
    case Target::NamedWindow:
      return required_arg<std::string>(invocation.args(), "label");
    case Target::NamedOrSender:
      return optional_arg<std::string>(invocation.args(), "label").value_or(invocation.window_label);
    case Target::SendingWindow:
      break;
  }
  return invocation.window_label;
}

class WindowFacility final : public Facility {
 public:
  std::string name() const override { return "window"; }

  // Every handler reaches the host through this pointer, so setup must run before any handler is
  // invoked.
  void setup(Host& host) override { host_ = &host; }

  void window_created(Window& window) override {
    GObject* web_view = G_OBJECT(window.web_view());
    // The web view owns the record: the destroy notify deletes it when the object is finalised or
    // the key is set again.
    g_object_set_data_full(web_view, kLastPressKey, new ButtonPress{},
                           [](gpointer press) { delete static_cast<ButtonPress*>(press); });
    // The data is set before the signal is connected, so remember_press finds a record on every
    // press.
    g_signal_connect(web_view, "button-press-event", G_CALLBACK(remember_press), nullptr);
  }

  CommandHandler command(std::string_view name) override {
    if (name == "get_all_windows") return [this](const Invocation&) { return all_windows(); };
    for (const WindowCommand& command : kCommands)
      if (command.name == name) return on_window(command);
    return nullptr;
  }

 private:
  CommandHandler on_window(const WindowCommand& command) {
    // The handler keeps a reference to a kCommands row, which has static storage duration.
    return [this, &command](const Invocation& invocation) {
      // Arguments are read on the calling thread, and the window lookup and the GTK calls both
      // happen inside call_on_main.
      const std::string label = target_label(invocation, command.target);
      return Answer::ok(host_->call_on_main<json>([&]() -> json {
        Window* window = host_->find_window(label);
        // An unknown label fails the command with "window not found".
        if (!window) throw CommandError("window not found");
        return command.run(*window);
      }));
    };
  }

  Answer all_windows() {
    return Answer::ok(host_->call_on_main<json>([this] {
      json labels = json::array();
      // The labels come back in the order that host_->windows() yields them.
      for (Window* window : host_->windows()) labels.push_back(window->label());
      return labels;
    }));
  }

  Host* host_ = nullptr;
};

}  // namespace

std::unique_ptr<Facility> make_window_facility() { return std::make_unique<WindowFacility>(); }

}  // namespace vaskel
