// What the host offers to facilities: its windows, the application context and a way for
// worker threads to run work on the main thread.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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

class Host {
 public:
  virtual ~Host() = default;

  virtual const HostContext& context() const = 0;

  // Main thread only. The window with this label, or nullptr.
  virtual Window* find_window(std::string_view label) = 0;
  virtual std::vector<Window*> windows() = 0;

  // Queues work for the main thread and returns at once. Safe from any thread.
  virtual void post_to_main(std::function<void()> work) = 0;

  // From a worker thread: runs `work` on the main thread and waits for its result.
  template <typename T>
  T call_on_main(std::function<T()> work) {
    auto done = std::make_shared<std::promise<T>>();
    auto result = done->get_future();
    post_to_main([done, work = std::move(work)] {
      try {
        if constexpr (std::is_void_v<T>) {
          work();
          done->set_value();
        } else {
          done->set_value(work());
        }
      } catch (...) {
        done->set_exception(std::current_exception());
      }
    });
    return result.get();
  }

  // From a worker thread: starts `start` on the main thread, hands it a callback that
  // completes the call, and waits until that callback has been called (a dialog's response).
  template <typename T>
  T await_on_main(std::function<void(std::function<void(T)>)> start) {
    auto done = std::make_shared<std::promise<T>>();
    auto result = done->get_future();
    post_to_main([done, start = std::move(start)] {
      try {
        start([done](T value) { done->set_value(std::move(value)); });
      } catch (...) {
        done->set_exception(std::current_exception());
      }
    });
    return result.get();
  }
};

}  // namespace vaskel
