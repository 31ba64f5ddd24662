// A facility: a named bundle of bridge commands, page-side scripts and start-up hooks that
// the shell registers with the host.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/invocation.h"

namespace vaskel {

class Host;
class Window;

// Runs on a worker thread of the bridge. Return an Answer or throw CommandError.
using CommandHandler = std::function<Answer(const Invocation&)>;

class Facility {
 public:
  virtual ~Facility() = default;

  // The name used in command identifiers: "plugin:<name>|<command>".
  virtual std::string name() const = 0;

  // Scripts run in the page before its own scripts, on every load, in this order.
  virtual std::vector<std::string> page_scripts() const { return {}; }

  // Called once on the main thread, in registration order, when the application is built.
  virtual void setup(Host& /*host*/) {}

  // The handler of a command of this facility (the part after "|"), or an empty function
  // when the facility has no such command.
  virtual CommandHandler command(std::string_view /*command_name*/) { return nullptr; }

  // Called on the main thread when a window has been created, before its page loads.
  virtual void window_created(Window& /*window*/) {}

  // Called on the main thread after the event loop has ended, before the process exits.
  virtual void exit() {}
};

}  // namespace vaskel
