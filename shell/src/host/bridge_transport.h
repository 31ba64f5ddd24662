// The native side of the command bridge: the page POSTs each request to
// ipc://localhost/<command>; the permission check runs on the main thread, the command on a
// worker, and the answer goes back on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "bridge/access_table.h"
#include "host/facility.h"
#include "host/request_body.h"

namespace vaskel {

class Host;
class WorkerPool;

struct BridgeSetup {
  Host* host;
  const AccessTable* access;
  WorkerPool* workers;
  std::function<Facility*(std::string_view name)> find_facility;
  // Main thread: the window showing `view`, or nullptr when it is none of ours.
  std::function<Window*(WebKitWebView* view)> window_of;
  std::string invoke_key;
  BodyLimits body_limits;
};

class BridgeTransport {
 public:
  explicit BridgeTransport(BridgeSetup setup) : setup_(std::move(setup)) {}

  // Registers the "ipc" scheme on `context`. The transport must outlive the context.
  void register_scheme(WebKitWebContext* context);

 private:
  static void handle_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  Caller identify_caller(WebKitURISchemeRequest* request, Window* window) const;
  void run_on_worker(WebKitURISchemeRequest* request, Invocation invocation,
                     CommandHandler handler, std::size_t body_limit,
                     std::optional<std::uint64_t> declared_length);

  BridgeSetup setup_;
};

}  // namespace vaskel
