/*
 * Turns on WebDriver automation for a web context. enable_automation allocates the name, version
 * and view provider once; on each automation-started signal the new session is labelled with them
 * and its create-web-view requests are answered by that provider.
 */
#include "host/automation.h"

#include <cstdio>
#include <string>

#include <glib.h>

namespace vaskel {
namespace {

struct AutomationSetup {
  std::string name;
  std::string version;
  std::function<WebKitWebView*()> main_view;
};

WebKitWebView* handle_create_web_view(WebKitAutomationSession*, AutomationSetup* setup) {
  // nullptr when no window is open.
  return setup->main_view();
}

void handle_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                               AutomationSetup* setup) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, setup->name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Missing or non-numeric parts stay 0: "2.5" gives 2.5.0, "beta" gives 0.0.0.
  sscanf(setup->version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(handle_create_web_view), setup);
}

}  // namespace

bool launched_for_automation() { return g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr; }

void enable_automation(WebKitWebContext* context, const char* application_name,
                       const char* version, std::function<WebKitWebView*()> main_view) {
  // Lives as long as the context, which lives for the whole run.
  auto* setup = new AutomationSetup{application_name, version, std::move(main_view)};
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The destroy notify frees the setup when the handler is disconnected or the context is
  // finalized.
  g_signal_connect_data(context, "automation-started", G_CALLBACK(handle_automation_started),
                        setup, [](gpointer data, GClosure*) {
                          delete static_cast<AutomationSetup*>(data);
                        }, GConnectFlags(0));
}

}  // namespace vaskel
