/*
 * Tests that the session profile manager starts on the running configuration's profile, shows that
 * profile in the bound controls, and on Apply does three things: it writes the options into the
 * running configuration, sends the changed options as text and reports the applied profile. The
 * fixture registers the options, builds the standard profile plus a server profile whose option
 * text is fcst:1, and binds one participant-side check box to fcst. Open builds a manager over
 * these and records each (profile, changed) callback in shown_.
 */
#include "admin/profiles/session_profile_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "admin/profiles/bound_controls.h"
#include "admin/profiles/registered_options.h"

namespace kx::profiles {
namespace {

// Keeps every configuration text it is handed and reports each send as succeeded.
class SentTexts final : public ConfigurationSender {
 public:
  bool SendConfiguration(std::string_view text) override {
    texts.emplace_back(text);
    return true;
  }
  std::vector<std::string> texts;
};

class SessionProfileManagerTest : public ::testing::Test {
 protected:
  // Options are registered before the standard profile is built from them, and the sender is set
  // before any Apply so that sent texts land in sent_.
  SessionProfileManagerTest() {
    RegisterProgramOptions(registry_);
    book_.BuildStandardProfile();
    book_.SetSender(&sent_);
    book_.AddOrUpdateProfile("Ohne Chat", ProfileKind::kServer, "fcst:1", {});
    // As the tests show, ticked goes with fcst 2 and unticked with fcst 1.
    chat_ = &controls_.Add<TKXControlledPanelProfileCheckBox>(
        "fcst", TKXControlledPanelProfileCheckBox::Side::kParticipant);
  }

  SessionProfileManager Open() {
    return SessionProfileManager(
        book_, registry_, running_, controls_,
        [this](const std::string& prof, bool changed) { shown_.emplace_back(prof, changed); });
  }

  OptionRegistry registry_;
  config::TClientProgrammKonfig running_{config::ConfigEnvironment{}};
  // Members are built in declaration order, so registry_ and running_ exist before the book takes
  // them.
  ProfileBook book_{registry_, running_, {}};
  SentTexts sent_;
  ProfileControls controls_{registry_};
  TKXControlledPanelProfileCheckBox* chat_ = nullptr;
  // One entry per Apply: the applied profile name and whether the controls differed from that
  // profile.
  std::vector<std::pair<std::string, bool>> shown_;
};

TEST_F(SessionProfileManagerTest, OpeningAProfileAndApplyingItChangesTheSessionAndProf) {
  SessionProfileManager manager = Open();
  // With no prof set in the running configuration, the standard profile is the one edited.
  EXPECT_EQ(manager.Edited(), "Standardprofil");
  EXPECT_TRUE(chat_->Ticked());
  EXPECT_FALSE(manager.ApplyEnabled());
  // Two save entries come first, then an empty separator, then one open entry for each profile in
  // the book.
  EXPECT_EQ(manager.MenuTexts(), (std::vector<std::string>{"Profil 'Standardprofil' speichern",
                                                           "Als neues Profil speichern", "",
                                                           "Profil 'Standardprofil' \xC3\xB6"
                                                           "ffnen",
                                                           "Profil 'Ohne Chat' \xC3\xB6"
                                                           "ffnen"}));

  // The lookup ignores case.
  ASSERT_TRUE(manager.OpenProfile("ohne chat"));
  EXPECT_FALSE(chat_->Ticked());
  EXPECT_TRUE(manager.ApplyEnabled());
  manager.Apply();
  EXPECT_EQ(running_.Get(config::IntKey::fcst), 1);
  EXPECT_EQ(running_.Get(config::TextKey::prof), "Ohne Chat");
  // Only the changed option is sent, and it is sent as fcsb with 0 for an fcst of 1.
  EXPECT_EQ(sent_.texts, std::vector<std::string>{"fcsb:0;"});
  // false, because the controls match the applied profile exactly.
  EXPECT_EQ(shown_, (std::vector<std::pair<std::string, bool>>{{"Ohne Chat", false}}));
}

TEST_F(SessionProfileManagerTest, AChangedControlIsAppliedUnderTheEditedName) {
  running_.Set(config::TextKey::prof, "Ohne Chat");
  running_.Set(config::IntKey::fcst, 1);
  SessionProfileManager manager = Open();
  EXPECT_EQ(manager.Edited(), "Ohne Chat");
  // Ticking makes the controls differ from the edited profile, which enables Apply.
  chat_->SetTicked(true);
  ASSERT_TRUE(manager.ApplyEnabled());
  manager.Apply();
  // The value comes from the control, fcst 2, while the profile name stays the edited one, and the
  // report says changed.
  EXPECT_EQ(running_.Get(config::IntKey::fcst), 2);
  EXPECT_EQ(sent_.texts, std::vector<std::string>{"fcsb:1;"});
  EXPECT_EQ(shown_, (std::vector<std::pair<std::string, bool>>{{"Ohne Chat", true}}));

  ASSERT_TRUE(manager.OpenProfile("Standardprofil"));
  manager.Apply();
  // Applying the standard profile leaves prof as an empty text.
  EXPECT_EQ(running_.Get(config::TextKey::prof), "");
}

}  // namespace
}  // namespace kx::profiles
