/*
 * Keeps the peer's remote-control grant and the hot keys that follow it. Set checks the settings,
 * any remembered answer and the permission dialog before it stores the grant, tells the host and
 * registers or removes the show keys. A dialog answer returns as Set(answer, false), so the user
 * is not asked again.
 */
#include "session/sitzung/remote_control_grant.h"

#include <optional>

#include "session/sitzung/session_hot_keys.h"

namespace kx::session::sitzung {
namespace {

using config::BoolKey;
using config::IntKey;

HotKeySettings KeysOf(const config::TClientProgrammKonfig& konfig) {
  return {konfig.Get(IntKey::pvkc), static_cast<unsigned>(konfig.Get(IntKey::pmbm)),
          konfig.Get(IntKey::fvkc), static_cast<unsigned>(konfig.Get(IntKey::fmbm))};
}

}  // namespace

RemoteControlGrant::RemoteControlGrant(const config::TClientProgrammKonfig& konfig,
                                       platform::HotKeyRegistry& hot_keys, PermissionDialog* dialog,
                                       Host& host)
    : konfig_(konfig), hot_keys_(hot_keys), dialog_(dialog), host_(host) {
  // This system counts as the newer family, where the mode 2 means off.
  show_permission_mode_ = konfig_.Get(IntKey::smon) == 1 || konfig_.Get(BoolKey::hsmo);
  if (konfig_.Get(BoolKey::afmg)) {
    RegisterSecondKeys(hot_keys_, KeysOf(konfig_));
  } else {
    UnregisterSecondKeys(hot_keys_);
  }
}

RemoteControlGrant::~RemoteControlGrant() {
  UnregisterShowKeys(hot_keys_);
  UnregisterSecondKeys(hot_keys_);
  if (QuestionOpen()) dialog_->Close();
}

bool RemoteControlGrant::QuestionOpen() const { return dialog_ != nullptr && dialog_->IsOpen(); }

bool RemoteControlGrant::Granted() const { return granted_ && !QuestionOpen(); }

void RemoteControlGrant::Set(bool grant, bool ask) {
  if (grant) {
    // A grant is ignored without afmg or infs, or while a question is already open.
    if (!(konfig_.Get(BoolKey::afmg) || konfig_.Get(BoolKey::infs)) || QuestionOpen()) return;
    const std::optional<bool> remembered =
        dialog_ != nullptr ? dialog_->RememberedAnswer() : std::nullopt;
    if (remembered) {
      if (!*remembered) return;
    } else if (ask && konfig_.Get(IntKey::fson) != 1) {
      if (dialog_ != nullptr) dialog_->Open([this](bool granted) { Set(granted, false); });
      return;
    }
  } else if (QuestionOpen()) {
    dialog_->Close();
  }
  // Withdrawing while this side shows stops remote input first. A repeated grant still notifies
  // the host.
  if (!grant && host_.IsShowing()) host_.StopRemoteInput();
  granted_ = grant;
  host_.GrantChanged();
  if (grant && konfig_.Get(BoolKey::afmg)) {
    RegisterShowKeys(hot_keys_, KeysOf(konfig_));
  } else {
    UnregisterShowKeys(hot_keys_);
  }
}

void RemoteControlGrant::PeerRequested(bool on) {
  // Only a real change is passed on, and the user may be asked.
  if (host_.IsShowing() && on != granted_) Set(on, true);
}

void RemoteControlGrant::SetShowPermissionMode(bool value) {
  show_permission_mode_ = value;
  // Reapplies the current grant without asking, which notifies the host and renews or removes the
  // show keys.
  Set(granted_, false);
}

}  // namespace kx::session::sitzung
