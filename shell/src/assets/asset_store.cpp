/*
 * Finds an asset by linear search on its key and decompresses its Brotli bytes on every call.
 * Nothing is cached, so each get decodes again.
 */
#include "assets/asset_store.h"

#include <algorithm>
#include <memory>

#include <brotli/decode.h>

namespace vaskel {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// Decompresses one whole Brotli stream. Truncated input, corrupt input and bytes left over after
// the end of the stream all count as failure.
std::optional<std::vector<std::uint8_t>> brotli_decompress(const std::uint8_t* data, std::size_t size) {
  // If the decoder cannot be created, get returns nothing.
  Decoder decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    std::size_t produced = out.size();
    // Output grows 64 KiB per round and the unused tail is trimmed after each call. A 100 KiB
    // asset fills one round, asks for more, then writes 36 KiB and trims 28 KiB.
    out.resize(produced + kChunk);
    std::size_t available_out = kChunk;
    std::uint8_t* next_out = out.data() + produced;
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.resize(produced + kChunk - available_out);
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      continue;
    }
    // SUCCESS with input left over means trailing bytes, and NEEDS_MORE_INPUT means truncation;
    // both return nothing.
    if (result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0) {
      return out;
    }
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetStore::get(std::string_view key) const {
  // With duplicate keys, the first entry wins.
  auto entry = std::ranges::find(entries_, key, &AssetEntry::key);
  if (entry == entries_.end()) {
    return std::nullopt;
  }
  return brotli_decompress(entry->compressed, entry->compressed_size);
}

}  // namespace vaskel
