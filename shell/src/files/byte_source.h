// Bytes that arrive piece by piece, such as a request body that is written to a file as it is
// read, so that a large body is never held in memory whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vaskel {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Copies the next bytes into the start of `into` (at most its size) and answers how many;
  // 0 only at the end. Throws an exception with a readable text when the bytes cannot be had.
  virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// The bytes of a source from where it stands to its end.
inline std::vector<std::uint8_t> read_to_end(ByteSource& source) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + kChunk);
    const std::size_t got = source.read({bytes.data() + used, kChunk});
    bytes.resize(used + got);
    if (got == 0) return bytes;
  }
}

// A source over bytes in memory, which the caller keeps alive.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

  std::size_t read(std::span<std::uint8_t> into) override {
    const std::size_t count = std::min(into.size(), rest_.size());
    if (count > 0) std::memcpy(into.data(), rest_.data(), count);
    rest_ = rest_.subspan(count);
    return count;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace vaskel
