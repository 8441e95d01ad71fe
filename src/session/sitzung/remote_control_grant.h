#pragma once
// Whether the peer may control this computer, and the hot keys that go with it.
//
// A grant needs afmg or infs. It is refused by a remembered "no"; without a remembered answer it
// is asked first (when the caller allows asking and fson is not 1) and takes effect with the
// user's "yes". Withdrawing closes a question still open. Every change is handed to the host
// (which tells the peer and refreshes what shows it); withdrawing while this side shows first
// stops the peer's input. With afmg the show keys are registered while granted, and the second
// keys for the whole session. Without a permission dialog a grant that must be asked never
// comes.
//
// Destruction removes both key sets and closes a question still open; its answer never comes.
// Main thread only; the settings, the hot key registry, the dialog and the host must outlive it.

#include "config/client_programm_konfig.h"
#include "platform/x11_input/hot_key_registry.h"
#include "session/sitzung/permission_dialog.h"

namespace kx::session::sitzung {

class RemoteControlGrant {
 public:
  class Host {
   public:
    virtual ~Host() = default;
    virtual bool IsShowing() const = 0;
    virtual void StopRemoteInput() = 0;
    virtual void GrantChanged() = 0;
  };

  RemoteControlGrant(const config::TClientProgrammKonfig& konfig,
                     platform::HotKeyRegistry& hot_keys, PermissionDialog* dialog, Host& host);
  ~RemoteControlGrant();
  RemoteControlGrant(const RemoteControlGrant&) = delete;
  RemoteControlGrant& operator=(const RemoteControlGrant&) = delete;

  // Granted, and no question is open.
  bool Granted() const;
  // grant: true grants, false withdraws; ask: the question may be shown first.
  void Set(bool grant, bool ask);
  // The peer asks for control or gives it up; only heard while this side shows.
  void PeerRequested(bool on);

  bool ShowPermissionMode() const { return show_permission_mode_; }
  // Sets the mode and applies the current grant again.
  void SetShowPermissionMode(bool value);
  bool CanBlockInput() const { return can_block_input_; }
  void SetInputBlockingPossible(bool value) { can_block_input_ = value; }

 private:
  bool QuestionOpen() const;

  const config::TClientProgrammKonfig& konfig_;
  platform::HotKeyRegistry& hot_keys_;
  PermissionDialog* const dialog_;
  Host& host_;
  bool granted_ = false;
  bool show_permission_mode_ = false;
  bool can_block_input_ = false;
};

}  // namespace kx::session::sitzung
