/*
 * Reads the optional `flags` member and range-checks it as a JSON integer before narrowing it. The
 * check for bits outside the six is left to StateFlags::from_bits.
 */
#include "window_state/flags_argument.h"

#include <cstdint>
#include <limits>

namespace vaskel {

StateFlags flags_argument(const nlohmann::json& args, StateFlags registered) {
  auto found = args.find("flags");
  if (found == args.end() || found->is_null()) return registered;
  // Parsed text holds non-negative integers as unsigned, values built in code as signed.
  const bool in_range =
      found->is_number_unsigned()
          ? found->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
          : found->is_number_integer() && found->get<std::int64_t>() >= 0 &&
                found->get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
  // A float, a string, a negative number or 4294967296 fails here. 4294967295 passes this check
  // but is then refused by from_bits for its bits above 63.
  if (!in_range)
    throw InvalidStateFlags("invalid value for key flags: expected an unsigned 32-bit integer");
  return StateFlags::from_bits(found->get<std::uint32_t>());
}

}  // namespace vaskel
