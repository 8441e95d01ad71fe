/*
 * Checks that profile controls show a configuration's option values and write edits back to it.
 * Each test adds controls to a ProfileControls built on the fixture's registry, calls LoadControls
 * to show konfig_, changes ticks, enabled state or text, then calls StoreControls and reads the
 * configuration back. AnyControlChanged is false right after a load or a store and true once a
 * control has been edited since then.
 */
#include "admin/profiles/bound_controls.h"

#include <gtest/gtest.h>

#include "admin/profiles/profile_controls.h"
#include "admin/profiles/registered_options.h"

namespace kx::profiles {
namespace {

using config::BoolKey;
using config::IntKey;
using Side = TKXControlledPanelProfileCheckBox::Side;

class BoundControlsTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so controls_ already holds the registry when the
  // options are registered; controls are only added later, inside the tests.
  BoundControlsTest() { RegisterProgramOptions(registry_); }

  OptionRegistry registry_;
  // A fresh configuration from an empty environment; OptionBoxWritesOnlyWhileEnabled relies on its
  // ingz starting on and the inactivity test on tmsf not showing as ticked.
  config::TClientProgrammKonfig konfig_{config::ConfigEnvironment{}};
  ProfileControls controls_{registry_};
};

TEST_F(BoundControlsTest, CompartmentBoxesShowAndWriteTheirSide) {
  auto& own = controls_.Add<TKXControlledPanelProfileCheckBox>("fcsb", Side::kOwn);
  auto& peer = controls_.Add<TKXControlledPanelProfileCheckBox>("fcst", Side::kParticipant);
  // Each row gives a compartment value and the tick each side's box shows for it: the own box is
  // ticked from 1, the participant's box only at 2.
  const struct {
    std::int32_t value;
    bool own_ticked;
    bool peer_ticked;
  } shows[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const auto& c : shows) {
    konfig_.Set(IntKey::fcsb, c.value);
    konfig_.Set(IntKey::fcst, c.value);
    controls_.LoadControls(konfig_);
    EXPECT_EQ(own.Ticked(), c.own_ticked) << c.value;
    EXPECT_EQ(peer.Ticked(), c.peer_ticked) << c.value;
  }
  EXPECT_FALSE(controls_.AnyControlChanged());

  own.SetTicked(false);
  peer.SetTicked(false);
  EXPECT_TRUE(controls_.AnyControlChanged());
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::fcsb), 0);
  // Writing maps the other way: unticked gives 0 for the own side but 1 for the participant, and
  // ticked gives 2 for both.
  EXPECT_EQ(konfig_.Get(IntKey::fcst), 1) << "unticked for the participant means hidden there";
  EXPECT_FALSE(controls_.AnyControlChanged());
  own.SetTicked(true);
  peer.SetTicked(true);
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::fcsb), 2);
  EXPECT_EQ(konfig_.Get(IntKey::fcst), 2);
}

// The button built with false is ticked when inbs is true; storing with the other button ticked
// writes inbs false.
TEST_F(BoundControlsTest, DirectionRadioButtonsFollowAndSetInbs) {
  auto& plain = controls_.Add<TKXShowerProfileRadioButton>(false);
  auto& inverted = controls_.Add<TKXShowerProfileRadioButton>(true);
  konfig_.Set(BoolKey::inbs, true);
  controls_.LoadControls(konfig_);
  EXPECT_TRUE(plain.Ticked());
  EXPECT_FALSE(inverted.Ticked());
  plain.SetTicked(false);
  inverted.SetTicked(true);
  controls_.StoreControls(konfig_, false);
  EXPECT_FALSE(konfig_.Get(BoolKey::inbs));
}

// While the box is disabled StoreControls leaves ingz alone even though the box was unticked; once
// enabled again the same store writes false.
TEST_F(BoundControlsTest, OptionBoxWritesOnlyWhileEnabled) {
  auto& zoom = controls_.Add<TKXOptionProfileCheckBox>("ingz");
  controls_.LoadControls(konfig_);
  EXPECT_TRUE(zoom.Ticked());  // ingz starts on
  zoom.SetTicked(false);
  zoom.SetEnabled(false);
  controls_.StoreControls(konfig_, false);
  EXPECT_TRUE(konfig_.Get(BoolKey::ingz));
  zoom.SetEnabled(true);
  controls_.StoreControls(konfig_, false);
  EXPECT_FALSE(konfig_.Get(BoolKey::ingz));
}

// A ticked box writes the seconds the callback returns, or 15060 while that is 0; an unticked box
// writes 0.
TEST_F(BoundControlsTest, InactivityBoxWritesTheProfilesTimeOrTheDefault) {
  std::int32_t profile_seconds = 0;
  // The lambda captures by reference, so changing profile_seconds later changes what the next
  // StoreControls writes.
  auto& shower = controls_.Add<TKXTotmannOptionProfileCheckBox>(
      "tmsf", [&profile_seconds] { return profile_seconds; });
  controls_.LoadControls(konfig_);
  EXPECT_FALSE(shower.Ticked());
  shower.SetTicked(true);
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::tmsf), 15060);
  profile_seconds = 600;
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::tmsf), 600);
  shower.SetTicked(false);
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::tmsf), 0);
}

// Each button stands for one ikvf value; only the ticked one writes, so switching from 2 to the
// button for 0 stores 0.
TEST_F(BoundControlsTest, TransferMethodButtonsWriteTheTickedMethodOnly) {
  auto& automatic = controls_.Add<TKXTransferMethodProfileRadioButton>(0);
  auto& parkett = controls_.Add<TKXTransferMethodProfileRadioButton>(2);
  konfig_.Set(IntKey::ikvf, 2);
  controls_.LoadControls(konfig_);
  EXPECT_FALSE(automatic.Ticked());
  EXPECT_TRUE(parkett.Ticked());
  parkett.SetTicked(false);
  automatic.SetTicked(true);
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(IntKey::ikvf), 0);
}

// Text with quotes and a semicolon is stored exactly as typed, with no escaping left in the
// configuration.
TEST_F(BoundControlsTest, TemplateTextIsKeptAsEdited) {
  auto& xml = controls_.Add<TKXSysInfoXMLOption>();
  konfig_.Set(config::TextKey::sixl, "<alt/>");
  controls_.LoadControls(konfig_);
  EXPECT_EQ(xml.Text(), "<alt/>");
  xml.SetText("<neu a=\"1;2\"/>");
  EXPECT_TRUE(controls_.AnyControlChanged());
  controls_.StoreControls(konfig_, false);
  EXPECT_EQ(konfig_.Get(config::TextKey::sixl), "<neu a=\"1;2\"/>");
}

}  // namespace
}  // namespace kx::profiles
