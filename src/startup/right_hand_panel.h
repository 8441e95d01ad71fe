#pragma once
// The right-hand panel as the main form uses it. The panel holds the compartments of every
// function of a session; the main form prepares it, shows the session number, forwards the
// show key and asks for its state when the program closes. Main thread only.

#include <string>

namespace kx::startup {

// The panel's compartments that the main form opens or closes when the session's window
// appears.
enum class Compartment {
  kApplications,
  kMonitor,
  kVoice,
  kVideo,
  kSecondVideo,
  kChat,
  kWhiteboard,
  kFileTransfer,
  kFavourites,
  kClipboardNotes,
  kNews,
  kAbout,
  kParticipants,
};

class RightHandPanel {
 public:
  virtual ~RightHandPanel() = default;

  // Whether the panel's single instance exists yet (it is created on first use). Hot keys are
  // ignored while it does not.
  virtual bool Exists() const = 0;

  // Prepares the panel and its compartments before the session starts (first use creates it).
  virtual void Initialise() = 0;

  // Makes the panel visible when the peer connection is up.
  virtual void MakeVisible() = 0;

  // Back to the state before a session, after a session ended.
  virtual void Reset() = 0;

  // Opens (true) or closes (false) a compartment.
  virtual void SetCompartmentOpen(Compartment compartment, bool open) = 0;

  // Whether the voice compartment's devices can be used (asked when the setting nmix is on).
  virtual bool VoiceUsable() const = 0;

  // Shows the session number (decimal text).
  virtual void ShowSessionNumber(const std::string& number) = 0;

  // False while the panel is still sliding in.
  virtual bool SlideInFinished() const = 0;

  // Whether the panel is extended (true) or retracted (false); kept as "ilgu" at close.
  virtual bool Extended() const = 0;

  // The show key's handler: toggles the remote control permission while this side shows.
  virtual void ShowKeyPressed() = 0;

  // The user asked to close the program through the window's system menu.
  virtual void CloseRequest() = 0;

  // The file transfer compartment shows the state of a drag-and-drop afresh.
  virtual void RefreshFileTransfer() = 0;
};

}  // namespace kx::startup
