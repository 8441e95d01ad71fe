/*
 * Checks two parts of the whiteboard. The direct engine renders strokes into a transparent overlay
 * of 0xAARRGGBB pixels rather than onto a picture. WhiteboardScreenSource blends the overlay last
 * published through PublishedOverlay into each screen row it reads, and keeps the frame without
 * the overlay as a still image.
 */
#include "collab/whiteboard/whiteboard_direct.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "collab/whiteboard/published_overlay.h"
#include "collab/whiteboard/whiteboard_screen_source.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"
#include "screen/capture/synthetic_screen_source.h"
#include "screen/codec/pixel_tables.h"

namespace kx::collab::whiteboard {
namespace {

constexpr std::uint32_t kColour = 0x0000FF;

class NullHost final : public WhiteboardEngineHost {
 public:
  void MarkChanged() override {}
};

class WhiteboardDirectEngine : public ::testing::Test {
 protected:
  // Builds a 120 by 90 engine with two users added, red first and kColour second; the tests'
  // strokes as kRemoteUser come out in kColour.
  WhiteboardDirectEngine() : reactor(clock), engine(reactor, shared, users, host, 120, 90) {
    engine.AddUser(0xFF3333);
    engine.AddUser(kColour);
  }
  // Renders into a fresh image on every call, so each check sees the overlay as it is now.
  std::uint32_t Overlay(int x, int y) {
    Rgb32Image overlay;
    engine.RenderOverlay(overlay);
    return overlay.At(x, y);
  }

  testing::FakeClock clock;
  platform::Reactor reactor;
  WhiteboardSharedState shared;
  TwbUserDataManager users;
  NullHost host;
  TWhiteboardDirect engine;
};

TEST_F(WhiteboardDirectEngine, StrokesAreOpaqueAndErasingOrClearingShowsTheScreenAgain) {
  engine.SelectTool(kRemoteUser, WhiteboardTool::kPenThin);
  engine.MouseDown(kRemoteUser, 10, 20);
  engine.MouseUp(kRemoteUser, 100, 20);
  // A stroke pixel is fully opaque, alpha 0xFF above the user's colour; an untouched pixel is 0,
  // fully transparent.
  EXPECT_EQ(Overlay(50, 20), 0xFF000000 | kColour);
  EXPECT_EQ(Overlay(50, 21), 0u);  // clear: the live screen shows

  // The eraser clears overlay pixels around its point back to 0, while stroke pixels 30 to the
  // left stay.
  engine.SelectTool(kRemoteUser, WhiteboardTool::kEraser);
  engine.MouseDown(kRemoteUser, 50, 20);
  engine.MouseUp(kRemoteUser, 50, 20);
  EXPECT_EQ(Overlay(50, 20), 0u);
  EXPECT_EQ(Overlay(20, 20), 0xFF000000 | kColour);
  engine.ClearDrawings();
  EXPECT_EQ(Overlay(20, 20), 0u);
}

TEST_F(WhiteboardDirectEngine, LaserSpotIsTranslucentAndGoesWithTheRelease) {
  engine.SelectTool(kRemoteUser, WhiteboardTool::kLaser);
  engine.MouseDown(kRemoteUser, 60, 45);
  // The laser's centre has alpha 254 and fades outward, so 12 pixels away it is still partly
  // visible.
  EXPECT_EQ(Overlay(60, 45) >> 24, 254u);
  const std::uint32_t rim = Overlay(60 + 12, 45) >> 24;
  EXPECT_GT(rim, 0u);
  EXPECT_LT(rim, 254u);
  engine.MouseUp(kRemoteUser, 60, 45);
  EXPECT_EQ(Overlay(60, 45), 0u);
}

TEST(WhiteboardScreenSource, BlendsTheOverlayIntoEveryRowAndKeepsTheBareFrame) {
  PublishedOverlay published;
  WhiteboardScreenSource source(std::make_unique<screen::SyntheticScreenSource>(8, 2, 0x000000),
                                published);
  // The top byte is alpha: 0xFF replaces the screen pixel and 0x80 mixes about half in, so red 255
  // over black gives 128.
  auto overlay = std::make_shared<Rgb32Image>(8, 2, 0);
  overlay->At(1, 0) = 0xFF0000FF;  // opaque blue
  overlay->At(2, 0) = 0x80FF0000;  // half red
  published.Publish(overlay);

  ASSERT_EQ(source.Geometry().width, 8);
  ASSERT_TRUE(source.BeginCycle());
  std::vector<screen::PixelWord> row(8);
  source.ReadRow(0, row);
  EXPECT_EQ(row[1], screen::MakePixel(0, 0, 255));
  EXPECT_EQ(row[2], screen::MakePixel(128, 0, 0));
  EXPECT_EQ(row[0], screen::MakePixel(0, 0, 0));
  // LastFrame is only updated at Cursor once every row of the frame has been read, so after row 0
  // alone it is still empty.
  source.Cursor();
  EXPECT_EQ(source.LastFrame().width, 0);  // row 1 was not read yet
  ASSERT_TRUE(source.BeginCycle());
  source.ReadRow(1, row);
  source.Cursor();
  // The still image is taken from the screen as it is, without the whiteboard.
  const Rgb32Image bare = source.LastFrame();
  ASSERT_EQ(bare.width, 8);
  EXPECT_EQ(bare.At(1, 0), 0u);

  // Publishing nullptr removes the overlay, and rows then come through unchanged.
  published.Publish(nullptr);
  ASSERT_TRUE(source.BeginCycle());
  source.ReadRow(0, row);
  EXPECT_EQ(row[1], screen::MakePixel(0, 0, 0));
}

}  // namespace
}  // namespace kx::collab::whiteboard
