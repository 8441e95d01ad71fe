// The shower's cost of the whiteboard at 1920 x 1080: one pen segment drawn and the overlay
// rendered for the capture (what one timer tick costs while someone draws), and the blending of
// the overlay into a whole captured frame (what every capture cycle costs while a whiteboard
// shows).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "collab/whiteboard/published_overlay.h"
#include "collab/whiteboard/whiteboard_direct.h"
#include "collab/whiteboard/whiteboard_screen_source.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"
#include "screen/capture/synthetic_screen_source.h"

namespace {

using namespace kx::collab::whiteboard;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class NullHost final : public WhiteboardEngineHost {
 public:
  void MarkChanged() override {}
};

void BM_PenSegmentAndOverlay(benchmark::State& state) {
  kx::testing::FakeClock clock;
  kx::platform::Reactor reactor(clock);
  WhiteboardSharedState shared;
  TwbUserDataManager users;
  NullHost host;
  TWhiteboardDirect engine(reactor, shared, users, host, kWidth, kHeight);
  engine.AddUser(0xFF3333);
  engine.AddUser(0x0000FF);
  engine.SelectTool(kRemoteUser, WhiteboardTool::kPenThick);
  engine.SetWidth(kRemoteUser, 9);
  engine.MouseDown(kRemoteUser, 100, 100);
  Rgb32Image overlay;
  int x = 100;
  for (auto _ : state) {
    x = x >= kWidth - 120 ? 100 : x + 20;
    engine.MouseMove(kRemoteUser, x, 100 + x % 400);
    engine.RenderOverlay(overlay);
    benchmark::DoNotOptimize(overlay.pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PenSegmentAndOverlay)->Unit(benchmark::kMicrosecond);

void BM_BlendOverlayIntoFrame(benchmark::State& state) {
  PublishedOverlay published;
  auto overlay = std::make_shared<Rgb32Image>(kWidth, kHeight, 0);
  for (int x = 100; x < 1800; ++x) {
    for (int y = 500; y < 509; ++y) overlay->At(x, y) = 0xFF0000FF;
  }
  published.Publish(overlay);
  WhiteboardScreenSource source(
      std::make_unique<kx::screen::SyntheticScreenSource>(kWidth, kHeight, 0x336699), published);
  std::vector<kx::screen::PixelWord> row(kWidth);
  source.Geometry();
  for (auto _ : state) {
    source.BeginCycle();
    for (int y = 0; y < kHeight; ++y) source.ReadRow(y, row);
    source.Cursor();
    benchmark::DoNotOptimize(row.data());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_BlendOverlayIntoFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
