/*
 * Checks that StateFlags spans exactly six aspects in the low six bits. It also checks that
 * from_bits rejects any higher bit with an InvalidStateFlags error naming the value.
 */
#include "window_state/state_flags.h"

#include <gtest/gtest.h>

namespace vaskel {
namespace {

TEST(StateFlags, AllIsTheSixAspects) {
  EXPECT_EQ(StateFlags::all().bits(), 63u);
  for (StateFlag flag : {StateFlag::size, StateFlag::position, StateFlag::maximized,
                         StateFlag::visible, StateFlag::decorations, StateFlag::fullscreen})
    EXPECT_TRUE(StateFlags::all().has(flag));
  EXPECT_FALSE(StateFlags::from_bits(0).has(StateFlag::size));
  EXPECT_EQ(StateFlags::from_bits(63), StateFlags::all());
}

TEST(StateFlags, BitsOutsideTheSixAreRejectedWithTheirValue) {
  // 64 is the first bit past the six, 65 pairs it with a valid bit, and 4294967295 sets every bit
  // of the input.
  for (std::uint32_t bits : {64u, 65u, 128u, 4294967295u}) {
    try {
      StateFlags::from_bits(bits);
      FAIL() << bits << " was accepted";
    } catch (const InvalidStateFlags& error) {
      EXPECT_EQ(std::string(error.what()), "Invalid state flags bits: " + std::to_string(bits));
    }
  }
}

}  // namespace
}  // namespace vaskel
