// Scripts the shell installs into its own page at document start, before any page script.
// Their sources are the files of src/page_scripts, embedded at build time.
#pragma once

#include <string>

#include "bridge/os_facts.h"

namespace vaskel {

// Defines window.__VASKEL_INTERNALS__ (non-writable, non-configurable): invoke(command,
// payload, options) posts to ipc://localhost/<command> with a private copy of fetch and the
// per-run key, and metadata holds the window and web-view labels.
std::string internal_bridge_script(const std::string& window_label,
                                   const std::string& webview_label,
                                   const std::string& invoke_key);

// Hands primary clicks on external links (target "_blank", or Ctrl/Shift held) to
// plugin:opener|open_url instead of navigating the page.
std::string link_opening_script();

// Defines the read-only global OsFacts.
std::string os_facts_script(const OsFacts& facts);

// Turns presses on elements marked data-drag-region into window moves (single press) and
// maximise toggles (double press).
std::string drag_support_script();

// Replaces alert() (answers at once, never fails) and confirm() (resolves to the user's
// answer) with the dialog facility's message boxes.
std::string dialog_functions_script();

}  // namespace vaskel
