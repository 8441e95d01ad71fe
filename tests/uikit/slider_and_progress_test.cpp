/*
 * Checks the slider's conversion between value and thumb position, its press and drag handling,
 * the three-step variant that snaps to a third, and the progress bar's layout rectangles. All
 * widths are in pixels, and the track minus the thumb gives the number of thumb positions.
 */
#include <gtest/gtest.h>

#include "uikit/progress_bar_layout.h"
#include "uikit/slider_model.h"

namespace kx::uikit {
namespace {

TEST(SliderModel, ValueAndThumbConvertOverTheTrack) {
  // A track of 116 leaves 100 thumb positions. SetValue clamps to the range and returns whether
  // the value changed.
  SliderModel slider(116);  // 100 positions for the range 0..10
  EXPECT_TRUE(slider.SetValue(5));
  EXPECT_EQ(slider.ThumbLeft(), 50);
  EXPECT_TRUE(slider.SetValue(20));
  EXPECT_EQ(slider.Value(), 10);
  EXPECT_EQ(slider.ThumbLeft(), 100);
  EXPECT_TRUE(slider.SetValue(-3));
  EXPECT_EQ(slider.Value(), 0);
  EXPECT_FALSE(slider.SetValue(0));

  // With range 0 to 3, each step is 33.3 positions, so 1 rounds to 33 and 2 rounds to 67.
  slider.SetMaximum(3);
  slider.SetValue(1);
  EXPECT_EQ(slider.ThumbLeft(), 33);
  slider.SetValue(2);
  EXPECT_EQ(slider.ThumbLeft(), 67);

  // Narrowing the range keeps the value where it can.
  SliderModel ranged(116);
  ranged.SetValue(8);
  // The value 8 still fits, so SetMinimum returns false and the thumb moves to (8 - 2) / 8 * 100 =
  // 75. The lower maximum then clamps the value to 4.
  EXPECT_FALSE(ranged.SetMinimum(2));
  EXPECT_EQ(ranged.ThumbLeft(), 75);
  EXPECT_TRUE(ranged.SetMaximum(4));
  EXPECT_EQ(ranged.Value(), 4);
  EXPECT_EQ(ranged.ThumbLeft(), 100);
}

TEST(SliderModel, PressBesideTheThumbCentresItAndOnlyAPressOnItDrags) {
  SliderModel slider(116);
  // Thumb at 0: a press at 58 centres the thumb there, position 50, value 5.
  EXPECT_TRUE(slider.Press(58));
  // The thumb is centred by subtracting 8 from the press, as 58 gives 50.
  EXPECT_EQ(slider.ThumbLeft(), 50);
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_FALSE(slider.Drag(90));  // that press was not on the thumb
  EXPECT_EQ(slider.ThumbLeft(), 50);

  // The thumb covers 50 to 65, so a press at 54 grabs it with offset 4 and Drag(94) puts its left
  // at 90.
  EXPECT_FALSE(slider.Press(54));  // grab offset 4
  EXPECT_TRUE(slider.Drag(94));
  EXPECT_EQ(slider.ThumbLeft(), 90);
  EXPECT_EQ(slider.Value(), 9);
  slider.Drag(500);
  EXPECT_EQ(slider.ThumbLeft(), 100);
  slider.Drag(-500);
  EXPECT_EQ(slider.ThumbLeft(), 0);
  EXPECT_EQ(slider.Value(), 0);

  // Halves round to even: positions 5 and 15 are values 0.5 and 1.5.
  slider.Press(13 + 40);
  // The first press moves the thumb away so that the second lands beside it. 13 - 8 = 5 maps to
  // 0.5, and 23 - 8 = 15 maps to 1.5.
  slider.Press(13);
  EXPECT_EQ(slider.ThumbLeft(), 5);
  EXPECT_EQ(slider.Value(), 0);
  slider.Press(23 + 40);
  slider.Press(23);
  EXPECT_EQ(slider.ThumbLeft(), 15);
  EXPECT_EQ(slider.Value(), 2);
}

TEST(SliderModel, TrackNoWiderThanTheThumbStaysAtTheMinimum) {
  // A track of 16 leaves no positions, so the thumb stays at 0 and the value stays at the minimum.
  SliderModel slider(16);
  slider.SetMinimum(3);
  EXPECT_EQ(slider.Value(), 3);
  slider.SetValue(7);
  EXPECT_EQ(slider.ThumbLeft(), 0);
  slider.Press(40);
  EXPECT_EQ(slider.ThumbLeft(), 0);
  EXPECT_EQ(slider.Value(), 3);
}

TEST(ThreeStepSliderModel, DragAfterPressOnTheThumbPicksAThird) {
  // The press at 5 grabs the thumb with offset 5. Drags to 40, 70 and 29 put its left at 35, 65
  // and 24 over 74 positions, giving the middle, maximum and minimum.
  ThreeStepSliderModel slider(90);
  slider.Slider().SetMinimum(2);
  slider.Press(5);
  EXPECT_TRUE(slider.Drag(40));
  EXPECT_EQ(slider.Slider().Value(), 4);  // (maximum - minimum) / 2
  EXPECT_TRUE(slider.Drag(70));
  EXPECT_EQ(slider.Slider().Value(), 10);
  EXPECT_TRUE(slider.Drag(29));
  EXPECT_EQ(slider.Slider().Value(), 2);

  // At 16 the press is just past the thumb, so the following drag is refused.
  slider.Press(16);  // just beside the thumb
  EXPECT_FALSE(slider.Drag(80));
  EXPECT_EQ(slider.Slider().Value(), 2);
}

TEST(ProgressBarLayout, CapsMiddleFillAndEndPiece) {
  // Width 106 leaves 100 inner pixels from 3 to 103, so 50 percent fills 3 to 53 and a one-pixel
  // end piece follows. The middle ends at 105, or at 104 when the flag is set.
  const ProgressBarLayout half = LayOutProgressBar(106, 50, false);
  EXPECT_EQ(half.left_cap, (Rect{0, 0, 4, 11}));
  EXPECT_EQ(half.middle, (Rect{4, 0, 105, 11}));
  EXPECT_EQ(half.right_cap, (Rect{103, 0, 106, 11}));
  EXPECT_EQ(half.fill, (Rect{3, 2, 53, 7}));
  EXPECT_EQ(half.end, (Rect{53, 2, 54, 7}));
  EXPECT_EQ(LayOutProgressBar(106, 50, true).middle, (Rect{4, 0, 104, 11}));

  struct Case {
    int width;
    int percent;
    std::optional<Rect> fill;
    std::optional<Rect> end;
  };
  for (const Case& c : {
           // Percentages are clamped to 0 to 100. At 0 only the end piece shows, and at 100 there
           // is none. Width 107 gives 101 inner pixels, so 33 percent fills 33. Width 3 draws
           // neither piece.
           Case{106, 0, std::nullopt, Rect{3, 2, 4, 7}},
           {106, 100, Rect{3, 2, 103, 7}, std::nullopt},
           {106, 250, Rect{3, 2, 103, 7}, std::nullopt},
           {106, -5, std::nullopt, Rect{3, 2, 4, 7}},
           {107, 33, Rect{3, 2, 36, 7}, Rect{36, 2, 37, 7}},
           {3, 50, std::nullopt, std::nullopt},
       }) {
    const ProgressBarLayout layout = LayOutProgressBar(c.width, c.percent, false);
    EXPECT_EQ(layout.fill, c.fill) << c.width << " " << c.percent;
    EXPECT_EQ(layout.end, c.end) << c.width << " " << c.percent;
  }
}

}  // namespace
}  // namespace kx::uikit
