// The window-and-web-view host: takes facilities in order, builds the application from a
// HostContext, creates the configured windows once the loop is ready and runs the loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host_context.h"
#include "host/facility.h"
#include "host/host.h"

namespace vaskel {

class Application;

class ApplicationBuilder {
 public:
  ApplicationBuilder& facility(std::unique_ptr<Facility> facility);
  // Initialises the facilities in registration order.
  // Throws std::runtime_error with a description when the application cannot be built.
  std::unique_ptr<Application> build(HostContext context);

 private:
  std::vector<std::unique_ptr<Facility>> facilities_;
};

class Application final : public Host {
 public:
  ~Application() override;

  // Runs the GUI loop on the calling thread until the last window has closed; returns the
  // exit status. Ends the process with 101 when a window cannot be created. Before it
  // returns, every command handler has ended: those still running were told to stop.
  int run();

  const HostContext& context() const override;
  Window* find_window(std::string_view label) override;
  std::vector<Window*> windows() override;
  void post_to_main(std::function<void()> work) override;
  std::stop_token closing() const override;

 private:
  friend class ApplicationBuilder;
  struct State;
  explicit Application(std::unique_ptr<State> state);
  void initialise_facilities();
  void create_configured_windows();
  void create_window(const WindowSpec& window_settings);
  void window_destroyed(Window* window);

  std::unique_ptr<State> state_;
};

}  // namespace vaskel
