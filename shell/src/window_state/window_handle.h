// What the window-state logic needs of a window and of the attached monitors. Every size and
// position is in physical (device) pixels; positions are screen coordinates.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vaskel {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

// A query or operation on a window that could not be carried out (the window is gone, for
// example). The text is what a command reports.
struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Queries and operations throw WindowError when they fail.
class WindowHandle {
 public:
  virtual ~WindowHandle() = default;

  virtual PhysicalSize inner_size() const = 0;
  virtual PhysicalPosition outer_position() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_fullscreen() const = 0;

  virtual void set_decorations(bool decorated) = 0;
  virtual void move(PhysicalPosition outer_position) = 0;
  virtual void resize(PhysicalSize inner_size) = 0;
  virtual void maximize() = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual void show_and_focus() = 0;
};

// A monitor's area on the screen.
struct MonitorArea {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

class MonitorSource {
 public:
  virtual ~MonitorSource() = default;
  // The monitors attached now. Throws WindowError when they cannot be listed.
  virtual std::vector<MonitorArea> monitors() const = 0;
};

}  // namespace vaskel
