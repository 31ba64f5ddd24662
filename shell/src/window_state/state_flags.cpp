/*
 * from_bits rejects any bit outside kAllBits: 64 throws, while 63 is accepted.
 */
#include "window_state/state_flags.h"

#include <string>

namespace vaskel {

StateFlags StateFlags::from_bits(std::uint32_t bits) {
  if ((bits & ~kAllBits) != 0)
    throw InvalidStateFlags("Invalid state flags bits: " + std::to_string(bits));
  return StateFlags(bits);
}

}  // namespace vaskel
