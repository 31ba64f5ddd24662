// WebDriver automation: only when the program is started by WebKitWebDriver, which sets
// WEBKIT_INSPECTOR_SERVER in its environment. A normal run never enables it.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace vaskel {

bool launched_for_automation();

// Allows automation on `context` and answers the driver's request for a browsing context
// with the web view that `main_view` gives.
void enable_automation(WebKitWebContext* context, const char* application_name,
                       const char* version, std::function<WebKitWebView*()> main_view);

}  // namespace vaskel
