/*
 * Drives the Qt voice window through its widgets and checks that clicks and slider moves reach the
 * owner's callbacks via VoiceCompartmentModel. It also checks that Refresh redraws the window from
 * model state that changed behind its back.
 */
#include "media/voice/qt/t_frm_voice.h"

#include <gtest/gtest.h>

#include "support/offscreen_app.h"

namespace kx::media::voice {
namespace {

TEST(TfrmVoice, ClicksAndSlidersGoThroughTheModelToTheOwner) {
  // Widgets cannot be built before an application object exists.
  test::OffscreenApp();
  VoiceCompartmentModel model(false, false);
  model.SetDevices(true, true);
  std::vector<bool> transmits;
  std::vector<int> speaker;
  TfrmVoice window(model, {[&](bool on) { transmits.push_back(on); },
                           [&](int percent) { speaker.push_back(percent); },
                           {}});
  EXPECT_EQ(window.windowTitle(), "VoIP");
  EXPECT_EQ(window.TransmitButton().toolTip(), "VoIP-Übertragung aktivieren");
  window.TransmitButton().click();
  EXPECT_TRUE(window.IsTransmitting());
  EXPECT_TRUE(window.TransmitButton().isChecked());
  EXPECT_EQ(window.TransmitButton().toolTip(), "VoIP-Übertragung deaktivieren");
  window.SpeakerSlider().setValue(42);
  EXPECT_EQ(window.SpeakerSlider().toolTip(), "42%");
  // Each user action reaches its callback exactly once.
  EXPECT_EQ(transmits, std::vector<bool>{true});
  EXPECT_EQ(speaker, std::vector<int>{42});

  model.SetDevices(false, true);
  // The window picks up the model's device change only on Refresh.
  window.Refresh();
  EXPECT_FALSE(window.TransmitButton().isChecked());
  EXPECT_EQ(window.MicrophoneLabel().text(), "Kein Mikrofon angeschlossen");
  EXPECT_FALSE(window.MicrophoneSlider().isEnabled());
}

}  // namespace
}  // namespace kx::media::voice
