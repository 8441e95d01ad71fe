// The worker end to end: updates produced on the capture thread and decoded by tBasicWatcher must
// leave the watcher with exactly what the worker believes it has, through typing, scrolling and
// a dragged window, with and without compression and exact colours.

#include "screen/capture/show_worker.h"

#include <gtest/gtest.h>

#include <deque>
#include <latch>
#include <mutex>

#include "screen/capture/block_update_chunks.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/codec/basic_watcher.h"
#include "platform/testing/fake_clock.h"

namespace kx::screen {
namespace {

using namespace std::chrono_literals;

// Stands in for the reactor: posted calls wait here until the test runs them.
struct PostQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> calls;
  tShowWorker::Poster Poster() {
    return [this](std::function<void()> f) {
      std::lock_guard lock(mutex);
      calls.push_back(std::move(f));
    };
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
};

class WorkerRoundTrip : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kW = 320, kH = 200;

  WorkerRoundTrip() : screen_(kW, kH, 0x003A6EA5) {
    screen_.Window(10, 10, 200, 150, 9, 1);
    screen_.Photo(220, 100, 90, 90, 5);
    screen_.Gradient(0, 180, kW, 20, 0x00102030, 0x00F0E0D0);
  }

  // One exchange: waits for the update being built, notes what the worker then believes the
  // watcher will have, sends the update to the watcher and compares.
  void Exchange(tShowWorker& worker, tBasicWatcher& watcher, const char* step) {
    ASSERT_TRUE(worker.WaitIdle(10s));
    const std::vector<PixelWord> expected = worker.previous_frame();
    const int width = worker.width(), height = worker.height();
    const Bytes update = Copy(worker.NextChunk({}));
    ASSERT_EQ(watcher.ProcessUpdate(update), UpdateError::kNone) << step;
    bytes_ += update.size();
    ASSERT_EQ(watcher.screen_width(), width) << step;
    ASSERT_EQ(watcher.screen_height(), height) << step;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const PixelWord known = expected[static_cast<std::size_t>(y) * width + x];
        if (IndexOf(known) == kNeverIndex) continue;  // not sent yet
        // Cube colours arrive exactly; exact colours as the fine residual rebuilds them.
        const PixelWord want = known == Tables().cube_word[IndexOf(known)]
                                   ? known
                                   : ApplyFineDigits(IndexOf(known), FineDigits(known));
        ASSERT_EQ(watcher.picture().at(x, y), want) << step << " at " << x << "," << y;
      }
    }
    // The test draws next; the cycle just started must not be reading the screen then.
    ASSERT_TRUE(worker.WaitIdle(10s));
  }

  static Bytes Copy(std::span<const std::uint8_t> bytes) {
    return Bytes(bytes.begin(), bytes.end());
  }

  kx::testing::FakeClock clock_;
  SyntheticScreenSource screen_;
  PostQueue posts_;
  std::size_t bytes_ = 0;
};

TEST_P(WorkerRoundTrip, WatcherPictureEqualsQuantisedFrameAfterEveryUpdate) {
  const bool compress = GetParam();
  tShowWorker worker(screen_, clock_, {}, posts_.Poster(), [] {});
  worker.SetPeer({600, 1, false});
  worker.SetPacing({8000, compress});
  tBasicWatcher watcher;

  // Typing, scrolling and dragging, with quiet stretches between that let exact colours in.
  for (int i = 0; i < 12; ++i) Exchange(worker, watcher, "initial");
  const char* const word = "Kavalonix";
  for (int i = 0; word[i] != 0; ++i) {
    screen_.Text(16 + i * 7, 150, std::string(1, word[i]).c_str(), 0x00000000);
    Exchange(worker, watcher, "typing");
  }
  for (int i = 0; i < 6; ++i) {
    screen_.ScrollUp(12, 32, 196, 126, 14);
    Exchange(worker, watcher, "scrolling");
  }
  for (int i = 0; i < 8; ++i) {
    screen_.CopyRect(220 - i * 8, 100, 90, 90, 212 - i * 8, 96);
    Exchange(worker, watcher, "dragging");
  }
  for (int i = 0; i < 30; ++i) Exchange(worker, watcher, "quiet");
  // Once quiet, the watcher has the exact screen (fine mode reached every row).
  std::vector<PixelWord> row(kW);
  for (int y = 0; y < kH; ++y) {
    screen_.ReadRow(y, row);
    for (int x = 0; x < kW; ++x) ASSERT_EQ(worker.previous_frame()[y * kW + x], row[x]);
  }
  EXPECT_GT(posts_.size(), 40u);  // every cycle announced itself through the owner's queue
  EXPECT_EQ(worker.activity_level(), 4);
  screen_.Photo(0, 0, kW, kH, 77);
  Exchange(worker, watcher, "busy");
  Exchange(worker, watcher, "busy");
  EXPECT_EQ(worker.activity_level(), 1);
}

INSTANTIATE_TEST_SUITE_P(Compression, WorkerRoundTrip, ::testing::Bool());

TEST_F(WorkerRoundTrip, EveryUpdateFitsTheRoomGiven) {
  screen_.Photo(0, 0, kW, kH, 11);  // nothing repeats, nothing is small
  tShowWorker worker(screen_, clock_, {}, posts_.Poster());
  worker.SetPeer({600, 1, false});
  worker.SetPacing({45000, false}, 9000);
  tBasicWatcher watcher;
  ASSERT_TRUE(worker.WaitIdle(10s));
  ASSERT_EQ(watcher.ProcessUpdate(worker.NextChunk({})), UpdateError::kNone);  // made before
  // The room, not the far larger budget, stops a pass (the first one with exact colours).
  bool stopped_by_room = false;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(worker.WaitIdle(10s));
    stopped_by_room = stopped_by_room || worker.last_stop() == ScanStop::kFull;
    const Bytes update = Copy(worker.NextChunk({}));
    EXPECT_LE(update.size(), 9000u);
    ASSERT_EQ(watcher.ProcessUpdate(update), UpdateError::kNone);
  }
  EXPECT_TRUE(stopped_by_room);
}

TEST_F(WorkerRoundTrip, ResizeAndOptionReinitialiseBothEnds) {
  tShowWorker worker(screen_, clock_, {}, posts_.Poster());
  worker.SetPeer({600, 1, false});
  worker.SetPacing({45000, true});
  tBasicWatcher watcher;
  for (int i = 0; i < 3; ++i) Exchange(worker, watcher, "before");
  ASSERT_TRUE(worker.WaitIdle(10s));
  screen_.Resize(5000, 30);  // wider than rows can address: clamped
  screen_.FillRect(0, 0, 5000, 30, 0x00808080);
  for (int i = 0; i < 3; ++i) Exchange(worker, watcher, "resized");
  EXPECT_EQ(worker.width(), kMaxScreenSide);
  EXPECT_EQ(watcher.screen_width(), kMaxScreenSide);
  ASSERT_TRUE(worker.SetOption(-1));
  Exchange(worker, watcher, "option");
  EXPECT_EQ(watcher.screen_height(), 30);
}

// Holds the capture thread inside a cycle until the test lets it go.
class GatedSource : public SyntheticScreenSource {
 public:
  using SyntheticScreenSource::SyntheticScreenSource;
  bool BeginCycle() override {
    if (gate) gate->wait();
    return SyntheticScreenSource::BeginCycle();
  }
  std::latch* gate = nullptr;
};

TEST(tShowWorker, RequestWhileTheThreadEncodesGetsNothing) {
  kx::testing::FakeClock clock;
  GatedSource screen(64, 32);
  std::latch gate(1);
  screen.gate = &gate;
  tShowWorker worker(screen, clock, {}, nullptr);
  EXPECT_TRUE(worker.NextChunk({}).empty());
  EXPECT_FALSE(worker.idle());
  gate.count_down();
  ASSERT_TRUE(worker.WaitIdle(10s));
  EXPECT_FALSE(worker.NextChunk({}).empty());
}

// The replay runs every cycle, also with no events: it must see a withdrawn grant and local
// pointer moves while the watcher sends nothing.
TEST(tShowWorker, WatcherInputReachesTheCaptureThreadOnceAndEveryCycleReplays) {
  kx::testing::FakeClock clock;
  SyntheticScreenSource screen(64, 32);
  std::mutex mutex;
  std::vector<std::uint32_t> replayed;
  int batches = 0;
  tShowWorker worker(screen, clock, {}, nullptr, {}, [&](std::span<const std::uint32_t> events) {
    std::lock_guard lock(mutex);
    replayed.insert(replayed.end(), events.begin(), events.end());
    ++batches;
  });
  ASSERT_TRUE(worker.WaitIdle(10s));
  const std::vector<std::uint32_t> events = {0x04030201, 0x0A000013};
  worker.NextChunk(events);
  ASSERT_TRUE(worker.WaitIdle(10s));
  worker.NextChunk({});
  ASSERT_TRUE(worker.WaitIdle(10s));
  std::lock_guard lock(mutex);
  EXPECT_EQ(replayed, events);
  EXPECT_EQ(batches, 3);  // the first cycle, the one with the events and the empty one
}

TEST(tShowWorker, StillImageCapturesWithoutTouchingTheFinishedUpdate) {
  kx::testing::FakeClock clock;
  SyntheticScreenSource screen(64, 32, 0x00FF0000);
  tShowWorker worker(screen, clock, {}, nullptr);
  ASSERT_TRUE(worker.WaitIdle(10s));
  screen.FillRect(0, 0, 64, 32, 0x000000FF);
  ASSERT_TRUE(worker.StillImage());
  EXPECT_EQ(worker.full_frame()[0], MakePixel(0, 0, 255));
  // The update finished before the still image is still the one handed out: red, not blue.
  tBasicWatcher watcher;
  ASSERT_EQ(watcher.ProcessUpdate(worker.NextChunk({})), UpdateError::kNone);
  EXPECT_EQ(watcher.picture().at(0, 0), Tables().cube_word[CubeIndex(255, 0, 0)]);
}

TEST(tShowWorker, BlockCodecUpdatesComeInChunksTheWatcherReassembles) {
  kx::testing::FakeClock clock;
  SyntheticScreenSource screen(400, 300);
  screen.Photo(0, 0, 400, 300, 3);
  ShowSettings settings;
  settings.method = CompressionMethod::kKN1;
  tShowWorker worker(screen, clock, settings, nullptr);
  worker.SetPeer({600, 2, true});
  worker.SetPacing({45000, true});
  tBasicWatcher watcher;
  watcher.set_block_level(1);
  ASSERT_TRUE(worker.WaitIdle(10s));
  worker.NextChunk({});  // the first cycle ran before SetPeer: row codec
  ASSERT_TRUE(worker.WaitIdle(10s));
  int chunks = 0;
  for (std::span<const std::uint8_t> chunk = worker.NextChunk({}); !chunk.empty();
       chunk = worker.NextChunk({})) {
    EXPECT_LE(chunk.size(), kMaxBlockChunk);
    ASSERT_EQ(watcher.ProcessUpdate(chunk), UpdateError::kNone) << "chunk " << chunks;
    ++chunks;
    ASSERT_TRUE(worker.WaitIdle(10s));
    if (chunks > 1 && worker.idle() && watcher.block_mode() && chunks > 200) break;
  }
  EXPECT_GT(chunks, 1);
  EXPECT_TRUE(watcher.block_mode());
}

TEST(SplitBlockUpdate, MessagesCarryTheSameBlockData) {
  Bytes update = {kCommand, kBlockCodecStart, 1, 0, 1, 0, 1, 0, 1, 0};
  const std::size_t item = update.size();
  Bytes data(70000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  update.push_back(kCommand);
  update.push_back(kBlockData);
  PutU32(update, static_cast<std::uint32_t>(data.size()));
  update.insert(update.end(), data.begin(), data.end());
  const Bytes tail = {kCommand, kBlockDataComplete, kCommand, kEndOfUpdate};
  update.insert(update.end(), tail.begin(), tail.end());

  const std::vector<Bytes> messages = SplitBlockUpdate(update, item);
  ASSERT_EQ(messages.size(), 3u);
  Bytes collected;
  for (const Bytes& m : messages) {
    EXPECT_LE(m.size(), kMaxBlockChunk);
    std::size_t pos = &m == &messages.front() ? item : 0;
    ASSERT_EQ(m[pos], kCommand);
    ASSERT_EQ(m[pos + 1], kBlockData);
    const std::size_t n = m[pos + 2] | m[pos + 3] << 8 | m[pos + 4] << 16;
    collected.insert(collected.end(), m.begin() + pos + 6, m.begin() + pos + 6 + n);
  }
  EXPECT_EQ(collected, data);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), messages.back().end() - 4));
  EXPECT_EQ(SplitBlockUpdate(Bytes(100, 1), 0).size(), 1u);
}

}  // namespace
}  // namespace kx::screen
