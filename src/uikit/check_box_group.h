#pragma once
// The checked flags of a window's skinned check boxes and the groups that tie them. Each box
// names the boxes of its group; checking a box unchecks every box of its group, and the boxes of
// their groups in turn, never the box just checked. Groups may name each other in circles: every
// box is visited once.

#include <cstddef>
#include <vector>

namespace kx::uikit {

class CheckBoxGroup {
 public:
  // Adds an unchecked, enabled box and returns its index.
  std::size_t Add();
  // Puts other into the group of box (one direction; call twice for a mutual group).
  void Join(std::size_t box, std::size_t other);

  bool Checked(std::size_t box) const { return boxes_[box].checked; }
  void SetEnabled(std::size_t box, bool enabled) { boxes_[box].enabled = enabled; }
  void SetChecked(std::size_t box, bool checked);

  // A click released inside the box: inverts an enabled box, ignored on a disabled one.
  void Click(std::size_t box);

 private:
  struct Box {
    bool checked = false;
    bool enabled = true;
    std::vector<std::size_t> group;
  };
  std::vector<Box> boxes_;
};

}  // namespace kx::uikit
