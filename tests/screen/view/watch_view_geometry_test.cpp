// The view geometry: where the picture is painted for each switch setting, how view and remote
// pixels map onto each other, what a change repaints and how auto-scroll moves.

#include "screen/view/watch_view_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kx::screen {

// Printers so that gtest failure messages show rectangles and points readably; they sit in
// kx::screen so argument-dependent lookup finds them.
std::ostream& operator<<(std::ostream& os, const ViewRect& r) {
  return os << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
}
std::ostream& operator<<(std::ostream& os, const ViewPoint& p) {
  return os << "(" << p.x << "," << p.y << ")";
}

namespace {

// One setting of the geometry; zoom and fixed ratio default to off and scroll to (0, 0).
struct Layout {
  int remote_w, remote_h, view_w, view_h;
  bool zoomed = false;
  bool fixed_ratio = false;
  ViewPoint scroll{};
};

// Sizes are set before the scroll position because the scroll is clamped to a range derived from
// them. Zoom is set before scroll because zooming resets the scroll and SetScroll is ignored while
// zoomed, so zoomed layouts end at (0, 0).
WatchViewGeometry Make(const Layout& s) {
  WatchViewGeometry g;
  g.SetRemoteSize(s.remote_w, s.remote_h);
  g.SetViewportSize(s.view_w, s.view_h);
  g.SetZoomed(s.zoomed);
  g.SetFixedRatio(s.fixed_ratio);
  g.SetScroll(s.scroll.x, s.scroll.y);
  return g;
}

// Worked numbers: the clamped scroll is 640 - 300 = 340 and 480 - 200 = 280. A wide view at scale
// 300 / 480 = 0.625 gives 400 columns centred at (1000 - 400) / 2 = 300. A tall view at scale 320
// / 640 = 0.5 gives 240 rows at (1000 - 240) / 2 = 380. A picture smaller than the view has no
// scroll range, so {10, 10} becomes the origin.
TEST(WatchViewGeometry, PictureRectForEachSetting) {
  struct Case {
    const char* name;
    Layout setup;
    ViewRect expected;
  } cases[] = {
      {"one to one, scrolled",
       {640, 480, 300, 200, false, false, {100, 50}},
       {-100, -50, 640, 480}},
      {"scroll clamped to range",
       {640, 480, 300, 200, false, false, {1000, 1000}},
       {-340, -280, 640, 480}},
      {"picture smaller than view", {200, 100, 300, 200, false, false, {10, 10}}, {0, 0, 200, 100}},
      {"zoomed, stretched", {640, 480, 300, 200, true, false, {50, 50}}, {0, 0, 300, 200}},
      {"fixed ratio, wide view: centred horizontally",
       {640, 480, 1000, 300, true, true, {}},
       {300, 0, 400, 300}},
      {"fixed ratio, tall view: centred vertically",
       {640, 480, 320, 1000, true, true, {}},
       {0, 380, 320, 240}},
      {"fixed ratio has no effect unzoomed",
       {640, 480, 300, 200, false, true, {}},
       {0, 0, 640, 480}},
      {"empty view, zoomed", {640, 480, 0, 0, true, true, {}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.setup).PictureRect(), c.expected) << c.name;
  }
}

TEST(WatchViewGeometry, ZoomResetsScrollAndFixedRatioIsKeptWhileZoomIsOff) {
  WatchViewGeometry g = Make({640, 480, 300, 200, false, true, {120, 80}});
  EXPECT_FALSE(g.fixed_ratio_in_effect());
  g.SetZoomed(true);
  EXPECT_EQ(g.scroll(), (ViewPoint{0, 0}));
  EXPECT_EQ(g.max_scroll_x(), 0);
  EXPECT_TRUE(g.fixed_ratio_in_effect());
  g.SetScroll(50, 50);  // no scrolling while zoomed
  EXPECT_EQ(g.scroll(), (ViewPoint{0, 0}));
  g.SetZoomed(false);
  EXPECT_FALSE(g.fixed_ratio_in_effect());
  EXPECT_TRUE(g.options().fixed_ratio);
  // Back at 1:1 the range is 640 - 300 = 340 again.
  EXPECT_EQ(g.max_scroll_x(), 340);
  g.SetZoomed(true);
  EXPECT_TRUE(g.fixed_ratio_in_effect());

  // A smaller remote screen after a re-initialise pulls the scroll position back into range.
  WatchViewGeometry s = Make({640, 480, 300, 200, false, false, {300, 250}});
  // The new range is 400 - 300 = 100 by 300 - 200 = 100, so (300, 250) is pulled back to (100,
  // 100).
  s.SetRemoteSize(400, 300);
  EXPECT_EQ(s.scroll(), (ViewPoint{100, 100}));
}

// At 2x, view (2, 3) divides to (1, 1); zoomed out ten times, (50, 40) gives (500, 400). With
// fixed ratio, a 100 x 50 picture in a 400 x 100 view is 200 x 100 at x = 100. So view x 101 gives
// (101 - 100) / 2 = 0, and the margins clamp to column 0 or 99.
TEST(WatchViewGeometry, MapsViewPointsToRemotePixels) {
  struct Case {
    const char* name;
    Layout setup;
    ViewPoint view;
    ViewPoint remote;
  } cases[] = {
      {"1:1 adds the scroll position",
       {640, 480, 300, 200, false, false, {100, 50}},
       {10, 20},
       {110, 70}},
      {"zoom 2x, first pixel", {100, 50, 200, 100, true}, {1, 1}, {0, 0}},
      {"zoom 2x, second pixel", {100, 50, 200, 100, true}, {2, 3}, {1, 1}},
      {"zoom 2x, last pixel", {100, 50, 200, 100, true}, {199, 99}, {99, 49}},
      {"zoom: right edge maps to the last pixel", {100, 50, 200, 100, true}, {200, 100}, {99, 49}},
      {"zoom: outside clamped", {100, 50, 200, 100, true}, {-5, 500}, {0, 49}},
      {"zoom out", {1000, 800, 100, 80, true}, {50, 40}, {500, 400}},
      {"fixed ratio: left margin clamps to the picture",
       {100, 50, 400, 100, true, true},
       {50, 50},
       {0, 25}},
      {"fixed ratio: right margin", {100, 50, 400, 100, true, true}, {350, 0}, {99, 0}},
      {"fixed ratio: inside", {100, 50, 400, 100, true, true}, {101, 99}, {0, 49}},
      {"empty view", {100, 50, 0, 0, true, true}, {10, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.setup).ToRemote(c.view), c.remote) << c.name;
  }
}

// ToView followed by ToRemote must give back every remote pixel, including at the 3:2 scale and
// with a margin offset.
TEST(WatchViewGeometry, ViewPointOfEveryRemotePixelMapsBack) {
  const Layout setups[] = {
      {640, 480, 300, 200, false, false, {37, 11}},  // 1:1, scrolled
      {100, 50, 100, 50, true},                      // zoom 1:1
      {100, 50, 150, 75, true},                      // zoom 3:2
      {100, 50, 300, 150, true},                     // zoom 3x
      {100, 50, 400, 130, true, true},               // fixed ratio with margins
  };
  for (const Layout& s : setups) {
    const WatchViewGeometry g = Make(s);
    for (int y = 0; y < s.remote_h; ++y) {
      for (int x = 0; x < s.remote_w; ++x) {
        const ViewPoint p{x, y};
        ASSERT_EQ(g.ToRemote(g.ToView(p)), p) << "view " << s.view_w << "x" << s.view_h;
      }
    }
  }
}

// At 3x, remote columns 20 to 30 cover view 60 to 90; one remote pixel more on each side gives x
// 57, width 36, y 27, height 9. At 1:1, columns 90 to 200 less the scroll of 100 give -10 to 100,
// clipped to 0 to 100.
TEST(WatchViewGeometry, ChangesRepaintOnlyTheViewPixelsShowingThem) {
  struct Case {
    const char* name;
    Layout setup;
    ViewRect remote;
    ViewRect view;
  } cases[] = {
      {"1:1 row, clipped left",
       {640, 480, 300, 200, false, false, {100, 50}},
       {90, 60, 110, 1},
       {0, 10, 100, 1}},
      {"1:1 row scrolled out of view",
       {640, 480, 300, 200, false, false, {100, 50}},
       {0, 10, 640, 1},
       {}},
      {"1:1 tile row", {640, 480, 640, 480}, {0, 8, 24, 8}, {0, 8, 24, 8}},
      // A remote pixel spans 3 view pixels; smoothing reaches 1.5 more on each side.
      {"zoom 3x row, with one remote pixel of margin",
       {100, 50, 300, 150, true},
       {20, 10, 10, 1},
       {57, 27, 36, 9}},
      {"fixed ratio: offset and clipped to the picture",
       {100, 50, 400, 100, true, true},
       {0, 0, 100, 1},
       {100, 0, 200, 4}},
      {"empty change", {100, 50, 300, 150, true}, {5, 5, 0, 1}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.setup).ViewRectOf(c.remote), c.view) << c.name;
  }

  // Rows and tiles use the same conversion: tile (c, r) starts at remote (8 (c - 1), 8 (r - 1)).
  const WatchViewGeometry g = Make({640, 480, 640, 480});
  // Row 7 from column 3 up to column 10 gives a width of 7.
  EXPECT_EQ(g.RowChanged(7, 3, 10), (ViewRect{3, 7, 7, 1}));
  // Tile row 2 starts at y 8; tile columns 1 to 3 give three 8-pixel tiles from x 0.
  EXPECT_EQ(g.TilesChanged(2, 1, 3), (ViewRect{0, 8, 24, 8}));
  // Column 80 starts at 632; two tiles would reach 648, so the rect is clipped to 640.
  EXPECT_EQ(g.TilesChanged(1, 80, 2), (ViewRect{632, 0, 8, 8}));  // clipped at the right edge
}

TEST(WatchViewGeometry, CursorRectIsClippedToTheScreen) {
  const WatchViewGeometry g = Make({640, 480, 300, 200});
  // Position minus hot spot puts the top left at (-5, -5); clipping leaves 27 x 27 at the origin.
  EXPECT_EQ(g.CursorRect({5, 5}, 10, 10, 32, 32), (ViewRect{0, 0, 27, 27}));
  // 630 + 32 is clipped to 640, leaving 10.
  EXPECT_EQ(g.CursorRect({630, 470}, 0, 0, 32, 32), (ViewRect{630, 470, 10, 10}));
  EXPECT_TRUE(g.CursorRect({700, 10}, 0, 0, 32, 32).empty());
}

TEST(WatchViewGeometry, AutoScrollMovesByTheOvershootWithinRange) {
  struct Case {
    const char* name;
    bool zoomed, auto_scroll;
    ViewPoint pointer;
    ViewPoint moved;
  } cases[] = {
      {"left of the view", false, true, {-10, 50}, {-10, 0}},
      {"on the right edge", false, true, {300, 50}, {1, 0}},
      {"right and below", false, true, {400, 250}, {101, 51}},
      {"far right: up to the end", false, true, {1000, 0}, {240, 0}},
      {"far up-left: down to 0", false, true, {-500, -500}, {-100, -100}},
      {"inside", false, true, {150, 100}, {0, 0}},
      {"switched off", false, false, {-10, -10}, {0, 0}},
      {"zoomed", true, true, {-10, -10}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Every case starts at scroll (100, 100) with range 340 x 280. A pointer at x 300, one past
    // the last view column, moves 1, and 400 moves 101. Moves stop at the range ends: 340 - 100 =
    // 240 and 0 - 100 = -100.
    WatchViewGeometry g = Make({640, 480, 300, 200, false, false, {100, 100}});
    g.SetAutoScroll(c.auto_scroll);
    if (c.zoomed) g.SetZoomed(true);
    const ViewPoint before = g.scroll();
    EXPECT_EQ(g.AutoScroll(c.pointer), c.moved) << c.name;
    // The value AutoScroll returns must equal the move actually applied.
    EXPECT_EQ(g.scroll().x - before.x, c.moved.x) << c.name;
    EXPECT_EQ(g.scroll().y - before.y, c.moved.y) << c.name;
  }
}

TEST(WatchViewGeometry, FollowsTheRemoteUserOnlyBeyondFourPixels) {
  // The three cases agree with following when |dx| + |dy| exceeds four: 2 + 2 does not, while 3 +
  // 2 and 5 + 0 do.
  EXPECT_FALSE(WatchViewGeometry::ShouldFollow({10, 10}, {12, 12}));
  EXPECT_TRUE(WatchViewGeometry::ShouldFollow({10, 10}, {13, 12}));
  EXPECT_TRUE(WatchViewGeometry::ShouldFollow({10, 10}, {5, 10}));
}

}  // namespace
}  // namespace kx::screen
