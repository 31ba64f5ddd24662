// A window and a monitor set in memory for the window-state tests. The window records every
// operation in order and can be told to fail a query or an operation.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "window_state/window_handle.h"

namespace vaskel::testing {

class FakeWindow : public WindowHandle {
 public:
  PhysicalSize size{900, 600};
  PhysicalPosition position{40, 50};
  bool maximized = false;
  bool minimized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;

  // Names of queries and operations ("inner_size", "resize", ...) that throw WindowError.
  std::set<std::string> failing;
  // Operations carried out, e.g. "move 10 20", "maximize".
  std::vector<std::string> calls;
  // Runs after each operation, as the window system's notifications would.
  std::function<void(const std::string& operation)> after_operation;

  PhysicalSize inner_size() const override { return query("inner_size", size); }
  PhysicalPosition outer_position() const override { return query("outer_position", position); }
  bool is_maximized() const override { return query("is_maximized", maximized); }
  bool is_minimized() const override { return query("is_minimized", minimized); }
  bool is_visible() const override { return query("is_visible", visible); }
  bool is_decorated() const override { return query("is_decorated", decorated); }
  bool is_fullscreen() const override { return query("is_fullscreen", fullscreen); }

  void set_decorations(bool on) override {
    operate("set_decorations", on ? "set_decorations true" : "set_decorations false",
            [&] { decorated = on; });
  }
  void move(PhysicalPosition to) override {
    operate("move", "move " + std::to_string(to.x) + " " + std::to_string(to.y),
            [&] { position = to; });
  }
  void resize(PhysicalSize to) override {
    operate("resize", "resize " + std::to_string(to.width) + " " + std::to_string(to.height),
            [&] { size = to; });
  }
  void maximize() override {
    operate("maximize", "maximize", [&] { maximized = true; });
  }
  void set_fullscreen(bool on) override {
    operate("set_fullscreen", on ? "set_fullscreen true" : "set_fullscreen false",
            [&] { fullscreen = on; });
  }
  void show_and_focus() override {
    operate("show_and_focus", "show_and_focus", [&] { visible = true; });
  }

 private:
  template <typename T>
  T query(const std::string& name, T value) const {
    if (failing.count(name)) throw WindowError(name + " failed");
    return value;
  }
  void operate(const std::string& name, const std::string& call,
               const std::function<void()>& apply) {
    if (failing.count(name)) throw WindowError(name + " failed");
    apply();
    calls.push_back(call);
    if (after_operation) after_operation(name);
  }
};

class FakeMonitors : public MonitorSource {
 public:
  std::vector<MonitorArea> areas{{0, 0, 1920, 1080}};
  bool fails = false;
  std::vector<MonitorArea> monitors() const override {
    if (fails) throw WindowError("no monitors");
    return areas;
  }
};

}  // namespace vaskel::testing
