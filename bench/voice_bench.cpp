// GSM 6.10 in its WAV form: the CPU time to encode and to decode one second of speech-like
// sound, in both formats voice uses (8000 Hz: 25 blocks a second; 22050 Hz: about 69). The
// counter "core_share" is the share of one core that one second of sound costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "media/voice/gsm_block_decoder.h"
#include "media/voice/gsm_block_encoder.h"

namespace {

using namespace kx::media::voice;

// Two tones whose loudness rises and falls, with a little noise from a fixed sequence.
std::vector<GsmSamples> SpeechLikeBlocks(std::size_t count, double rate) {
  std::vector<GsmSamples> blocks(count);
  std::uint32_t noise = 12345;
  for (std::size_t b = 0; b < count; ++b) {
    for (std::size_t i = 0; i < kGsmBlockSamples; ++i) {
      const double t = static_cast<double>(b * kGsmBlockSamples + i) / rate;
      noise = noise * 1103515245U + 12345U;
      const double v = (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3 * t)) *
                           (std::sin(2 * std::numbers::pi * 220 * t) +
                            0.4 * std::sin(2 * std::numbers::pi * 1700 * t)) +
                       0.05 * (static_cast<double>(noise >> 16) / 32768.0 - 1);
      blocks[b][i] = static_cast<std::int16_t>(9000 * v);
    }
  }
  return blocks;
}

void EncodeDecodeOneSecond(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  const std::size_t blocks_per_second =
      static_cast<std::size_t>(std::ceil(rate / kGsmBlockSamples));
  const std::vector<GsmSamples> sound = SpeechLikeBlocks(blocks_per_second, rate);
  GsmBlockEncoder encoder;
  GsmBlockDecoder decoder;
  for (auto _ : state) {
    for (const GsmSamples& samples : sound) {
      const GsmBlock block = encoder.Encode(samples);
      benchmark::DoNotOptimize(decoder.Decode(block));
    }
  }
  // CPU seconds per iteration, each iteration being one second of sound.
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EncodeDecodeOneSecond)->Arg(8000)->Arg(22050)->Unit(benchmark::kMillisecond);

}  // namespace
