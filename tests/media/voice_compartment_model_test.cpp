/*
 * Tests VoiceCompartmentModel alone, without widgets. It covers when transmission switches on
 * after a start request, the toggle button and its hint, the effect of missing devices, the first
 * constructor flag hiding controls, and percent clamping of the sliders.
 */
#include "media/voice/voice_compartment_model.h"

#include <gtest/gtest.h>

namespace kx::media::voice {
namespace {

TEST(VoiceCompartmentModel, TheFirstUpdateAfterAStartSwitchesTransmissionOnUnlessVoia) {
  // The second constructor flag, voia, is what stops the first update after a start from switching
  // transmission on.
  for (bool voia : {false, true}) {
    VoiceCompartmentModel model(false, voia);
    model.SetDevices(true, true);
    model.Update();
    EXPECT_FALSE(model.Transmitting());  // no start asked for yet
    model.RequestStart();
    model.Update();
    EXPECT_EQ(model.Transmitting(), !voia);
    // Switching off after that update must stick, because later updates do not switch transmission
    // on again.
    model.SetTransmit(false);
    model.Update();  // only the first update after the request
    EXPECT_FALSE(model.Transmitting());
  }
}

TEST(VoiceCompartmentModel, TheButtonTogglesAndItsHintSaysWhatComesNext) {
  VoiceCompartmentModel model(false, false);
  model.SetDevices(true, true);
  EXPECT_EQ(model.TransmitHint(), "VoIP-Übertragung aktivieren");
  model.ClickTransmit();
  EXPECT_TRUE(model.Transmitting());
  EXPECT_EQ(model.TransmitHint(), "VoIP-Übertragung deaktivieren");
  model.ClickTransmit();
  EXPECT_FALSE(model.Transmitting());
}

TEST(VoiceCompartmentModel, MissingDevicesShowTheirLabelsAndStopTransmission) {
  VoiceCompartmentModel model(false, false);
  model.SetDevices(true, true);
  model.ClickTransmit();
  // Losing both devices stops a running transmission, and a click then cannot start it.
  model.SetDevices(false, false);
  EXPECT_FALSE(model.Transmitting());
  model.ClickTransmit();
  EXPECT_FALSE(model.Transmitting());
  EXPECT_EQ(model.MicrophoneLabel(), "Kein Mikrofon angeschlossen");
  EXPECT_EQ(model.SpeakerLabel(), "Keine Lautsprecher angeschlossen");
  EXPECT_FALSE(model.SpeakerSliderVisible());
  EXPECT_FALSE(model.MicrophoneSliderEnabled());
}

TEST(VoiceCompartmentModel, NmixHidesTheButtonAndTheSpeakerSlider) {
  VoiceCompartmentModel model(true, false);
  model.SetDevices(true, true);
  EXPECT_FALSE(model.TransmitVisible());
  EXPECT_FALSE(model.SpeakerSliderVisible());
  EXPECT_EQ(model.SpeakerLabel(), "");
}

TEST(VoiceCompartmentModel, SlidersAreClampedAndHintedInPercent) {
  VoiceCompartmentModel model(false, false);
  // 140 clamps to 100 and -3 clamps to 0, and the hints show the clamped values.
  model.MoveSpeaker(140);
  model.MoveMicrophone(-3);
  EXPECT_EQ(model.SpeakerHint(), "100%");
  EXPECT_EQ(model.MicrophoneHint(), "0%");
  model.MoveSpeaker(37);
  EXPECT_EQ(model.SpeakerPercent(), 37);
}

}  // namespace
}  // namespace kx::media::voice
