// Vaskel Creator Studio: registers the shell's facilities, builds the application context on
// its own thread, and runs the window host until the last window has closed.
#include <cstdio>
#include <memory>

#include "app/app_context.h"
#include "app/context_thread.h"
#include "app/facility_registry.h"
#include "host/application.h"

int main() {
  using namespace vaskel;

  ApplicationBuilder builder;
  register_facilities(builder);

  AppContext context = build_on_context_thread(build_app_context);

  std::unique_ptr<Application> app;
  try {
    app = builder.build(std::move(context));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error while running application: %s\n", error.what());
    return 101;
  }
  return app->run();
}
