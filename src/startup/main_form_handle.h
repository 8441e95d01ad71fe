#pragma once
// The address other parts of the program post the main form's messages to: the session's end,
// a server's message, the transport's and the panel's progress, drag-and-drop and hot keys.
// Each Post... call queues the message on the main thread's reactor; the main form handles it
// there, in the order of posting.
//
// A handle is recorded when the main form is first shown and cleared when it is destroyed.
// Messages that arrive while no form is recorded are dropped, so a thread that posts late can
// never reach a form that is gone. Handles are cheap to copy; every copy names the same form.
//
// Threads: the Post... calls may be made from any thread. The reactor must outlive every copy
// and every thread that posts (as the reactor itself requires).

#include <memory>
#include <string>

#include "platform/reactor.h"

namespace kx::startup {

class TMainForm;

class MainFormHandle {
 public:
  explicit MainFormHandle(platform::Reactor& reactor);

  // The session ended: restart true means the participant's computer restarts and a new
  // session follows; false means the program ends.
  void PostSessionEnded(bool restart) const;
  // A message of the mediation server for the user (no length limit).
  void PostShowServerMessage(std::string text) const;
  // The calling transport's connection is up.
  void PostTransportConnected() const;
  // The right-hand panel has finished sliding in.
  void PostPanelSettled() const;
  // Progress of a file drag out of the session (0 started, 1 left, 2 dropped, 4 refresh).
  void PostDragNotify(int code) const;
  // A registered hot key was pressed (identifier 0..15 show key, 64..79 second key).
  void PostHotKey(int id) const;

 private:
  friend class TMainForm;
  struct Target {
    TMainForm* form = nullptr;  // read and written on the reactor's thread only
  };

  template <typename Handler>
  void Deliver(Handler handler) const;

  // Called by the form on the reactor's thread.
  void Record(TMainForm* form) const { target_->form = form; }
  void Clear() const { target_->form = nullptr; }

  platform::Reactor* reactor_;
  std::shared_ptr<Target> target_;
};

}  // namespace kx::startup
