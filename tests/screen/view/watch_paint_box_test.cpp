// The view widget on the offscreen platform, fed with real updates: a row or block encoder codes
// synthetic screens, the view decodes them. Two pictures are compared with the decoder's picture:
// grab(), which paints the whole view afresh, and the window's backing store, which holds what
// the partial repaints actually produced. A paint-event recorder checks what was repainted.

#include "screen/view/watch_paint_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "screen/codec/basis_shower.h"
#include "screen/codec/block_encoder.h"
#include "support/offscreen_app.h"
#include "synthetic_screen.h"

namespace kx::screen {
namespace {

using testing::Frame;
using testing::MakeFrame;

// Codes frames for the row codec; each update ends with the given cursor.
class RowPeer {
 public:
  RowPeer(int width, int height) : width_(width), height_(height) {}

  Bytes Update(const Frame& frame, const tCursorData& cursor, ViewPoint at, bool start = false,
               bool moved_locally = false) {
    shower_.BeginUpdate();
    if (start) {
      shower_.Start(width_, height_, cursor.width, cursor.height);
      previous_.assign(static_cast<std::size_t>(width_) * height_,
                       0x00FFFFFFu | (PixelWord{kNeverIndex} << 24));
    }
    shower_.WriteRowPosition();
    for (int y = 0; y < height_; ++y) {
      std::span<const PixelWord> cap(frame.pixels.data() + y * width_, width_);
      std::span<PixelWord> prev(previous_.data() + y * width_, width_);
      shower_.EncodeCoarse(y, cap, prev);
      shower_.EncodeFine(y, cap, prev);
    }
    shower_.WriteCursor(cursor, at.x, at.y, moved_locally);
    return shower_.FinishUpdate(true).value();
  }

 private:
  int width_, height_;
  tBasisShower shower_;
  std::vector<PixelWord> previous_;
};

// A 4 x 4 arrow-ish shape with its hot spot at (1, 1); 216 is transparent.
tCursorData Arrow() {
  constexpr std::uint8_t t = kTransparentCursorByte;
  return tCursorData{0x51, 1, 1,
                     4,    4, {180, 180, t, t, 180, 5, 180, t, 180, 5, 5, 180, t, t, t, 180}};
}

tCursorData Hidden() { return tCursorData{0, 0, 0, 4, 4, Bytes(16, kTransparentCursorByte)}; }

// Collects the regions the viewport paints.
class PaintRecorder : public QObject {
 public:
  QRegion painted;
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(e)->region();
      ++paints;
    }
    return false;
  }
};

std::uint32_t Rgb(QRgb c) { return c & 0x00FFFFFFu; }

class WatchPaintBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx::test::OffscreenApp();
    view_ = std::make_unique<tWatchPaintBox>();
    view_->viewport()->installEventFilter(&recorder_);
  }

  void Show(int width, int height) {
    view_->resize(width, height);
    view_->show();
    Settle();
  }

  // Lets Qt deliver pending paints.
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  void Feed(const Bytes& update) { ASSERT_EQ(view_->ProcessUpdate(update), UpdateError::kNone); }

  // What the backing store holds for the viewport: the result of every partial repaint so far.
  QImage Shown() {
    const QPixmap window = view_->screen()->grabWindow(view_->winId());
    return window.toImage().copy(
        QRect(view_->viewport()->mapTo(view_.get(), QPoint(0, 0)), view_->viewport()->size()));
  }

  // The viewport painted afresh in one go.
  QImage Fresh() { return view_->viewport()->grab().toImage(); }

  // Every pixel of `image` at (x0 + x, y0 + y) equals the picture's remote pixel (x, y).
  void ExpectShowsPicture(const QImage& image, int x0 = 0, int y0 = 0) {
    const tBasicWatcher& w = view_->watcher();
    for (int y = 0; y < w.screen_height(); ++y) {
      for (int x = 0; x < w.screen_width(); ++x) {
        ASSERT_EQ(Rgb(image.pixel(x0 + x, y0 + y)), Rgb(w.picture().at(x, y)))
            << "at " << x << "," << y;
      }
    }
  }

  void ExpectSameImage(const QImage& a, const QImage& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        ASSERT_EQ(Rgb(a.pixel(x, y)), Rgb(b.pixel(x, y))) << "at " << x << "," << y;
      }
    }
  }

  PaintRecorder recorder_;
  std::unique_ptr<tWatchPaintBox> view_;
};

constexpr int kW = 96, kH = 40;

// Frame `base` with a small rectangle of new colour.
Frame WithPatch(Frame f, QRect patch, int shade) {
  for (int y = patch.top(); y <= patch.bottom(); ++y) {
    for (int x = patch.left(); x <= patch.right(); ++x)
      f.at(x, y) = MakePixel(shade, 255 - shade, 90);
  }
  return f;
}

TEST_F(WatchPaintBoxTest, ShowsABlackPictureBeforeTheFirstStart) {
  Show(640, 480);
  const QImage fresh = Fresh();
  ASSERT_EQ(fresh.size(), QSize(640, 480));
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(Rgb(fresh.pixel(x, y)), 0u);
  }
}

TEST_F(WatchPaintBoxTest, OneToOneShowsThePictureAndRepaintsOnlyChangedRows) {
  Show(kW, kH);
  RowPeer peer(kW, kH);
  const Frame first = MakeFrame(kW, kH, 0);
  Feed(peer.Update(first, Hidden(), {0, 0}, true));
  Settle();
  ExpectShowsPicture(Fresh());
  ExpectShowsPicture(Shown());

  const QImage still = view_->CopyPicture();
  ExpectShowsPicture(still);
  const QRgb before_patch = still.pixel(20, 10);

  const QRect patch(20, 10, 11, 3);
  recorder_.painted = QRegion();
  Feed(peer.Update(WithPatch(first, patch, 200), Hidden(), {0, 0}));
  Settle();
  EXPECT_EQ(recorder_.painted, QRegion(patch));
  ExpectShowsPicture(Shown());
  EXPECT_EQ(still.pixel(20, 10), before_patch) << "the copy is the picture of its time";
  EXPECT_NE(Rgb(before_patch), Rgb(view_->watcher().picture().at(20, 10)));

  // Several frames changing everywhere: the backing store keeps up with the picture.
  for (int n = 1; n < 4; ++n) Feed(peer.Update(MakeFrame(kW, kH, n), Hidden(), {0, 0}));
  Settle();
  ExpectShowsPicture(Shown());
}

TEST_F(WatchPaintBoxTest, CursorIsLaidOverThePictureAndItsAreaRepaintedWhenItMoves) {
  Show(kW, kH);
  RowPeer peer(kW, kH);
  const Frame frame = MakeFrame(kW, kH, 0);
  Feed(peer.Update(frame, Arrow(), {20, 10}, true));
  Settle();
  const std::vector<PixelWord> before = view_->watcher().picture().words;

  const tCursorData arrow = Arrow();
  const QImage shown = Shown();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t b = arrow.pixels[y * 4 + x];
      const int px = 19 + x, py = 9 + y;  // position minus hot spot
      const std::uint32_t expected = b == kTransparentCursorByte
                                         ? Rgb(view_->watcher().picture().at(px, py))
                                         : Rgb(Tables().cube_word[b]);
      EXPECT_EQ(Rgb(shown.pixel(px, py)), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(view_->watcher().picture().words, before) << "the cursor must not touch the picture";

  // Same screen, cursor moved: only its old and new places are repainted, the old one restored.
  recorder_.painted = QRegion();
  Feed(peer.Update(frame, arrow, {60, 30}));
  Settle();
  EXPECT_EQ(recorder_.painted, QRegion(19, 9, 4, 4) + QRegion(59, 29, 4, 4));
  const QImage after = Shown();
  for (int y = 9; y < 13; ++y) {
    for (int x = 19; x < 23; ++x) {
      EXPECT_EQ(Rgb(after.pixel(x, y)), Rgb(view_->watcher().picture().at(x, y)));
    }
  }
  EXPECT_EQ(Rgb(after.pixel(59, 29)), Rgb(Tables().cube_word[180]));

  // Nothing moved: nothing repainted.
  recorder_.painted = QRegion();
  Feed(peer.Update(frame, arrow, {60, 30}));
  Settle();
  EXPECT_TRUE(recorder_.painted.isEmpty());
}

TEST_F(WatchPaintBoxTest, ZoomedWithFixedRatioPartialRepaintsMatchAFullRepaint) {
  int option_changes = 0;
  view_->set_options_changed([&] { ++option_changes; });
  Show(300, 100);
  view_->SetFixedRatio(true);
  view_->SetZoomed(true);
  EXPECT_EQ(option_changes, 2);
  EXPECT_EQ(view_->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  RowPeer peer(kW, kH);
  Frame frame = MakeFrame(kW, kH, 0);
  Feed(peer.Update(frame, Arrow(), {20, 10}, true));
  Settle();
  // 96 x 40 in 300 x 100 keeps its ratio at 240 x 100, centred between patterned margins.
  const ViewRect pr = view_->geometry().PictureRect();
  EXPECT_EQ(pr, (ViewRect{30, 0, 240, 100}));
  EXPECT_DOUBLE_EQ(view_->VerticalScale(), 100.0 / kH);
  const QImage fresh = Fresh();
  bool grey = false, black = false;
  for (int y = 0; y < 100; ++y) {
    for (int x : {0, 5, 29, 270, 299}) {
      grey = grey || Rgb(fresh.pixel(x, y)) == Rgb(tWatchPaintBox::kMarginColour);
      black = black || Rgb(fresh.pixel(x, y)) == 0;
    }
  }
  EXPECT_TRUE(grey && black) << "margins show the cross pattern";

  for (int n = 1; n < 6; ++n) {
    frame = WithPatch(frame, QRect(7 * n, 3 * n, 9, 4), 40 * n);
    Feed(peer.Update(frame, Arrow(), {20 + 9 * n, 10 + 5 * n}));
  }
  Settle();
  ExpectSameImage(Shown(), Fresh());

  // Zoom off restores 1:1 with the picture at the top left; the ratio wish is kept.
  view_->SetZoomed(false);
  EXPECT_TRUE(view_->options().fixed_ratio);
  EXPECT_FALSE(view_->geometry().fixed_ratio_in_effect());
  Settle();
  EXPECT_EQ(view_->geometry().PictureRect(), (ViewRect{0, 0, kW, kH}));
}

TEST_F(WatchPaintBoxTest, ScrollsTheOneToOneViewAndMapsPointsBack) {
  Show(60, 30);
  RowPeer peer(kW, kH);
  Feed(peer.Update(MakeFrame(kW, kH, 2), Hidden(), {0, 0}, true));
  Settle();
  ASSERT_TRUE(view_->horizontalScrollBar()->isVisible());
  const int sx = view_->horizontalScrollBar()->maximum(),
            sy = view_->verticalScrollBar()->maximum();
  ASSERT_GT(sx, 0);
  ASSERT_GT(sy, 0);
  view_->horizontalScrollBar()->setValue(sx);
  view_->verticalScrollBar()->setValue(sy);
  Settle();
  EXPECT_EQ(sx, kW - view_->viewport()->width());
  const QImage fresh = Fresh();
  for (int y = 0; y < fresh.height(); ++y) {
    for (int x = 0; x < fresh.width(); ++x) {
      ASSERT_EQ(Rgb(fresh.pixel(x, y)), Rgb(view_->watcher().picture().at(x + sx, y + sy)));
    }
  }
  ExpectSameImage(Shown(), fresh);
  EXPECT_EQ(view_->RemotePointAt(QPoint(3, 4)), (ViewPoint{3 + sx, 4 + sy}));
  EXPECT_EQ(view_->ViewportPointOf({3 + sx, 4 + sy}), QPoint(3, 4));

  // Auto-scroll: a pointer left of and above the view scrolls back by the overshoot.
  view_->SetAutoScroll(true);
  QMouseEvent out(QEvent::MouseMove, QPointF(-5, -3),
                  view_->viewport()->mapToGlobal(QPointF(-5, -3)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
  QApplication::sendEvent(view_->viewport(), &out);
  EXPECT_EQ(view_->geometry().scroll(), (ViewPoint{sx - 5, sy - 3}));
  EXPECT_EQ(view_->horizontalScrollBar()->value(), sx - 5);
  EXPECT_EQ(view_->verticalScrollBar()->value(), sy - 3);

  // Zoom resets the scroll position and hides the scroll bars.
  view_->SetZoomed(true);
  Settle();
  EXPECT_EQ(view_->geometry().scroll(), (ViewPoint{0, 0}));
  EXPECT_FALSE(view_->horizontalScrollBar()->isVisible());
  EXPECT_EQ(view_->RemotePointAt(QPoint(view_->viewport()->width(), 0)), (ViewPoint{kW - 1, 0}));
}

TEST_F(WatchPaintBoxTest, ReinitialisesWhenThePeerStartsWithANewSize) {
  std::vector<std::pair<int, int>> resets;
  view_->set_picture_reset([&](int w, int h) { resets.emplace_back(w, h); });
  Show(kW, kH);
  RowPeer wide(kW, kH);
  Feed(wide.Update(MakeFrame(kW, kH, 0), Arrow(), {5, 5}, true));
  RowPeer small(64, 24);
  Feed(small.Update(MakeFrame(64, 24, 1), Arrow(), {50, 20}, true));
  Settle();
  ASSERT_EQ(resets, (std::vector<std::pair<int, int>>{{kW, kH}, {64, 24}}));
  const QImage shown = Shown();
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (x >= 49 && x < 53 && y >= 19 && y < 23) continue;  // the cursor
      ASSERT_EQ(Rgb(shown.pixel(x, y)), Rgb(view_->watcher().picture().at(x, y)));
    }
  }
  EXPECT_EQ(Rgb(shown.pixel(70, 10)), 0u) << "beyond the smaller picture the view is black";
  EXPECT_EQ(Rgb(shown.pixel(10, 30)), 0u);
}

TEST_F(WatchPaintBoxTest, BlockModeShowsThePictureAndRepaintsChangedTiles) {
  view_->set_block_level(2);
  Show(kW, kH);
  tBasisShower shower;
  BlockEncoder encoder(2, kW, kH);
  auto send = [&](const Frame& f, bool start) {
    shower.BeginUpdate();
    if (start) shower.StartBlock(kW, kH, 4, 4);
    shower.WriteBlockData(encoder.Encode(f.pixels, 100000));
    shower.WriteCursor(Hidden(), 0, 0, false);
    Feed(shower.FinishUpdate(true).value());
  };
  const Frame first = MakeFrame(kW, kH, 0);
  send(first, true);
  Settle();
  ASSERT_TRUE(view_->watcher().block_mode());
  ExpectShowsPicture(Fresh());
  ExpectShowsPicture(Shown());

  recorder_.painted = QRegion();
  send(WithPatch(first, QRect(17, 9, 4, 3), 30), false);
  Settle();
  // Pixels (17..20, 9..11) lie in the tile from (16, 8).
  EXPECT_EQ(recorder_.painted, QRegion(16, 8, 8, 8));
  ExpectShowsPicture(Shown());
}

TEST_F(WatchPaintBoxTest, UnderRemoteControlTheCursorFollowsTheLocalPointer) {
  Show(kW, kH);
  RowPeer peer(kW, kH);
  const Frame frame = MakeFrame(kW, kH, 0);
  Feed(peer.Update(frame, Arrow(), {20, 10}, true));
  view_->SetRemoteControl(true);
  Settle();
  QMouseEvent move(QEvent::MouseMove, QPointF(70, 25),
                   view_->viewport()->mapToGlobal(QPointF(70, 25)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  recorder_.painted = QRegion();
  QApplication::sendEvent(view_->viewport(), &move);
  Settle();
  EXPECT_EQ(recorder_.painted, QRegion(19, 9, 4, 4) + QRegion(69, 24, 4, 4));
  EXPECT_EQ(Rgb(Shown().pixel(69, 24)), Rgb(Tables().cube_word[180]));
  EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::BlankCursor);

  // The remote user moves the cursor far from where this side last sent it: the local pointer
  // follows, and the place is remembered so that the move is not sent back.
  view_->NotePointerSent({70, 25});
  Feed(peer.Update(frame, Arrow(), {30, 30}, false, true));
  EXPECT_EQ(view_->follow_position(), (ViewPoint{30, 30}));

  view_->SetRemoteControl(false);
  Settle();
  EXPECT_EQ(Rgb(Shown().pixel(29, 29)), Rgb(Tables().cube_word[180]));
  EXPECT_EQ(view_->viewport()->cursor().shape(), Qt::CrossCursor);
}

}  // namespace
}  // namespace kx::screen
