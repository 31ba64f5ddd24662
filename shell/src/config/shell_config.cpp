/*
 * Builds the program's fixed configuration, which has one frameless, resizable main window created
 * at start-up. The first call builds it and every call returns that same object.
 */
#include "config/shell_config.h"

namespace vaskel {
namespace {

WindowSpec main_window_spec() {
  WindowSpec w;
  w.label = "main";
  w.create = true;
  w.url = "index.html";
  w.title = "Vaskel Creator Studio";
  w.width = 900;
  w.height = 600;
  w.min_width = 720;
  w.min_height = 480;
  w.resizable = true;
  w.decorations = false;
  w.visible = true;
  w.focus = true;
  w.drag_drop_enabled = false;  // drops reach the page as DOM drag-and-drop events
  w.zoom_hotkeys_enabled = false;
  w.devtools = false;
  return w;
}

ShellConfig build_config() {
  ShellConfig c;
  c.product_name = "Vaskel Creator Studio";
  c.version = "1.1.2";
  c.identifier = "com.tarnick.vaskelstudio";
  c.windows = {main_window_spec()};
  return c;
}

}  // namespace

const ShellConfig& shell_config() {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe.
  static const ShellConfig config = build_config();
  return config;
}

}  // namespace vaskel
