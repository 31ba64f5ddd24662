// What the host offers to facilities: its windows, the application context and a way for
// worker threads to run work on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stop_token>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/invocation.h"

namespace vaskel {

struct HostContext;

// A window of the application with its one web view. Main thread only.
class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual const std::string& webview_label() const = 0;
  virtual GtkWindow* gtk_window() const = 0;
  virtual WebKitWebView* web_view() const = 0;
};

// The callback that completes a call handed to the main thread: it takes the result.
template <typename T>
struct MainThreadDone {
  using type = std::function<void(T)>;
};
template <>
struct MainThreadDone<void> {
  using type = std::function<void()>;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual const HostContext& context() const = 0;

  // Main thread only. The window with this label, or nullptr.
  virtual Window* find_window(std::string_view label) = 0;
  virtual std::vector<Window*> windows() = 0;

  // Queues work for the main thread and returns at once; it never runs inline, not even when
  // called on the main thread. Safe from any thread.
  virtual void post_to_main(std::function<void()> work) = 0;

  // Requested once the event loop has ended: from then on the main thread runs no more
  // work, and command handlers still running on workers should end soon, since the
  // application waits for them before it tears down.
  virtual std::stop_token closing() const = 0;

  // From a worker thread: runs `work` on the main thread and waits for its result. Throws
  // CommandError("the application is closing") when the application closes first.
  template <typename T>
  T call_on_main(std::function<T()> work) {
    return await_on_main<T>([work = std::move(work)](typename MainThreadDone<T>::type done) {
      if constexpr (std::is_void_v<T>) {
        work();
        done();
      } else {
        done(work());
      }
    });
  }

  // From a worker thread: starts `start` on the main thread, hands it a callback that
  // completes the call, and waits until that callback has been called (a dialog's response),
  // or until the application closes (CommandError("the application is closing")).
  template <typename T>
  T await_on_main(std::function<void(typename MainThreadDone<T>::type)> start) {
    auto call = std::make_shared<MainThreadCall<T>>();
    auto result = call->promise.get_future();
    post_to_main([call, start = std::move(start)] {
      // Work whose caller has given up (the application closed) does not start.
      if (call->settled) return;
      try {
        if constexpr (std::is_void_v<T>)
          start([call] { call->settle([&] { call->promise.set_value(); }); });
        else
          start([call](T value) { call->settle([&] { call->promise.set_value(std::move(value)); }); });
      } catch (...) {
        call->settle([&] { call->promise.set_exception(std::current_exception()); });
      }
    });
    const std::stop_callback on_closing(closing(), [call] {
      call->settle([&] {
        call->promise.set_exception(
            std::make_exception_ptr(CommandError("the application is closing")));
      });
    });
    return result.get();
  }

 private:
  // A call handed to the main thread: settled once, by its result or by the closing.
  template <typename T>
  struct MainThreadCall {
    std::promise<T> promise;
    std::atomic<bool> settled = false;

    template <typename Settle>
    void settle(Settle&& set) {
      if (!settled.exchange(true)) set();
    }
  };
};

}  // namespace vaskel
