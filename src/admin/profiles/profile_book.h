#pragma once
// ProfileBook: the profiles of the program run and what applying one does. It holds the list
// (the standard profile made from the start configuration, then the server's profiles from the
// sign-in), the current profile, the template for profiles made without a name, and the options
// locked at start. Applying a profile, setting one option or taking a configuration from the
// peer all change the running configuration through the option registry, so every listener
// hears of it; the first two also send what changed to the peer.
//
// Locked options are decided once, by BuildStandardProfile: every compartment key the start
// configuration left at 0, and each option whose switch was off (registered_options.h). Neither
// a profile nor the peer can switch them on.
//
// The registry, the running configuration and the sender are borrowed and must outlive the
// book. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/configuration_sender.h"
#include "admin/profiles/kx_profile_list.h"
#include "admin/profiles/option_registry.h"
#include "mediation/objects/profil.h"

namespace kx::profiles {

inline constexpr std::string_view kStandardProfileName = "Standardprofil";

class ProfileBook {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  ProfileBook(OptionRegistry& registry, config::TClientProgrammKonfig& running, LogSink log);

  // Where changes for the peer go; null: nowhere (no session).
  void SetSender(ConfigurationSender* sender) { sender_ = sender; }

  // Once, after the start configuration is complete: the standard profile, as the current
  // profile with a copy of the running options, and the locked options.
  void BuildStandardProfile();
  const KeySet& LockedOptions() const { return locked_; }

  // The profile of that name, made with kind and configuration text when missing (an existing
  // profile keeps its configuration); without a name the current profile, or the template when
  // there is none. Its access is set in either case.
  TKXProfile& AddOrUpdateProfile(const std::optional<std::string>& name, ProfileKind kind,
                                 std::string_view configuration, const ProfileAccess& access);

  // With all, or without a current profile: every profile goes and none is current; otherwise
  // all but the current one go.
  void ClearProfiles(bool all);

  // The server's profiles from the sign-in replace the other profiles around the current one.
  void TakeServerProfiles(const std::vector<mediation::TProfil>& profiles);

  int FindProfile(std::string_view name) const { return list_.Find(name); }
  // The profile of that name for editing, or null.
  TKXProfile* Profile(std::string_view name);
  // Removes the profile of that name unless it is the current one; false when nothing went.
  bool RemoveProfile(std::string_view name);
  bool IsServerProfile(std::string_view name) const;
  bool HoldsOnlyCurrent() const;
  const TKXProfileList& Profiles() const { return list_; }
  const TKXProfile* Current() const { return current_; }
  const TKXProfile& Template() const { return template_; }

  // The profile's options, except the locked ones, become the running options; what changed
  // goes to the peer. SelectProfile does it for the profile of that name (the current profile
  // stays); false when there is none.
  void ApplyProfile(const config::TClientProgrammKonfig& profile_konfig);
  bool SelectProfile(std::string_view name);

  // One option set from this program (the viewer's toggles, remote control); an unregistered
  // key is ignored.
  void SetOption(std::string_view key, const config::ConfigValue& value);

  // A configuration string from the peer, through the whitelist (received_configuration.h),
  // which also keeps the steering keys out of the peer's reach; refusals are logged, nothing is
  // sent back. Returns the options that changed.
  std::vector<TKXOptionValuePair> ApplyReceived(std::string_view text);

  // What the peer is given of the running options: every option it takes, as the rules write
  // them.
  std::string OptionsForPeer() const;

  // The profile as the mediation server keeps it (docs/profiles.md: the consultant's string is
  // the profile's configuration, the participant's what a session sends the participant).
  mediation::TProfil ToServerRecord(const TKXProfile& profile) const;

 private:
  std::unique_ptr<config::TClientProgrammKonfig> CopyOfRunning() const;
  void ComputeLockedOptions();
  void SendChanges(int position);
  void Log(const std::string& line) const;

  OptionRegistry& registry_;
  config::TClientProgrammKonfig& running_;
  LogSink log_;
  ConfigurationSender* sender_ = nullptr;
  TKXProfileList list_;
  TKXProfile* current_ = nullptr;
  TKXProfile template_;
  KeySet locked_;
};

}  // namespace kx::profiles
