/*
 * Builds and runs the host. The builder checks that the display opens and that facility names are
 * unique; initialise_facilities then sets up the worker pool, the page scheme, the ipc bridge and,
 * when launched for it, automation on the default web context, and calls each facility's setup
 * last. run() queues window creation as the loop's first idle task and runs the GTK loop; once the
 * loop ends it signals the stop token, waits for the workers and calls each facility's exit. Open
 * windows live in State::windows and move to closed_windows when GTK destroys them; the loop quits
 * when none remain.
 */
#include "host/application.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "bridge/page_scripts.h"
#include "host/app_window.h"
#include "host/automation.h"
#include "host/bridge_transport.h"
#include "host/gobject_ptr.h"
#include "host/page_scheme.h"
#include "host/worker_pool.h"

namespace vaskel {
namespace {

// Number of threads in the WorkerPool that runs bridge command handlers.
constexpr int kWorkerThreads = 32;
constexpr const char* kPageScriptScope = "page://localhost/*";
// Adds `source` to run at document start, in the top frame only and only on URLs matching
// kPageScriptScope, so a page from another origin never receives the bridge script or its invoke
// key; the manager keeps the script, so the local reference is released.
void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  const char* allow_list[] = {kPageScriptScope, nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// A fresh random UUID for each Application; the std::string copy is made before g_autofree frees
// the buffer.
std::string new_invoke_key() {
  g_autofree char* key = g_uuid_string_random();
  return key;
}

}  // namespace

struct Application::State {
  HostContext context;
  std::vector<std::unique_ptr<Facility>> facilities;  // in registration order
  // Non-owning lookup into `facilities`; std::less<> lets find take a string_view without building
  // a std::string.
  std::map<std::string, Facility*, std::less<>> facility_by_name;
  std::vector<std::unique_ptr<AppWindow>> windows;
  // Destroyed windows are kept here until State goes, since their wrapper may still be inside its
  // destroy handler.
  std::vector<std::unique_ptr<AppWindow>> closed_windows;
  std::string invoke_key = new_invoke_key();
  WebKitWebContext* web_context = nullptr;  // the default context, never freed
  // Stopped once, after the loop ends; every Invocation receives a token of it.
  std::stop_source closing;
  std::unique_ptr<WorkerPool> workers;
  std::unique_ptr<BridgeTransport> bridge;
  bool automation = false;
};

ApplicationBuilder& ApplicationBuilder::facility(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
  return *this;
}

// The display must open before any web context or window exists. Facility names must be unique
// because facility_by_name keeps one entry per name: two facilities both named "fs" throw here.
std::unique_ptr<Application> ApplicationBuilder::build(HostContext context) {
  if (!gtk_init_check(nullptr, nullptr))
    throw std::runtime_error("cannot open the display (is DISPLAY set?)");

  auto state = std::make_unique<Application::State>();
  state->context = std::move(context);
  state->facilities = std::move(facilities_);
  for (auto& facility : state->facilities) {
    auto [_, inserted] = state->facility_by_name.emplace(facility->name(), facility.get());
    if (!inserted) throw std::runtime_error("facility registered twice: " + facility->name());
  }
  // The constructor is private and only ApplicationBuilder is a friend, so make_unique cannot be
  // used.
  std::unique_ptr<Application> app(new Application(std::move(state)));
  app->initialise_facilities();
  return app;
}

Application::Application(std::unique_ptr<State> state) : state_(std::move(state)) {}

Application::~Application() = default;

// Order matters: the workers exist before the bridge that points to them, the ipc scheme is
// registered before any page loads, and facility setup runs last, in registration order, on a
// complete host.
void Application::initialise_facilities() {
  State& s = *state_;
  s.workers = std::make_unique<WorkerPool>(kWorkerThreads);
  s.web_context = webkit_web_context_get_default();
  register_page_scheme(s.web_context, s.context.assets);
  s.bridge = std::make_unique<BridgeTransport>(BridgeSetup{
      .host = this,
      .access = &s.context.access,
      .workers = s.workers.get(),
      .find_facility = [this](std::string_view name) -> Facility* {
        // An unknown name gives nullptr, which the bridge answers as "Command ... not found".
        auto it = state_->facility_by_name.find(name);
        return it == state_->facility_by_name.end() ? nullptr : it->second;
      },
      .window_of = [this](WebKitWebView* view) -> Window* {
        // Only open windows are searched: a view whose window was destroyed gives nullptr, so its
        // requests count as Remote.
        for (auto& window : state_->windows)
          if (window->web_view() == view) return window.get();
        return nullptr;
      },
      .invoke_key = s.invoke_key,
      .body_limits = BodyLimits{},
  });
  s.bridge->register_scheme(s.web_context);

  s.automation = launched_for_automation();
  if (s.automation) {
    enable_automation(s.web_context, s.context.product.package_name.c_str(),
                      s.context.config.version.c_str(), [this]() -> WebKitWebView* {
                        // The driver gets the first window still open, or nullptr once all have
                        // closed.
                        return state_->windows.empty() ? nullptr
                                                       : state_->windows.front()->web_view();
                      });
  }
  for (auto& facility : s.facilities) facility->setup(*this);
}

int Application::run() {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer self) -> gboolean {
        static_cast<Application*>(self)->create_configured_windows();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  // Blocks until gtk_main_quit, called when the last window is destroyed or when no window was
  // created.
  gtk_main();
  // Handlers still running use the facilities, the bridge and this host: they end before any
  // of those goes. Queued requests are dropped; nobody is left to answer.
  state_->closing.request_stop();
  state_->workers->finish();
  for (auto& facility : state_->facilities) facility->exit();
  return 0;
}

// Only specs with `create` set are built. Any failure ends the process at once with 101; _Exit
// runs no destructors or atexit handlers, so stderr is flushed by hand first.
void Application::create_configured_windows() {
  for (const WindowSpec& window_settings : state_->context.config.windows) {
    if (!window_settings.create) continue;
    try {
      create_window(window_settings);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "Failed to setup app: %s\n", error.what());
      std::fflush(stderr);
      std::_Exit(101);
    }
  }
  // With no window, nothing would ever destroy one and quit the loop, so it is quit here.
  if (state_->windows.empty()) gtk_main_quit();
}

void Application::create_window(const WindowSpec& window_settings) {
  State& s = *state_;
  // Each window gets its own script set: the bridge script with its label and the invoke key, then
  // each facility's scripts in registration order, then drag support.
  auto scripts = adopt_ref(webkit_user_content_manager_new());
  add_page_script(scripts.get(), internal_bridge_script(window_settings.label, window_settings.label, s.invoke_key));
  for (auto& facility : s.facilities)
    for (const std::string& script : facility->page_scripts()) add_page_script(scripts.get(), script);
  add_page_script(scripts.get(), drag_support_script());

  auto window = std::make_unique<AppWindow>(
      window_settings, s.context.icon, WebViewSetup{s.web_context, scripts.get(), s.automation});
  AppWindow* raw = window.get();
  // The raw pointer stays valid in this callback because window_destroyed moves the unique_ptr to
  // closed_windows instead of freeing it.
  raw->on_destroyed([this, raw] { window_destroyed(raw); });
  s.windows.push_back(std::move(window));

  // Facilities see the window before it is shown and before its first page loads.
  for (auto& facility : s.facilities) facility->window_created(*raw);
  raw->show_if_hidden();
  raw->load_start_page();
}

void Application::window_destroyed(Window* window) {
  auto& windows = state_->windows;
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->get() != window) continue;
    // GTK has destroyed it; the wrapper is still inside its destroy handler, so keep it
    // until the application ends.
    state_->closed_windows.push_back(std::move(*it));
    // The loop breaks right after erase, so the invalidated iterator is never advanced.
    windows.erase(it);
    break;
  }
  if (windows.empty()) gtk_main_quit();
}

const HostContext& Application::context() const { return state_->context; }

Window* Application::find_window(std::string_view label) {
  for (auto& window : state_->windows)
    if (window->label() == label) return window.get();
  return nullptr;
}

std::vector<Window*> Application::windows() {
  std::vector<Window*> result;
  for (auto& window : state_->windows) result.push_back(window.get());
  return result;
}

void Application::post_to_main(std::function<void()> work) {
  // Always through the queue: once the loop has ended, any thread could take the main
  // context and would run the work itself, off the main thread.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        // Run once; GLib then calls the destroy notify below, which deletes the heap-allocated
        // function, also when the source is removed without running.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Every token comes from the same stop_source, so all invocations see the single request_stop made
// in run().
std::stop_token Application::closing() const { return state_->closing.get_token(); }

}  // namespace vaskel
