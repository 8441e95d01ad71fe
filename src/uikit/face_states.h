#pragma once
// Which face a skinned button or check box shows. A control holds nine face slots, filled from
// its image set's anchors, and shows the slot of its state number.
//
// Button (image sets 3001..3034): state 0 disabled, 3 pressed or held down, 2 hovering, else 1.
// Its set has four anchors: the first fills every slot, the second goes to slot 2, the third to
// slot 3; the fourth is not used.
//
// Check box (image sets 2001..2006): enabled and unchecked 1, or 2 while hovering or pressed;
// enabled and checked 3, or 4 while hovering or pressed; disabled 0, or 6 when checked. Its set
// has eight anchors: the first fills every slot, the second to fifth go to slots 2, 3, 4 and 0,
// the eighth to slot 6; the sixth and seventh are not used.
//
// Double button (image sets 4001..4009): a check box drawn as two halves. While it is checked and
// asks for attention, states 3 and 4 blink between 5 and 7 with the panel's tick count (5 above
// 12); the left half shows 4 instead while the pointer is over the control.

#include <array>
#include <cstddef>

#include "uikit/rect.h"

namespace kx::uikit {

inline constexpr std::size_t kFaceSlotCount = 9;
using FaceSlots = std::array<Point, kFaceSlotCount>;

FaceSlots ButtonFaceSlots(const std::array<Point, 4>& anchors);
FaceSlots CheckBoxFaceSlots(const std::array<Point, 8>& anchors);

int ButtonStateNumber(bool enabled, bool pressed_or_down, bool hover);
int CheckBoxStateNumber(bool enabled, bool checked, bool hover_or_pressed);

struct DoubleButtonHalf {
  bool left = false;
  bool pointer_over_control = false;
};

int DoubleButtonHalfState(int check_box_state, bool attention, int panel_ticks,
                          DoubleButtonHalf half);

}  // namespace kx::uikit
