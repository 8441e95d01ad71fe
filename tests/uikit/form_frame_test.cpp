/*
 * Tests the frame's geometry rules without widgets: the octagon outline and title text area for a
 * given size, the order, images, hints and places of the title-bar buttons, which grip each frame
 * piece offers at a point, and how a drag or KeepOnScreen turns a pointer move into a new form
 * rectangle within the size and monitor limits.
 */
#include <gtest/gtest.h>

#include "uikit/form_frame_layout.h"
#include "uikit/frame_sizing.h"

namespace kx::uikit {
namespace {

TEST(FormFrameLayout, ShapeAndTitleText) {
  // The outline spans the full 300 x 200 box with its corners cut; the cuts differ, e.g. the top
  // right ends at x 298 but the bottom right at 297.
  EXPECT_EQ(FrameWindowShape(300, 200),
            (std::vector<Point>{
                {2, 0}, {0, 2}, {0, 197}, {2, 200}, {297, 200}, {300, 197}, {300, 2}, {298, 0}}));
  EXPECT_EQ(TitleButtonShape().size(), 8u);
  // At width 250 the title text spans x 2 to 248 and y 5 to 19.
  EXPECT_EQ(FrameTitleTextRect(250), (Rect{2, 5, 248, 19}));
}

TEST(FormFrameLayout, TitleButtonsRunRightToLeftAndMissingOnesTakeNoPlace) {
  const std::vector<TitleButton> all = LayOutTitleButtons(
      400, {.close = true, .maximise = true, .minimise = true, .full_screen = true});
  ASSERT_EQ(all.size(), 4u);
  const int image_sets[] = {3016, 3014, 3013, 3025};
  const char* hints[] = {"Schließen", "Maximieren", "Minimieren", "Vollbildmodus aktivieren"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(all[i].image_set, image_sets[i]) << i;
    EXPECT_EQ(all[i].hint, hints[i]) << i;
    // The first button sits at 400 - 25 = 375 and each next one 16 to the left: 359, 343, 327.
    EXPECT_EQ(all[i].at, (Point{375 - 16 * static_cast<int>(i), 5})) << i;
  }

  const std::vector<TitleButton> some =
      LayOutTitleButtons(400, {.maximise = true, .maximised = true, .minimise = true});
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(ToString(some[0].kind), "restore");
  EXPECT_EQ(some[0].image_set, 3015);
  EXPECT_EQ(some[0].hint, "Verkleinern");
  EXPECT_EQ(some[0].at.x, 375);
  EXPECT_EQ(some[1].at.x, 359);
  // With no flags set there are no buttons.
  EXPECT_TRUE(LayOutTitleButtons(400, {}).empty());
}

TEST(FrameSizing, PiecesGripTheirEdgesNearTheOuterBorder) {
  // Only the screen size is set; the size limits keep their defaults, as do the sizing and moving
  // flags.
  const FrameBehaviour free{.screen_width = 1920, .screen_height = 1080};
  struct Case {
    FramePiece piece;
    Point at;
    FrameGrip grip;
  };
  // Form 300 x 200.
  for (const Case& c : {
           // Edges grip within five pixels of the border: x 4 still grips the left edge, x 5 does
           // not, and the title bar moves from y 5 down.
           Case{FramePiece::kTopLeft, {2, 3}, FrameGrip::kTopLeft},
           {FramePiece::kTopLeft, {2, 10}, FrameGrip::kLeft},
           {FramePiece::kTopLeft, {8, 8}, FrameGrip::kNone},
           {FramePiece::kTitleBar, {100, 4}, FrameGrip::kTop},
           {FramePiece::kTitleBar, {100, 5}, FrameGrip::kMove},
           {FramePiece::kTitleBar, {2, 10}, FrameGrip::kMove},  // the bar has no left edge
           {FramePiece::kTopRight, {295, 0}, FrameGrip::kTopRight},
           {FramePiece::kTopRight, {294, 0}, FrameGrip::kTop},
           {FramePiece::kLeft, {4, 100}, FrameGrip::kLeft},
           {FramePiece::kLeft, {5, 100}, FrameGrip::kNone},
           {FramePiece::kRight, {299, 100}, FrameGrip::kRight},
           {FramePiece::kBottom, {150, 195}, FrameGrip::kBottom},
           {FramePiece::kBottomLeft, {0, 199}, FrameGrip::kBottomLeft},
           {FramePiece::kBottomRight, {296, 197}, FrameGrip::kBottomRight},
       }) {
    EXPECT_EQ(ToString(HitTestFrame(c.piece, c.at, 300, 200, free)), ToString(c.grip))
        << static_cast<int>(c.piece) << " " << c.at.x << "," << c.at.y;
  }
}

TEST(FrameSizing, FixedDirectionsAndFlagsLimitTheGrips) {
  FrameBehaviour fixed_width{
      .min_width = 300, .max_width = 300, .screen_width = 1920, .screen_height = 1080};
  // A width fixed at 300 cannot change, so the bottom-right corner offers only the bottom edge and
  // the right edge nothing.
  EXPECT_EQ(HitTestFrame(FramePiece::kBottomRight, {298, 198}, 300, 200, fixed_width),
            FrameGrip::kBottom);
  EXPECT_EQ(HitTestFrame(FramePiece::kRight, {298, 100}, 300, 200, fixed_width), FrameGrip::kNone);
  // A maximum of 0 stands for the screen's size.
  const FrameBehaviour screen_high{.min_height = 1080, .screen_width = 1920, .screen_height = 1080};
  // A minimum height equal to the screen height, the maximum when it is 0, fixes the height, so
  // the bar's top edge moves the form.
  EXPECT_EQ(HitTestFrame(FramePiece::kTitleBar, {100, 1}, 300, 200, screen_high), FrameGrip::kMove);

  const FrameBehaviour not_sizeable{.sizeable = false, .screen_width = 1920, .screen_height = 1080};
  // A form that cannot be sized keeps only moving.
  EXPECT_EQ(HitTestFrame(FramePiece::kTitleBar, {100, 1}, 300, 200, not_sizeable),
            FrameGrip::kMove);
  EXPECT_EQ(HitTestFrame(FramePiece::kLeft, {1, 100}, 300, 200, not_sizeable), FrameGrip::kNone);
  const FrameBehaviour not_movable{.movable = false, .screen_width = 1920, .screen_height = 1080};
  // A form that cannot move loses the bar's move grip, but its top edge still sizes.
  EXPECT_EQ(HitTestFrame(FramePiece::kTitleBar, {100, 10}, 300, 200, not_movable),
            FrameGrip::kNone);
  EXPECT_EQ(HitTestFrame(FramePiece::kTitleBar, {100, 1}, 300, 200, not_movable), FrameGrip::kTop);

  // Diagonal grips take the diagonal cursors, side grips the matching straight one, and moving the
  // plain arrow.
  EXPECT_EQ(CursorFor(FrameGrip::kTopLeft), FrameCursor::kSizeNorthWestSouthEast);
  EXPECT_EQ(CursorFor(FrameGrip::kBottomLeft), FrameCursor::kSizeNorthEastSouthWest);
  EXPECT_EQ(CursorFor(FrameGrip::kRight), FrameCursor::kSizeWestEast);
  EXPECT_EQ(CursorFor(FrameGrip::kMove), FrameCursor::kArrow);
}

TEST(FrameSizing, DragKeepsTheOppositeEdgeAndTheSizeLimits) {
  const FrameBehaviour limits{.min_width = 100,
                              .min_height = 50,
                              .max_width = 400,
                              .screen_width = 1920,
                              .screen_height = 1080};
  // Rects are left, top, right, bottom.
  const Rect form{100, 100, 400, 300};  // 300 x 200
  struct Case {
    FrameGrip grip;
    Point now;  // pressed at (200, 200)
    Rect result;
  };
  for (const Case& c : {
           // Pressed at (200, 200): dragging the left edge to 450 would leave 50 wide, so it stops
           // at 300 for the 100 minimum; the bottom edge stops at 100 + 1080 for the screen
           // height; the top edge dragged to 500 stops at 250 for the 50 minimum.
           Case{FrameGrip::kMove, {210, 190}, {110, 90, 410, 290}},
           {FrameGrip::kRight, {250, 200}, {100, 100, 450, 300}},
           {FrameGrip::kRight, {400, 200}, {100, 100, 500, 300}},  // at most 400 wide
           {FrameGrip::kLeft, {450, 200}, {300, 100, 400, 300}},   // at least 100 wide
           {FrameGrip::kTopLeft, {150, 150}, {50, 50, 400, 300}},
           {FrameGrip::kBottom, {0, 2000}, {100, 100, 400, 1180}},  // screen height
           {FrameGrip::kTop, {200, 500}, {100, 250, 400, 300}},
       }) {
    EXPECT_EQ(DragFrame(c.grip, form, {200, 200}, c.now, limits), c.result) << ToString(c.grip);
  }
}

TEST(FrameSizing, KeepOnScreenClampsAndStepsBackFromGapsBetweenMonitors) {
  const std::vector<Rect> one{{0, 0, 1920, 1080}};
  // The 200 x 150 box off the top right is pulled back to 1720..1920 with its top at 0.
  EXPECT_EQ(KeepOnScreen({1800, -50, 2000, 100}, {0, 0, 200, 150}, one),
            (Rect{1720, 0, 1920, 150}));
  // A box already on screen stays where it is.
  EXPECT_EQ(KeepOnScreen({10, 10, 210, 160}, {0, 0, 200, 150}, one), (Rect{10, 10, 210, 160}));

  // Two monitors of different heights: the lower right corner of the box is no monitor's.
  const std::vector<Rect> two{{0, 0, 1000, 1000}, {1000, 0, 2000, 500}};
  const Rect previous{1500, 100, 1700, 300};
  // The box moves up until its bottom reaches the second monitor's lower edge at 500.
  EXPECT_EQ(KeepOnScreen({1500, 900, 1700, 1100}, previous, two), (Rect{1500, 300, 1700, 500}));
  // Straddling both monitors below the shorter one: stepped back up until every corner is shown.
  EXPECT_EQ(KeepOnScreen({900, 700, 1100, 800}, {900, 100, 1100, 200}, two),
            (Rect{900, 400, 1100, 500}));
}

}  // namespace
}  // namespace kx::uikit
