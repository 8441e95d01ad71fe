// Encoder to decoder over sequences of synthetic screens: after every update the watcher's picture
// must equal what the encoder believes it has (cube words in coarse mode, the fine rebuild of the
// captured pixels in fine mode).

#include <gtest/gtest.h>

#include <cstdlib>

#include "screen/codec/basic_watcher.h"
#include "screen/codec/basis_shower.h"
#include "synthetic_screen.h"

namespace kx::screen {
namespace {

using testing::Frame;
using testing::MakeFrame;

// Counts each listener callback and records drag codes and the last moved flag for the assertions.
struct RecordingListener : WatcherListener {
  int resets = 0;
  int rows_changed = 0;
  int cursor_changes = 0;
  bool last_moved_locally = false;
  std::vector<std::uint8_t> drag_codes;
  void PictureReset(int, int) override { ++resets; }
  void RowChanged(int, int, int) override { ++rows_changed; }
  void CursorChanged(bool moved) override {
    ++cursor_changes;
    last_moved_locally = moved;
  }
  void DragDropNotification(std::uint8_t code) override { drag_codes.push_back(code); }
};

struct Param {
  const char* name;
  bool fine;
  bool compress;
  FineLiteralForm form;
};

class RowCodecRoundTrip : public ::testing::TestWithParam<Param> {
 protected:
  // A 96 x 40 frame; Start is given 4 x 4 cursors.
  static constexpr int kW = 96, kH = 40;

  // One update over the whole frame; returns the bytes sent.
  Bytes Update(tBasisShower& shower, const Frame& frame, bool start) {
    shower.BeginUpdate();
    // A restart happens on the first frame or whenever the shower demands it, and previous_ is
    // reset to match what a freshly started watcher is taken to hold.
    if (start || shower.reinit_required()) {
      shower.Start(kW, kH, 4, 4);
      previous_.assign(static_cast<std::size_t>(kW) * kH,
                       0x00FFFFFFu | (PixelWord{kNeverIndex} << 24));
    }
    shower.WriteRowPosition();
    for (int y = 0; y < kH; ++y) {
      std::span<const PixelWord> cap(frame.pixels.data() + y * kW, kW);
      std::span<PixelWord> prev(previous_.data() + y * kW, kW);
      // EncodeCoarse updates prev to what it sent, and previous_ is then what the watcher's
      // picture is compared against.
      shower.EncodeCoarse(y, cap, prev);
      if (GetParam().fine) {
        // The fine pass must find the coarse index it refines.
        EXPECT_NE(shower.EncodeFine(y, cap, prev), FineRowResult::kIndexMismatch);
      }
    }
    // The same cursor handle 7 goes with every update, so only the first update carries its shape.
    tCursorData cursor{7, 1, 1, 4, 4, Bytes(16, kTransparentCursorByte)};
    shower.WriteCursor(cursor, 10, 20, false);
    std::optional<Bytes> bytes = shower.FinishUpdate(GetParam().compress);
    EXPECT_TRUE(bytes.has_value());
    // FinishUpdate returns nothing when it abandons an update; value_or keeps the failed
    // expectation from throwing.
    return bytes.value_or(Bytes{});
  }

  std::vector<PixelWord> previous_;
};

TEST_P(RowCodecRoundTrip, WatcherPictureMatchesEncoderAfterEveryUpdate) {
  tBasisShower shower(GetParam().form);
  RecordingListener listener;
  tBasicWatcher watcher(&listener, GetParam().form);
  for (int n = 0; n < 12; ++n) {
    const Frame frame = MakeFrame(kW, kH, n);
    const Bytes update = Update(shower, frame, n == 0);
    // Updates of at least 4 bytes are checked to start with the compressed command.
    if (GetParam().compress && update.size() >= 4) {
      EXPECT_EQ(update[1], kCompressedUpdate);
    }
    ASSERT_EQ(watcher.ProcessUpdate(update), UpdateError::kNone) << "frame " << n;
    ASSERT_EQ(watcher.picture().width, kW);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const PixelWord got = watcher.picture().at(x, y);
        const PixelWord want = previous_[static_cast<std::size_t>(y) * kW + x];
        // Coarse mode must match exactly; fine mode must keep the index and stay within one per
        // channel.
        if (!GetParam().fine) {
          ASSERT_EQ(got, want) << "frame " << n << " at " << x << "," << y;
        } else {
          ASSERT_EQ(IndexOf(got), IndexOf(want));
          ASSERT_LE(std::abs(RedOf(got) - RedOf(want)), 1);
          ASSERT_LE(std::abs(GreenOf(got) - GreenOf(want)), 1);
          ASSERT_LE(std::abs(BlueOf(got) - BlueOf(want)), 1);
        }
      }
    }
  }
  // Only the first frame starts the picture, so exactly one reset is seen, and each of the 12
  // updates reports the cursor.
  EXPECT_EQ(listener.resets, 1);
  // More than kH row changes means later frames changed rows too, not only the first.
  EXPECT_GT(listener.rows_changed, kH);
  EXPECT_EQ(listener.cursor_changes, 12);
  EXPECT_EQ(watcher.cursor_x(), 10);
  ASSERT_NE(watcher.cursors().Find(7), nullptr);
}

// The param's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Modes, RowCodecRoundTrip,
    ::testing::Values(Param{"Coarse", false, false, FineLiteralForm::kBase27},
                      Param{"CoarseZipped", false, true, FineLiteralForm::kBase27},
                      Param{"FineBase27", true, false, FineLiteralForm::kBase27},
                      Param{"FineBase27Zipped", true, true, FineLiteralForm::kBase27},
                      Param{"Fine15Bit", true, false, FineLiteralForm::k15Bit}),
    [](const ::testing::TestParamInfo<Param>& p) { return std::string(p.param.name); });

TEST(tBasisShower, CommandsCursorRecordsAndSmallUpdatesUncompressed) {
  tBasisShower shower;
  RecordingListener listener;
  tBasicWatcher watcher(&listener);
  // Before any start command the watcher assumes a 640 x 480 picture.
  EXPECT_EQ(watcher.picture().width, 640);
  EXPECT_EQ(watcher.picture().height, 480);

  shower.BeginUpdate();
  shower.Start(32, 16, 2, 2);
  for (std::uint8_t code : {kDragNotify18, kDragNotify19, kDragNotify1B}) {
    shower.WriteCommand(code);
  }
  // This command byte is ignored by the watcher but still counts toward the update size.
  shower.WriteCommand(0x55);  // unknown: ignored by the watcher
  // A 2 x 2 cursor with hot spot 1,0 and four pixel bytes.
  tCursorData arrow{0xA1B2C3D4u, 1, 0, 2, 2, {1, 216, 215, 0}};
  shower.WriteCursor(arrow, 300, 5, true);
  const std::optional<Bytes> first = shower.FinishUpdate(true);
  ASSERT_TRUE(first.has_value());
  // The start takes 10 bytes and each of the four commands 2, matching kStart and the count in
  // CompressesFromFiftyOneBytes.
  EXPECT_EQ(first->size(), 10u + 6 + 2 + 12 + 10 + 2);
  // Compression was requested, but an update under 51 bytes goes out unchanged.
  EXPECT_EQ((*first)[1], kRowCodecStart);  // under 51 bytes: sent as it is
  ASSERT_EQ(watcher.ProcessUpdate(*first), UpdateError::kNone);
  EXPECT_EQ(watcher.last_status(), UpdateStatus::kSmall);
  EXPECT_EQ(listener.drag_codes, (std::vector<std::uint8_t>{0x18, 0x19, 0x1B}));
  // The true passed to WriteCursor reaches the listener as moved.
  EXPECT_TRUE(listener.last_moved_locally);
  EXPECT_EQ(watcher.cursor_handle(), 0xA1B2C3D4u);
  EXPECT_EQ(watcher.cursor_x(), 300);
  const tCursorData* shape = watcher.cursors().Find(0xA1B2C3D4u);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->pixels, arrow.pixels);
  EXPECT_EQ(shape->hot_x, 1);

  // A known cursor is not sent again; a row position command moves the watcher's place.
  shower.BeginUpdate();
  // The handle is already known, so only the position is sent: 10 + 2 bytes.
  shower.WriteCursor(arrow, 301, 6, false);
  const std::optional<Bytes> second = shower.FinishUpdate(false);
  EXPECT_EQ(second->size(), 10u + 2);
  ASSERT_EQ(watcher.ProcessUpdate(*second), UpdateError::kNone);
  EXPECT_FALSE(listener.last_moved_locally);
  // The width from the first update's start command is kept.
  EXPECT_EQ(watcher.picture().width, 32);
}

TEST(tBasisShower, CompressesFromFiftyOneBytes) {
  for (int commands : {19, 20}) {  // 10 + 2 x commands + 2 = 50 or 52 bytes
    tBasisShower shower;
    shower.BeginUpdate();
    shower.Start(8, 8, 1, 1);
    for (int i = 0; i < commands; ++i) shower.WriteCommand(0x55);
    const std::optional<Bytes> update = shower.FinishUpdate(true);
    ASSERT_TRUE(update.has_value());
    // Nineteen commands make 50 bytes, below the threshold, so the update stays as it is; twenty
    // make 52 and are compressed.
    EXPECT_EQ((*update)[1], commands == 19 ? kRowCodecStart : kCompressedUpdate);
    tBasicWatcher watcher;
    EXPECT_EQ(watcher.ProcessUpdate(*update), UpdateError::kNone);
    EXPECT_EQ(watcher.screen_width(), 8);
  }
}

TEST(tBasisShower, AbandonedUpdateForcesReinitialise) {
  tBasisShower shower;
  shower.BeginUpdate();
  shower.Start(4096, 64, 2, 2);
  // Noise in every row: far beyond what one compressed update may carry.
  std::vector<PixelWord> previous(4096, 0xD9000000u);
  std::uint32_t r = 99;
  for (int y = 0; y < 40; ++y) {
    std::vector<PixelWord> row(4096);
    for (auto& w : row) {
      // A linear congruential step with a fixed seed gives noise that is the same on every run.
      r = r * 1664525u + 1013904223u;
      w = MakePixel(r >> 24, (r >> 16) & 0xFF, (r >> 8) & 0xFF);
    }
    std::fill(previous.begin(), previous.end(), 0xD9000000u);
    shower.EncodeCoarse(y, row, previous);
  }
  // The update is too large, so FinishUpdate returns nothing and marks that a restart is needed.
  EXPECT_FALSE(shower.FinishUpdate(true).has_value());
  EXPECT_TRUE(shower.reinit_required());
  shower.BeginUpdate();
  shower.Start(4096, 64, 2, 2);
  // Calling Start after the abandoned update clears the flag.
  EXPECT_FALSE(shower.reinit_required());
}

}  // namespace
}  // namespace kx::screen
