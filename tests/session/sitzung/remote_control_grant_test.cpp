// The peer's remote control: when a grant needs the question, what the peer may ask for, and the
// order in which a withdrawal stops input and tells the others.
#include "session/sitzung/remote_control_grant.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11_input/testing/fake_hot_key_registry.h"

namespace kx::session::sitzung {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class JournalHost final : public RemoteControlGrant::Host {
 public:
  explicit JournalHost(std::vector<std::string>& journal) : journal_(journal) {}
  bool IsShowing() const override { return showing; }
  void StopRemoteInput() override { journal_.push_back("stop input"); }
  void GrantChanged() override { journal_.push_back("changed"); }
  bool showing = false;

 private:
  std::vector<std::string>& journal_;
};

class RemoteControlGrantTest : public ::testing::Test {
 protected:
  RemoteControlGrantTest() { konfig_.Set(config::BoolKey::afmg, true); }

  config::TClientProgrammKonfig konfig_{config::ConfigEnvironment{}};
  platform::FakeHotKeyRegistry hot_keys_;
  std::vector<std::string> journal_;
  JournalHost host_{journal_};
};

TEST_F(RemoteControlGrantTest, WithoutADialogAGrantThatMustBeAskedNeverComes) {
  RemoteControlGrant grant(konfig_, hot_keys_, nullptr, host_);
  grant.Set(true, true);
  EXPECT_FALSE(grant.Granted());
  EXPECT_THAT(journal_, IsEmpty());
  // With fson 1 nothing is asked.
  konfig_.Set(config::IntKey::fson, 1);
  grant.Set(true, true);
  EXPECT_TRUE(grant.Granted());
}

TEST_F(RemoteControlGrantTest, ThePeerIsHeardOnlyWhileThisSideShows) {
  konfig_.Set(config::IntKey::fson, 1);
  RemoteControlGrant grant(konfig_, hot_keys_, nullptr, host_);
  grant.PeerRequested(true);
  EXPECT_FALSE(grant.Granted());
  host_.showing = true;
  grant.PeerRequested(true);
  EXPECT_TRUE(grant.Granted());
  grant.PeerRequested(true);  // no change, nothing told
  EXPECT_THAT(journal_, ElementsAre("changed"));
  // A withdrawal while showing stops the peer's input before anyone hears of it.
  grant.PeerRequested(false);
  EXPECT_FALSE(grant.Granted());
  EXPECT_THAT(journal_, ElementsAre("changed", "stop input", "changed"));
}

TEST_F(RemoteControlGrantTest, ChangingTheShowPermissionModeAppliesTheGrantAgain) {
  RemoteControlGrant grant(konfig_, hot_keys_, nullptr, host_);
  EXPECT_FALSE(grant.ShowPermissionMode());
  grant.SetShowPermissionMode(true);
  EXPECT_TRUE(grant.ShowPermissionMode());
  EXPECT_THAT(journal_, ElementsAre("changed"));
}

}  // namespace
}  // namespace kx::session::sitzung
