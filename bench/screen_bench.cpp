// Screen capture and codecs at 1920 x 1080 on a generated corpus: a desktop with text windows, a
// photo area and gradients, and three sequences (typing, scrolling, dragging a window).
//
// Figures: the change scan of a quiet and of a fully changed frame, change detection alone over
// every row, the row codec and the block codec encoding and decoding, and the bytes per update
// of each codec beside zlib level 1 on raw frames and on the XOR with the previous frame, and
// JPEG at quality 80 (libjpeg-turbo).

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "screen/capture/row_scan.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/codec/basic_watcher.h"
#include "screen/codec/basis_shower.h"
#include "screen/codec/block_decoder.h"
#include "screen/codec/block_encoder.h"

namespace kx::screen {
namespace {

constexpr int kW = 1920, kH = 1080;
constexpr std::size_t kUnlimited = 1u << 30;
constexpr int kSequenceFrames = 20;

class StillClock : public platform::MonotonicClock {
 public:
  std::int64_t MonotonicMs() const override { return 0; }
};

void Desktop(SyntheticScreenSource& s) {
  s.Gradient(0, 0, kW, kH, 0x00204060, 0x00406080);
  s.Window(60, 50, 820, 620, 40, 1);
  s.Window(940, 40, 900, 420, 26, 2);
  s.Photo(960, 500, 800, 480, 7);
  s.Gradient(0, kH - 40, kW, 40, 0x00303030, 0x00A0A0A0);
  s.Window(200, 700, 600, 320, 20, 3);
}

// A sequence of frames: the desktop, then `step` applied once per frame.
using Step = std::function<void(SyntheticScreenSource&, int)>;

const std::vector<std::pair<const char*, Step>>& Sequences() {
  static const std::vector<std::pair<const char*, Step>> sequences = {
      {"typing",
       [](SyntheticScreenSource& s, int i) {
         s.Text(70 + i * 7, 650, std::string(1, static_cast<char>('a' + i)).c_str(), 0);
       }},
      {"scrolling",
       [](SyntheticScreenSource& s, int i) {
         s.ScrollUp(62, 72, 816, 596, 14);
         s.FillRect(62, 654, 816, 14, 0x00FFFFFF);
         s.Text(66, 654, i % 2 ? "sed diam nonumy eirmod tempor" : "Lorem ipsum dolor sit amet",
                0x00202020);
       }},
      {"dragging",
       [](SyntheticScreenSource& s, int i) {
         const int x = 200 + i * 12, y = 700 - i * 6;
         s.CopyRect(x - 12, y + 6, 600, 320, x, y);
       }},
  };
  return sequences;
}

std::vector<std::uint32_t> Raw(SyntheticScreenSource& s) { return s.pixels(); }

std::vector<PixelWord> Words(SyntheticScreenSource& s) {
  std::vector<PixelWord> words(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) s.ReadRow(y, std::span(words.data() + y * kW, kW));
  return words;
}

std::vector<PixelWord> NeverFrame() {
  return std::vector<PixelWord>(static_cast<std::size_t>(kW) * kH,
                                0x00FFFFFFu | (PixelWord{kNeverIndex} << 24));
}

// --- Change scan -----------------------------------------------------------------------------

void ScanQuietFrame(benchmark::State& state) {
  StillClock clock;
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  std::vector<PixelWord> previous = NeverFrame();
  tBasisShower shower;
  shower.Start(kW, kH, 32, 32);
  RowScan scan(clock);
  const ScanSettings settings{kUnlimited, kUnlimited, false, false};
  // Bring the watcher fully up to date, exact colours included.
  for (int i = 0; i < 40; ++i) {
    shower.BeginUpdate();
    scan.Run(shower, screen, kW, kH, previous, {}, settings);
  }
  for (auto _ : state) {
    shower.BeginUpdate();
    benchmark::DoNotOptimize(scan.Run(shower, screen, kW, kH, previous, {}, settings));
  }
  state.counters["bytes"] = static_cast<double>(shower.size());
}
BENCHMARK(ScanQuietFrame)->Unit(benchmark::kMillisecond);

// A pass over a frame whose every row changed, encoding all of it (no budget).
void ScanChangedFrame(benchmark::State& state) {
  StillClock clock;
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  tBasisShower shower;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<PixelWord> previous = NeverFrame();
    shower.Start(kW, kH, 32, 32);
    RowScan scan(clock);
    shower.BeginUpdate();
    state.ResumeTiming();
    scan.Run(shower, screen, kW, kH, previous, {}, {kUnlimited, kUnlimited, false, false});
    bytes = shower.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ScanChangedFrame)->Unit(benchmark::kMillisecond);

// Change detection alone: first and last differing word of every row of a changed frame.
void DetectAllRows(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  const std::vector<PixelWord> before = Words(screen);
  Sequences()[2].second(screen, 0);
  Sequences()[1].second(screen, 0);
  const std::vector<PixelWord> after = Words(screen);
  for (auto _ : state) {
    int changed = 0;
    for (int y = 0; y < kH; ++y) {
      const PixelWord* a = after.data() + y * kW;
      const PixelWord* b = before.data() + y * kW;
      if (std::memcmp(a, b, kW * sizeof(PixelWord)) == 0) continue;
      int first = 0, last = kW - 1;
      while (a[first] == b[first]) ++first;
      while (a[last] == b[last]) --last;
      changed += last - first + 1;
    }
    benchmark::DoNotOptimize(changed);
  }
}
BENCHMARK(DetectAllRows)->Unit(benchmark::kMillisecond);

// Reading and converting every row from the source (the capture's share of a full pass).
void ConvertAllRows(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  std::vector<PixelWord> row(kW);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) screen.ReadRow(y, row);
    benchmark::DoNotOptimize(row.data());
  }
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ConvertAllRows)->Unit(benchmark::kMillisecond);

// --- Row codec -------------------------------------------------------------------------------

// One update holding the whole frame: coarse records, and with `fine` fine records as well.
Bytes RowUpdate(const std::vector<PixelWord>& frame, bool fine) {
  tBasisShower shower;
  shower.BeginUpdate();
  shower.Start(kW, kH, 32, 32);
  shower.WriteRowPosition();
  std::vector<PixelWord> previous = NeverFrame();
  for (int y = 0; y < kH; ++y) {
    std::span<const PixelWord> cap(frame.data() + y * kW, kW);
    std::span<PixelWord> prev(previous.data() + y * kW, kW);
    shower.EncodeCoarse(y, cap, prev);
    if (fine) shower.EncodeFine(y, cap, prev);
  }
  shower.WriteCursor(tCursorData{1, 0, 0, 1, 1, {0}}, 0, 0, false);
  return *shower.FinishUpdate(false);
}

void RowEncode(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  const std::vector<PixelWord> frame = Words(screen);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = RowUpdate(frame, state.range(0) != 0).size();
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RowEncode)->ArgName("fine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RowDecode(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  const Bytes update = RowUpdate(Words(screen), state.range(0) != 0);
  for (auto _ : state) {
    tBasicWatcher watcher;
    if (watcher.ProcessUpdate(update) != UpdateError::kNone) state.SkipWithError("decode failed");
  }
  state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RowDecode)->ArgName("fine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- Block codec -----------------------------------------------------------------------------

void BlockEncodeFull(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  const std::vector<std::uint32_t> raw = Raw(screen);
  std::size_t bytes = 0;
  // A fresh encoder per frame, built and freed outside the timing: its pictures are some 17 MB,
  // and returning them to the system is not part of encoding.
  std::unique_ptr<BlockEncoder> encoder;
  for (auto _ : state) {
    state.PauseTiming();
    encoder.reset();
    encoder = std::make_unique<BlockEncoder>(static_cast<int>(state.range(0)), kW, kH);
    state.ResumeTiming();
    bytes = encoder->Encode(raw, kUnlimited).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BlockEncodeFull)->ArgName("level")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BlockDecodeFull(benchmark::State& state) {
  SyntheticScreenSource screen(kW, kH);
  Desktop(screen);
  const int level = static_cast<int>(state.range(0));
  BlockEncoder encoder(level, kW, kH);
  const Bytes stream = encoder.Encode(Raw(screen), kUnlimited);
  std::unique_ptr<BlockDecoder> decoder;  // built and freed outside the timing, as above
  for (auto _ : state) {
    state.PauseTiming();
    decoder.reset();
    decoder = std::make_unique<BlockDecoder>(level, kW, kH);
    state.ResumeTiming();
    if (decoder->Decode(stream) != BlockError::kNone) state.SkipWithError("decode failed");
  }
}
BENCHMARK(BlockDecodeFull)->ArgName("level")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// --- Bytes per update over the sequences ------------------------------------------------------

std::size_t Deflate1(const void* data, std::size_t size) {
  uLongf out_size = compressBound(static_cast<uLong>(size));
  std::vector<Bytef> out(out_size);
  compress2(out.data(), &out_size, static_cast<const Bytef*>(data), static_cast<uLong>(size), 1);
  return out_size;
}

std::size_t Jpeg80(const std::vector<std::uint32_t>& raw) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&c, &out, &out_size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 4;
  c.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 80, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(raw.data()) +
                                              static_cast<std::size_t>(c.next_scanline) * kW);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  free(out);
  return out_size;
}

// Bytes per update of one method over a sequence: the first (full) frame is excluded, every
// later frame is one update carrying everything that changed.
enum Method { kRowCoarse, kRowCoarseDeflate, kBlock, kZlibRaw, kZlibXor, kJpeg80 };

void BytesPerUpdate(benchmark::State& state) {
  const auto& [name, step] = Sequences()[static_cast<std::size_t>(state.range(0))];
  const auto method = static_cast<Method>(state.range(1));
  state.SetLabel(name);
  std::size_t total = 0;
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    SyntheticScreenSource screen(kW, kH);
    Desktop(screen);
    StillClock clock;
    tBasisShower shower;
    shower.Start(kW, kH, 32, 32);
    RowScan scan(clock);
    std::vector<PixelWord> previous = NeverFrame();
    BlockEncoder block(1, kW, kH);
    std::vector<std::uint32_t> last = Raw(screen);
    total = 0;
    for (int i = 0; i <= kSequenceFrames; ++i) {
      if (i > 0) step(screen, i);
      std::size_t bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      switch (method) {
        case kRowCoarse:
        case kRowCoarseDeflate: {
          // Passes until the frame is complete: what the watcher needs for this frame.
          shower.BeginUpdate();
          while (scan.Run(shower, screen, kW, kH, previous, {},
                          {kUnlimited, kUnlimited, true, false}) != ScanStop::kComplete) {
          }
          shower.WriteCursor(tCursorData{1, 0, 0, 1, 1, {0}}, 0, 0, false);
          const Bytes update = *shower.FinishUpdate(false);
          bytes = method == kRowCoarse ? update.size() : Deflate1(update.data(), update.size());
          break;
        }
        case kBlock:
          bytes = block.Encode(screen.pixels(), kUnlimited).size();
          break;
        case kZlibRaw:
          bytes = Deflate1(screen.pixels().data(), screen.pixels().size() * 4);
          break;
        case kZlibXor: {
          std::vector<std::uint32_t> x(last.size());
          for (std::size_t k = 0; k < x.size(); ++k) x[k] = last[k] ^ screen.pixels()[k];
          bytes = Deflate1(x.data(), x.size() * 4);
          break;
        }
        case kJpeg80:
          bytes = Jpeg80(screen.pixels());
          break;
      }
      if (i > 0) {
        total += bytes;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
      last = screen.pixels();
    }
  }
  state.counters["bytes/update"] = static_cast<double>(total) / kSequenceFrames;
  state.counters["ms/update"] = seconds * 1000 / kSequenceFrames;
}
BENCHMARK(BytesPerUpdate)
    ->ArgNames({"seq", "method"})
    ->ArgsProduct({{0, 1, 2}, {kRowCoarse, kRowCoarseDeflate, kBlock, kZlibRaw, kZlibXor, kJpeg80}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx::screen

BENCHMARK_MAIN();
