/*
 * Gives the host's unused facilities an object that answers only a few cheap queries. Only a
 * facility named "app" has commands: its product version, name and identifier, plus the running
 * web engine's version. Any other name, and any other command, gets a null handler. setup must run
 * before a handler does, because the handlers read the host through the stored pointer.
 */
#include "facilities/builtin.h"

#include <webkit2/webkit2.h>

#include "host/host_context.h"
#include "host/host.h"

namespace vaskel {
namespace {

// A version with major 2, minor 0 and patch 5 gives "2.0.5".
std::string version_text(const SemanticVersion& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch);
}

// The version of the web engine this host is built on, as it runs.
std::string engine_version() {
  // These calls report the WebKitGTK library loaded at run time, which can differ from the headers
  // the program was built with.
  return std::to_string(webkit_get_major_version()) + "." +
         std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

class BuiltinFacility final : public Facility {
 public:
  explicit BuiltinFacility(std::string name) : name_(std::move(name)) {}

  std::string name() const override { return name_; }

  // The pointer is not owned; the host must outlive this facility and the handlers it returns.
  void setup(Host& host) override { host_ = &host; }

  CommandHandler command(std::string_view command) override {
    // Every facility name other than "app" gets a null handler for every command.
    if (name_ == "app") return app_command(command);
    return nullptr;
  }

 private:
  // The application context is fixed once the application is built, so workers may read it.
  CommandHandler app_command(std::string_view command) {
    if (command == "version")
      return [this](const Invocation&) {
        return Answer::ok(version_text(host_->context().product.version));
      };
    if (command == "name")
      return [this](const Invocation&) { return Answer::ok(host_->context().config.product_name); };
    if (command == "identifier")
      return [this](const Invocation&) { return Answer::ok(host_->context().config.identifier); };
    if (command == "host_version")
      return [](const Invocation&) { return Answer::ok(engine_version()); };
    return nullptr;
  }

  std::string name_;
  Host* host_ = nullptr;
};

}  // namespace

std::unique_ptr<Facility> make_builtin_facility(std::string name) {
  return std::make_unique<BuiltinFacility>(std::move(name));
}

}  // namespace vaskel
