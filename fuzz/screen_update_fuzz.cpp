// Arbitrary bytes as screen updates: the decoder must refuse or apply them without a fault.
#include <cstddef>
#include <cstdint>

#include "screen/codec/basic_watcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the fine literal form; the rest is sent twice so that repeats can
  // reach records of an earlier update.
  if (size == 0) return 0;
  kx::screen::tBasicWatcher watcher(nullptr, (data[0] & 1) ? kx::screen::FineLiteralForm::k15Bit
                                                           : kx::screen::FineLiteralForm::kBase27);
  const std::span<const std::uint8_t> update(data + 1, size - 1);
  watcher.ProcessUpdate(update);
  watcher.ProcessUpdate(update);
  return 0;
}
