/*
 * Tests the start profile manager's New, Copy, Rename, Delete, Save, Select and Close against a
 * fake server and scripted dialog answers. Every change goes to the server before the profile
 * book, so a throwing server leaves the book as it was. A changed profile is offered for saving
 * before another operation; yes saves it, no drops the change, and cancel stops the operation. The
 * fake server numbers inserted profiles from 40 and logs each call, and the scripted questions log
 * each prompt and return fixed answers.
 */
#include "admin/profiles/start_profile_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "admin/profiles/bound_controls.h"
#include "admin/profiles/registered_options.h"

namespace kx::profiles {
namespace {

using Answer = StartProfileManager::Answer;

// The server's side as the profile operations see it: numbers handed out on insert.
class FakeServer final : public ProfileServer {
 public:
  // Fail runs first, so a set failure throws before anything is logged or stored.
  void InsertProfile(const mediation::TProfil& profile) override {
    Fail();
    calls.push_back("insert " + profile.name);
    stored.push_back(profile);
    // Only the stored copy is numbered; the profile passed in stays unchanged.
    stored.back().profile_number = next_number++;
  }
  void UpdateProfile(const mediation::TProfil& profile) override {
    Fail();
    calls.push_back("update " + std::to_string(profile.profile_number) + " " + profile.name);
    for (auto& kept : stored) {
      // Replaces each stored profile with the same number; an unknown number changes nothing.
      if (kept.profile_number == profile.profile_number) kept = profile;
    }
  }
  void DeleteProfile(const mediation::TProfil& profile) override {
    Fail();
    // Only logs the call; the stored list still holds the profile.
    calls.push_back("delete " + std::to_string(profile.profile_number));
  }
  std::vector<mediation::TProfil> ServerProfiles() override { return stored; }

  // A non-empty failure text makes every server call throw it; the manager then shows that text,
  // as the last test checks.
  void Fail() const {
    if (!failure.empty()) throw std::runtime_error(failure);
  }
  std::vector<std::string> calls;
  std::vector<mediation::TProfil> stored;
  std::int32_t next_number = 40;
  std::string failure;
};

class ScriptedQuestions final : public StartProfileManager::Questions {
 public:
  // Every yes/no/cancel question gets save_answer, so all save offers in a test get the same
  // answer until the test changes it.
  Answer AskYesNoCancel(const std::string& text) override {
    asked.push_back(text);
    return save_answer;
  }
  bool AskYesNo(const std::string& text) override {
    asked.push_back(text);
    return yes;
  }
  // The prompt is logged as "name? " plus the proposed name; the returned name is unset unless a
  // test sets it.
  std::optional<std::string> AskName(const std::string& proposed) override {
    asked.push_back("name? " + proposed);
    return name;
  }
  void ShowMessage(const std::string& text) override { shown.push_back(text); }

  Answer save_answer = Answer::kYes;
  bool yes = true;
  std::optional<std::string> name;
  std::vector<std::string> asked;
  std::vector<std::string> shown;
};

class StartProfileManagerTest : public ::testing::Test {
 protected:
  StartProfileManagerTest() {
    RegisterProgramOptions(registry_);
    book_.BuildStandardProfile();
    chat_ = &controls_.Add<TKXControlledPanelProfileCheckBox>(
        "fcst", TKXControlledPanelProfileCheckBox::Side::kParticipant);
  }

  OptionRegistry registry_;
  config::TClientProgrammKonfig running_{config::ConfigEnvironment{}};
  ProfileBook book_{registry_, running_, {}};
  FakeServer server_;
  ScriptedQuestions questions_;
  ProfileControls controls_{registry_};
  TKXControlledPanelProfileCheckBox* chat_ = nullptr;
  // Declared last so that every collaborator exists when the manager is built.
  StartProfileManager manager_{book_, registry_, server_, questions_, controls_};
};

TEST_F(StartProfileManagerTest, NewCopyRenameAndDeleteGoToTheServerFirst) {
  ASSERT_TRUE(manager_.Select("Standardprofil"));
  // New inserts on the server first and takes the number the server gave it, 40.
  ASSERT_TRUE(manager_.New());
  EXPECT_EQ(manager_.Shown(), "Neues Profil1");
  EXPECT_EQ(book_.Profile("Neues Profil1")->profile_number, 40);

  chat_->SetTicked(false);
  // Unticking changes the profile, so Copy first offers to save it; the yes answer causes "update
  // 40" before the copy is inserted.
  ASSERT_TRUE(manager_.Copy());  // the change is offered and saved first
  EXPECT_EQ(questions_.asked.back(),
            "Sie haben das Profil 'Neues Profil1' ge\xC3\xA4ndert.\r\nM\xC3\xB6"
            "chten Sie die \xC3\x84nderungen speichern?");
  EXPECT_EQ(manager_.Shown(), "Kopie von Neues Profil1");
  // The copy holds the saved value: unticked means fcst 1.
  EXPECT_EQ(book_.Profile("Kopie von Neues Profil1")->konfig->Get(config::IntKey::fcst), 1);

  // Surrounding blanks and the asterisks are removed from the new name.
  ASSERT_TRUE(manager_.Rename("  *Vertrieb*  "));
  EXPECT_EQ(manager_.Shown(), "Vertrieb");
  // Names collide regardless of case; the refusal is shown and no server call is made.
  EXPECT_FALSE(manager_.Rename("neues profil1"));
  EXPECT_EQ(questions_.shown.back(),
            "Der Profilname 'neues profil1' existiert bereits. Bitte w\xC3\xA4hlen Sie einen "
            "anderen Profilnamen!");

  ASSERT_TRUE(manager_.Delete());
  EXPECT_EQ(book_.FindProfile("Vertrieb"), -1);
  EXPECT_EQ(manager_.Shown(), "Neues Profil1");  // the neighbour
  EXPECT_EQ(server_.calls,
            (std::vector<std::string>{"insert Neues Profil1", "update 40 Neues Profil1",
                                      "insert Kopie von Neues Profil1", "update 41 Vertrieb",
                                      "delete 41"}));
  // true after the successful server changes above.
  EXPECT_TRUE(manager_.AnythingStored());
}

TEST_F(StartProfileManagerTest, TheStandardProfileIsSavedOnlyAsANewOne) {
  ASSERT_TRUE(manager_.Select("Standardprofil"));
  chat_->SetTicked(false);
  questions_.name = "Ohne Chat";
  // The standard profile cannot take the change, so a message is shown, a new name is asked for
  // with "Neues Profil1" proposed, and the change goes into a new profile under the entered name.
  ASSERT_TRUE(manager_.Save());
  EXPECT_EQ(questions_.shown.front().rfind("Die Options\xC3\xA4nderungen k\xC3\xB6nnen nicht", 0),
            0u);
  EXPECT_EQ(questions_.asked.back(), "name? Neues Profil1");
  // The standard profile keeps fcst 2 and is never turned into a server profile.
  EXPECT_EQ(book_.Profile("Standardprofil")->konfig->Get(config::IntKey::fcst), 2);
  EXPECT_EQ(book_.Profile("Ohne Chat")->konfig->Get(config::IntKey::fcst), 1);
  // The server receives the new profile's options text as consultant_config.
  EXPECT_EQ(server_.stored.at(0).consultant_config,
            registry_.OptionsToText(*book_.Profile("Ohne Chat")->konfig, {}, false));
  EXPECT_FALSE(book_.Profile("Standardprofil")->kind == ProfileKind::kServer);
}

TEST_F(StartProfileManagerTest, CancelKeepsTheChangedProfileAndFailuresChangeNothing) {
  ASSERT_TRUE(manager_.Select("Standardprofil"));
  ASSERT_TRUE(manager_.New());
  chat_->SetTicked(false);
  // Cancel on the save offer makes Select and Close return false and keeps the changed profile
  // shown.
  questions_.save_answer = Answer::kCancel;
  EXPECT_FALSE(manager_.Select("Standardprofil"));
  EXPECT_FALSE(manager_.Close());
  EXPECT_EQ(manager_.Shown(), "Neues Profil1");

  // With No, changes are dropped unsaved; the failing server then makes New fail, its text is
  // shown and no profile is added.
  questions_.save_answer = Answer::kNo;
  server_.failure = "Keine Berechtigung";
  EXPECT_FALSE(manager_.New());
  EXPECT_EQ(questions_.shown.back(), "Keine Berechtigung");
  EXPECT_EQ(book_.FindProfile("Neues Profil2"), -1);
  // The failed Delete keeps the profile in the book.
  EXPECT_FALSE(manager_.Delete());
  EXPECT_NE(book_.FindProfile("Neues Profil1"), -1);
  // With the answer No, Close succeeds even though the server still fails.
  EXPECT_TRUE(manager_.Close());
}

}  // namespace
}  // namespace kx::profiles
