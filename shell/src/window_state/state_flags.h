// Which aspects of a window are saved and restored.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace vaskel {

enum class StateFlag : std::uint32_t {
  size = 1,
  position = 2,
  maximized = 4,
  visible = 8,
  decorations = 16,
  fullscreen = 32,
};

struct InvalidStateFlags : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

class StateFlags {
 public:
  static constexpr std::uint32_t kAllBits = 63;

  // Every aspect: the set the program registers and uses by default.
  static constexpr StateFlags all() { return StateFlags(kAllBits); }

  // Throws InvalidStateFlags ("Invalid state flags bits: <value>") for a bit outside the six.
  static StateFlags from_bits(std::uint32_t bits);

  constexpr bool has(StateFlag flag) const {
    return (bits_ & static_cast<std::uint32_t>(flag)) != 0;
  }
  constexpr bool has_any(StateFlag a, StateFlag b) const { return has(a) || has(b); }
  constexpr std::uint32_t bits() const { return bits_; }

  bool operator==(const StateFlags&) const = default;

 private:
  constexpr explicit StateFlags(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_;
};

}  // namespace vaskel
