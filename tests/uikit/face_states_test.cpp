/*
 * Tests the widget-free rules behind the skinned controls: which face number a button or check box
 * shows, which sheet anchor fills each face slot, how a double-button half's state changes, how
 * ButtonPointer follows hover, press and click, how CheckBoxGroup unchecks linked boxes, and how
 * captioned faces are sized and where their caption is drawn.
 */
#include "uikit/face_states.h"

#include <gtest/gtest.h>

#include "uikit/button_pointer.h"
#include "uikit/captioned_face.h"
#include "uikit/check_box_group.h"

namespace kx::uikit {
namespace {

TEST(FaceStates, ButtonAndCheckBoxStateNumbers) {
  struct Case {
    bool enabled;
    bool active;  // pressed or down for buttons, checked for check boxes
    bool hover;
    int button;
    int check_box;
  };
  for (const Case& c : {
           // Buttons show 3 when active with or without hover and 0 whenever disabled; check boxes
           // add 4 for checked with hover and keep 6 for disabled and checked.
           Case{true, false, false, 1, 1},
           {true, false, true, 2, 2},
           {true, true, false, 3, 3},
           {true, true, true, 3, 4},
           {false, false, false, 0, 0},
           {false, false, true, 0, 0},
           {false, true, false, 0, 6},
           {false, true, true, 0, 6},
       }) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.active << c.hover);
    EXPECT_EQ(ButtonStateNumber(c.enabled, c.active, c.hover), c.button);
    EXPECT_EQ(CheckBoxStateNumber(c.enabled, c.active, c.hover), c.check_box);
  }
}

TEST(FaceStates, ImageSetAnchorsFillTheSlots) {
  const std::array<Point, 4> button{{{1, 0}, {2, 0}, {3, 0}, {4, 0}}};
  const FaceSlots button_slots = ButtonFaceSlots(button);
  for (std::size_t slot = 0; slot < kFaceSlotCount; ++slot) {
    // Slot 2 takes the second anchor, slot 3 the third and every other slot the first; the fourth
    // anchor fills no slot.
    const int expected = slot == 2 ? 2 : slot == 3 ? 3 : 1;
    EXPECT_EQ(button_slots[slot].x, expected) << slot;
  }

  std::array<Point, 8> check_box;
  for (int i = 0; i < 8; ++i) check_box[static_cast<std::size_t>(i)] = {i + 1, 0};
  const FaceSlots box_slots = CheckBoxFaceSlots(check_box);
  // Slot 0 takes the fifth anchor, slots 1 to 4 the first four, slot 6 the eighth and the rest the
  // first; the sixth and seventh fill no slot.
  const int expected[kFaceSlotCount] = {5, 1, 2, 3, 4, 1, 8, 1, 1};
  for (std::size_t slot = 0; slot < kFaceSlotCount; ++slot) {
    EXPECT_EQ(box_slots[slot].x, expected[slot]) << slot;
  }
}

TEST(FaceStates, DoubleButtonBlinksWhileCheckedAndAskingForAttention) {
  const DoubleButtonHalf right{false, false};
  const DoubleButtonHalf left_hovered{true, true};
  // With base state 3 or 4 and the flag set, the half becomes 5 or 7 at counts 13 and 12; with the
  // flag clear, or base 1 or 6, it keeps the state it was given.
  EXPECT_EQ(DoubleButtonHalfState(3, true, 13, right), 5);
  EXPECT_EQ(DoubleButtonHalfState(4, true, 12, right), 7);
  EXPECT_EQ(DoubleButtonHalfState(3, true, 0, left_hovered), 4);
  EXPECT_EQ(DoubleButtonHalfState(3, true, 13, {true, false}), 5);
  EXPECT_EQ(DoubleButtonHalfState(3, false, 13, right), 3);
  EXPECT_EQ(DoubleButtonHalfState(1, true, 13, left_hovered), 1);
  EXPECT_EQ(DoubleButtonHalfState(6, true, 13, right), 6);
}

TEST(ButtonPointer, HoverPressAndClickFollowThePointer) {
  ButtonPointer button;
  // Move takes whether the pointer is inside, whether the button is uncovered there and whether
  // the button is held.
  button.Move(true, true, false);
  EXPECT_TRUE(button.Hover());
  EXPECT_TRUE(button.WantsCapture());
  button.Press();
  EXPECT_TRUE(button.Pressed());
  EXPECT_EQ(ButtonStateNumber(true, button.Pressed(), button.Hover()), 3);
  button.Move(false, true, true);  // dragged off while held: no longer pressed
  EXPECT_FALSE(button.Hover());
  EXPECT_FALSE(button.Pressed());
  EXPECT_FALSE(button.Release(true));  // released outside: no click

  button.Move(true, false, false);  // inside, but another window covers it
  EXPECT_FALSE(button.Hover());
  button.Press();
  // A press counts only while hovering, so pressing on the covered button does nothing.
  EXPECT_FALSE(button.Pressed());
  EXPECT_TRUE(button.Release(true));    // the last position was inside
  EXPECT_FALSE(button.Release(false));  // a disabled button clicks never

  button.Move(true, true, true);
  // Coming back inside while held presses the button again.
  EXPECT_TRUE(button.Pressed());
  button.Leave();
  // Leave clears both hover and press, so the following release gives no click.
  EXPECT_FALSE(button.Hover() || button.Pressed());
  EXPECT_FALSE(button.Release(true));
}

TEST(CheckBoxGroup, CheckingUnchecksTheGroupAndTheirGroupsInTurn) {
  CheckBoxGroup boxes;
  const std::size_t a = boxes.Add();
  const std::size_t b = boxes.Add();
  const std::size_t c = boxes.Add();
  const std::size_t lone = boxes.Add();
  // a and b name each other; b also names c, which names a: a circle.
  boxes.Join(a, b);
  boxes.Join(b, a);
  boxes.Join(b, c);
  boxes.Join(c, a);
  boxes.SetChecked(lone, true);
  boxes.SetChecked(b, true);
  boxes.SetChecked(c, true);
  // Clicking a unchecks b, then b's group unchecks c; lone belongs to no group and stays checked,
  // and a stays checked although the circle leads back to it.
  boxes.Click(a);
  EXPECT_TRUE(boxes.Checked(a));
  EXPECT_FALSE(boxes.Checked(b));
  EXPECT_FALSE(boxes.Checked(c));  // through b's group
  EXPECT_TRUE(boxes.Checked(lone));

  boxes.Click(a);  // unchecking touches nobody else
  EXPECT_FALSE(boxes.Checked(a));
  boxes.SetChecked(c, true);
  boxes.SetEnabled(a, false);
  // A disabled box ignores the click, so c keeps its check.
  boxes.Click(a);
  EXPECT_FALSE(boxes.Checked(a));
  EXPECT_TRUE(boxes.Checked(c));
}

TEST(CaptionedFace, WidthIsCaptionPlusTwelveWithinEightyAndTheSetMaximum) {
  struct Case {
    int caption;
    int max;
    int width;
  };
  for (const Case& c : {
           // The width is caption plus 12, at least 80 and at most the set maximum: 69 gives 81,
           // 90 gives 102 cut to 101, and with caption 0 and maximum 60 the minimum 80 wins.
           Case{14, 101, 80},  // "OK": at least 80
           {68, 101, 80},
           {69, 101, 81},
           {89, 101, 101},
           {90, 101, 101},  // cut at the maximum
           {103, 115, 115},
           {60, 115, 80},
           {0, 60, 80},  // the minimum wins over a smaller maximum
       }) {
    EXPECT_EQ(CaptionedFaceWidth(c.caption, c.max), c.width) << c.caption << "/" << c.max;
  }
  EXPECT_EQ(kCaptionedCheckBoxSets[0].max_width, 101);
  EXPECT_EQ(kCaptionedCheckBoxSets[1].caption, "Verbinden");
}

TEST(CaptionedFace, CaptionPlacementPerFace) {
  constexpr Rgb kBlack{0, 0, 0};
  // 40-pixel caption on an 80-pixel face: centred at 20.
  using Strokes = std::vector<CaptionStroke>;
  // (80 - 40) / 2 gives x 20 at y 4; the checked face draws one pixel right and down, and the
  // disabled face draws white there first, then grey at the normal place.
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kNormal, 40, 80), (Strokes{{{20, 4}, kBlack}}));
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kHover, 40, 80), (Strokes{{{20, 4}, kBlack}}));
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kChecked, 40, 80), (Strokes{{{21, 5}, kBlack}}));
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kDisabled, 40, 80),
            (Strokes{{{21, 5}, {255, 255, 255}}, {{20, 4}, {128, 128, 128}}}));
  // A caption that fills the face starts 6 in; a wider one too, and is cut on the right.
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kNormal, 89, 101)[0].at, (Point{6, 4}));
  EXPECT_EQ(CaptionStrokes(CaptionedFace::kNormal, 120, 101)[0].at, (Point{6, 4}));
}

}  // namespace
}  // namespace kx::uikit
