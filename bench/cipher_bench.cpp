// Throughput of the text cipher and the session cipher on 64 KB buffers (the size of a large
// cycle). The text cipher copies its input once per call; the session cipher works in place.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/session_cipher.h"
#include "foundation/text_cipher.h"

namespace kx::foundation {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kKeyText = "benchmark key text";

void TextCipherEncipher64K(benchmark::State& state) {
  const TextCipher cipher(kKeyText);
  const std::string plain(kBufferSize, 'x');
  for (auto _ : state) {
    std::string enciphered = cipher.Encipher(plain);
    benchmark::DoNotOptimize(enciphered.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(TextCipherEncipher64K);

void SessionCipherEncipher64K(benchmark::State& state) {
  SessionCipher cipher(kKeyText);
  std::vector<std::uint8_t> buffer(kBufferSize, 0x78);
  for (auto _ : state) {
    cipher.Encipher(buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}
BENCHMARK(SessionCipherEncipher64K);

}  // namespace
}  // namespace kx::foundation
