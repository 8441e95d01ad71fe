// The session's recording: who starts it how, what the peer hears, and what the peer's messages do.
#include "session/sitzung/recording_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/private_temp_dir.h"
#include "session/connection/record_values.h"
#include "platform/testing/fake_clock.h"

namespace kx::session::sitzung {
namespace {

using connection::MsgKind;
using recording::RecordingState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes what the control asks of the session and tells the features.
class Spy final : public RecordingControl::Host, public SessionFeature {
 public:
  bool IsConnected() const override { return connected; }
  bool IsShowing() const override { return showing; }
  // A fixed value half a unit above the 36526.0 handed to the control in Make.
  double ConnectionTime() const override { return 36526.5; }
  void SendFullPicture() override { notes.push_back("picture"); }
  // Queue notes read "queue" and QueueIfConnected notes read "tell", so a test can see which path
  // a message took.
  void Queue(connection::tP2PMessage message) override { notes.push_back(Text("queue", message)); }
  void QueueIfConnected(connection::tP2PMessage message) override {
    notes.push_back(Text("tell", message));
  }
  void OnSessionEvent(SessionEvent event) override { notes.emplace_back(ToString(event)); }
  // Encodes the three buttons as letters, uppercase when enabled, in the order record, stop,
  // pause. For example, "rSP" means record is disabled while stop and pause are enabled.
  void ShowRecordControls(const RecordControls& c) override {
    controls.push_back(std::string(c.record.enabled ? "R" : "r") + (c.stop.enabled ? "S" : "s") +
                       (c.pause.enabled ? "P" : "p"));
  }

  bool connected = true;
  bool showing = false;
  std::vector<std::string> notes;
  std::vector<std::string> controls;

 private:
  // Names the message by whether its kind is recording and by the first 32-bit value of its data,
  // for example "tell recording 1".
  static std::string Text(const char* what, const connection::tP2PMessage& message) {
    const bool recording = message.Kind() == MsgKind::kRecording;
    return std::string(what) + (recording ? " recording " : " other ") +
           std::to_string(connection::ReadU32(message.Data()));
  }
};

class RecordingControlTest : public ::testing::Test {
 protected:
  // The control gets a version text, the temp directory, a time of 36526.0, the feature list
  // holding the spy, and null as its last argument.
  RecordingControl Make() {
    return RecordingControl(clock_, konfig_, {"4.1.0.1019", dir_.Path(), 36526.0}, features_, spy_,
                            nullptr);
  }

  testing::FakeClock clock_;
  config::TClientProgrammKonfig konfig_{config::ConfigEnvironment{}};
  platform::PrivateTempDir dir_;
  Spy spy_;
  // The spy is also the only feature, so session events land in the same notes as the host calls.
  SessionFeatures features_{{&spy_}};
};

// With no connection, Start creates no writer and neither raises an event nor sends anything.
TEST_F(RecordingControlTest, OnlyAConnectedSessionRecords) {
  spy_.connected = false;
  RecordingControl control = Make();
  control.Start();
  EXPECT_EQ(control.Writer(), nullptr);
  EXPECT_THAT(spy_.notes, IsEmpty());
}

// The showing side starts recording at once. It raises the request, sends a full picture, and then
// tells the peer value 1.
TEST_F(RecordingControlTest, TheShowingSideStartsAtOnceAndTellsThePeer) {
  spy_.showing = true;
  RecordingControl control = Make();
  control.Start();
  ASSERT_NE(control.Writer(), nullptr);
  EXPECT_EQ(control.Writer()->State(), RecordingState::kRecording);
  EXPECT_THAT(spy_.notes, ElementsAre("recording-requested", "picture", "tell recording 1"));
  // Record is disabled and stop and pause are enabled while recording runs.
  EXPECT_THAT(spy_.controls, ElementsAre("rSP"));
  control.Stop();
  EXPECT_EQ(control.Writer(), nullptr);
  // Stop drops the writer and raises the finished event last.
  EXPECT_EQ(spy_.notes.back(), "recording-finished");
}

// The watching side gets a stopped writer. It uses Queue rather than the connected-only path to
// send value 3.
TEST_F(RecordingControlTest, TheWatchingSideAsksThePeerForAPicture) {
  RecordingControl control = Make();
  control.Start();
  ASSERT_NE(control.Writer(), nullptr);
  EXPECT_EQ(control.Writer()->State(), RecordingState::kStopped);
  EXPECT_THAT(spy_.notes, ElementsAre("recording-requested", "queue recording 3"));
}

TEST_F(RecordingControlTest, ThePeersMessagesSetTheStateWithoutAnEcho) {
  spy_.showing = true;
  RecordingControl control = Make();
  control.Start();
  spy_.notes.clear();
  // Pausing and resuming from the peer change the writer's state but send nothing back. Only one
  // event is raised.
  control.PeerMessage(connection::kRecordingPaused);
  EXPECT_EQ(control.Writer()->State(), RecordingState::kPaused);
  control.PeerMessage(connection::kRecordingRunning);
  EXPECT_EQ(control.Writer()->State(), RecordingState::kRecording);
  EXPECT_THAT(spy_.notes, ElementsAre("recording-disallowed"));
  // A request for a picture is answered with one and the running state.
  control.PeerMessage(connection::kRecordingNeedsPicture);
  // The answer uses Queue, not the connected-only path, and follows the picture.
  EXPECT_THAT(spy_.notes, ElementsAre("recording-disallowed", "picture", "queue recording 1"));
}

}  // namespace
}  // namespace kx::session::sitzung
