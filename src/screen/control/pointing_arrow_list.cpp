/*
 * Keeps the arrows under one mutex. PointAt replaces a key's arrow with a fresh one at age 0, and
 * Tick turns each arrow's age into a create, advance or destroy step for the view, then ages it.
 * Ids from next_id_ tie the steps to the view's windows.
 */
#include "screen/control/pointing_arrow_list.h"

#include <algorithm>

namespace kx::screen::control {

void PointingArrowList::PointAt(int key, ScreenPoint tip) { PointAt(key, tip, {}); }

void PointingArrowList::PointAt(int key, ScreenPoint tip, std::string label) {
  std::lock_guard lock(mutex_);
  std::erase_if(arrows_, [&](const Arrow& a) {
    if (a.key != key) return false;
    if (a.age > 0) retired_.push_back(a.id);  // age 0: its window does not exist yet
    return true;
  });
  arrows_.push_back({next_id_++, key, tip, 0, std::move(label)});
}

std::vector<ArrowStep> PointingArrowList::Tick() {
  std::lock_guard lock(mutex_);
  std::vector<ArrowStep> steps;
  // Retired ids are reported first and then cleared, so each of their destroy steps goes out once.
  for (int id : retired_) steps.push_back({ArrowStep::Action::kDestroy, id, {}, 0, false, {}});
  retired_.clear();
  for (Arrow& a : arrows_) {
    // Ages 4, 5, 8 and 9 show the alternate half, which makes two blinks.
    const bool alternate = a.age == 4 || a.age == 5 || a.age == 8 || a.age == 9;
    const ArrowStep::Action action = a.age == 0                ? ArrowStep::Action::kCreate
                                     : a.age >= kLifetimeTicks ? ArrowStep::Action::kDestroy
                                                               : ArrowStep::Action::kAdvance;
    steps.push_back({action, a.id, a.tip, a.age, alternate, a.label});
    ++a.age;
  }
  // An arrow at age 20 gets its destroy step above, its age becomes 21, and it is removed here.
  std::erase_if(arrows_, [](const Arrow& a) { return a.age > kLifetimeTicks; });
  return steps;
}

bool PointingArrowList::empty() const {
  std::lock_guard lock(mutex_);
  return arrows_.empty() && retired_.empty();
}

}  // namespace kx::screen::control
