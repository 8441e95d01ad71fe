/*
 * Holds each box's checked and enabled flags and its one-way group list, and unchecks groups
 * transitively when a box is checked.
 */
#include "uikit/check_box_group.h"

namespace kx::uikit {

std::size_t CheckBoxGroup::Add() {
  boxes_.emplace_back();
  return boxes_.size() - 1;
}

void CheckBoxGroup::Join(std::size_t box, std::size_t other) {
  if (box != other) boxes_[box].group.push_back(other);
}

void CheckBoxGroup::SetChecked(std::size_t box, bool checked) {
  boxes_[box].checked = checked;
  // Unchecking a box leaves every other box as it is.
  if (!checked) return;
  // A depth-first walk with visited marks; the checked box is marked first, so a circle leading
  // back to it leaves it checked. Example: A and B joined both ways, checking A unchecks B and
  // then skips A.
  std::vector<bool> visited(boxes_.size(), false);
  visited[box] = true;
  std::vector<std::size_t> pending = boxes_[box].group;
  while (!pending.empty()) {
    const std::size_t next = pending.back();
    pending.pop_back();
    if (visited[next]) continue;
    visited[next] = true;
    boxes_[next].checked = false;
    pending.insert(pending.end(), boxes_[next].group.begin(), boxes_[next].group.end());
  }
}

void CheckBoxGroup::Click(std::size_t box) {
  if (boxes_[box].enabled) SetChecked(box, !boxes_[box].checked);
}

}  // namespace kx::uikit
