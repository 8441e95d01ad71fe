/*
 * These tests check that PointingArrowList turns PointAt requests into timed ArrowStep lists. Each
 * Tick returns the steps that create, advance, blink or destroy arrow windows. Arrows are keyed: a
 * newer arrow for the same key retires the older one. Letters squeezes each list into one
 * character per step so that a whole lifetime can be compared as one string.
 */
#include "screen/control/pointing_arrow_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::screen::control {
namespace {

// One letter per step: C create, A advance, a advance with the alternate image, D destroy.
std::string Letters(const std::vector<ArrowStep>& steps) {
  std::string s;
  for (const ArrowStep& st : steps) {
    switch (st.action) {
      case ArrowStep::Action::kCreate:
        s += 'C';
        break;
      case ArrowStep::Action::kAdvance:
        s += st.alternate ? 'a' : 'A';
        break;
      case ArrowStep::Action::kDestroy:
        s += 'D';
        break;
    }
  }
  return s;
}

TEST(PointingArrowList, AnArrowLivesTwentyTicksAndBlinks) {
  PointingArrowList list;
  list.PointAt(0, {10, 20}, "Hier");
  std::string life;
  // 23 ticks cover the arrow's whole life. Tick 0 creates it, ticks 1 to 19 advance it (ticks 4,
  // 5, 8 and 9 with the alternate image), tick 20 destroys it, and ticks 21 and 22 return nothing.
  for (int tick = 0; tick < 23; ++tick) {
    const auto steps = list.Tick();
    if (tick == 0) {
      ASSERT_EQ(steps.size(), 1u);
      EXPECT_EQ(steps[0].tip, (ScreenPoint{10, 20}));
      EXPECT_EQ(steps[0].label, "Hier");
    }
    life += Letters(steps);
  }
  EXPECT_EQ(life, "CAAAaaAAaaAAAAAAAAAAD");
  EXPECT_TRUE(list.empty());
}

TEST(PointingArrowList, ANewArrowRetiresTheOldOneOfItsKey) {
  PointingArrowList list;
  list.PointAt(0, {1, 1});
  // Both requests for key 0 come before any tick, so only one create is made for key 0, and it
  // uses the later tip (2, 2).
  list.PointAt(0, {2, 2});  // replaces an arrow whose window does not exist yet
  list.PointAt(7, {3, 3});
  auto steps = list.Tick();
  ASSERT_EQ(Letters(steps), "CC");
  const int first_id = steps[0].id;
  EXPECT_EQ(steps[0].tip, (ScreenPoint{2, 2}));

  list.PointAt(0, {4, 4});
  steps = list.Tick();
  // The step order is: destroy the old key-0 arrow, advance the key-7 arrow, then create the new
  // key-0 arrow under a fresh id.
  EXPECT_EQ(Letters(steps), "DAC");
  EXPECT_EQ(steps[0].id, first_id);
  EXPECT_NE(steps[2].id, first_id);
}

}  // namespace
}  // namespace kx::screen::control
