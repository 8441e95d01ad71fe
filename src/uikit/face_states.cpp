/*
 * Turns button and check box conditions into state numbers, and sheet anchors into face slots
 * indexed by those numbers.
 */
#include "uikit/face_states.h"

namespace kx::uikit {

FaceSlots ButtonFaceSlots(const std::array<Point, 4>& anchors) {
  FaceSlots slots;
  // Every slot starts as the first anchor, so any state not set below draws that face.
  slots.fill(anchors[0]);
  slots[2] = anchors[1];
  slots[3] = anchors[2];
  return slots;
}

FaceSlots CheckBoxFaceSlots(const std::array<Point, 8>& anchors) {
  FaceSlots slots;
  slots.fill(anchors[0]);
  slots[2] = anchors[1];
  slots[3] = anchors[2];
  slots[4] = anchors[3];
  slots[0] = anchors[4];
  slots[6] = anchors[7];
  return slots;
}

int ButtonStateNumber(bool enabled, bool pressed_or_down, bool hover) {
  if (!enabled) return 0;
  if (pressed_or_down) return 3;
  return hover ? 2 : 1;
}

int CheckBoxStateNumber(bool enabled, bool checked, bool hover_or_pressed) {
  // Check box states: 0 disabled unchecked, 6 disabled checked, 1 or 2 unchecked, 3 or 4 checked,
  // the higher number under hover or press.
  if (!enabled) return checked ? 6 : 0;
  if (checked) return hover_or_pressed ? 4 : 3;
  return hover_or_pressed ? 2 : 1;
}

int DoubleButtonHalfState(int check_box_state, bool attention, int panel_ticks,
                          DoubleButtonHalf half) {
  // Attention changes only the checked states 3 and 4. The left half under the pointer gets 4;
  // otherwise more than 12 panel ticks give 5 and fewer give 7, so 12 ticks still give 7.
  if (!attention || (check_box_state != 3 && check_box_state != 4)) return check_box_state;
  if (half.left && half.pointer_over_control) return 4;
  return panel_ticks > 12 ? 5 : 7;
}

}  // namespace kx::uikit
