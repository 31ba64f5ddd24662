// Vaskel Creator Studio: registers the shell's facilities, builds the application context on
// its own thread, and runs the window host until the last window has closed.
#include <cstdio>
#include <memory>

#include "app/app_context.h"
#include "app/context_thread.h"
#include "facilities/dialog.h"
#include "facilities/fs.h"
#include "facilities/opener.h"
#include "facilities/os.h"
#include "facilities/window_state.h"
#include "files/path_scope.h"
#include "host/application.h"

int main() {
  using namespace vaskel;

  ApplicationBuilder builder;
  auto path_scope = std::make_shared<PathScope>();
  builder.facility(make_opener_facility())
      .facility(make_dialog_facility(path_scope))
      .facility(make_fs_facility(path_scope))
      .facility(make_os_facility())
      .facility(make_window_state_facility());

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
