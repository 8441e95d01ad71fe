/*
 * Keeps the profile list, the current profile and the template, and carries every change to the
 * running configuration through the shared option registry. Each profile owns a configuration made
 * as a copy of the running options with its configuration text applied on top. Applying a profile
 * or setting an option writes into running_ inside a change record, sends what was recorded and
 * then ends the record. locked_ stays empty until BuildStandardProfile computes it, so locks only
 * apply from then on.
 */
#include "admin/profiles/profile_book.h"

#include "admin/profiles/received_configuration.h"
#include "admin/profiles/registered_options.h"

namespace kx::profiles {

ProfileBook::ProfileBook(OptionRegistry& registry, config::TClientProgrammKonfig& running,
                         LogSink log)
    : registry_(registry), running_(running), log_(std::move(log)) {}

std::unique_ptr<config::TClientProgrammKonfig> ProfileBook::CopyOfRunning() const {
  // A fresh configuration with a default environment, filled with kNoChange and no notify, so
  // nothing is recorded and no listener hears of it.
  auto copy = std::make_unique<config::TClientProgrammKonfig>(config::ConfigEnvironment{});
  registry_.CopyOptions(OptionRegistry::kNoChange, running_, *copy, false);
  return copy;
}

void ProfileBook::BuildStandardProfile() {
  // Returns early when a profile of that name exists already, so a second call changes nothing.
  if (list_.Find(kStandardProfileName) >= 0) return;
  TKXProfile& standard = AddOrUpdateProfile(std::string(kStandardProfileName), ProfileKind::kLocal,
                                            "", ProfileAccess{});
  current_ = &standard;
  ComputeLockedOptions();
  // The standard profile takes the template's access, replacing the empty access
  // AddOrUpdateProfile just set.
  standard.access = template_.access;
}

void ProfileBook::ComputeLockedOptions() {
  // Rebuilt from scratch on each call. A compartment option is locked only when its running value
  // is exactly int 0; a missing value or another type does not lock it.
  locked_.clear();
  for (const TKXProfileOptionInfo& option : registry_.Options()) {
    if (option.kind != PropertyKind::kCompartment) continue;
    if (registry_.ReadOption(running_, option.key) == config::ConfigValue(std::int32_t{0})) {
      locked_.insert(option.key);
    }
  }
  for (const LockSwitch& lock : kLockSwitches) {
    // A lock switch that is off in the running configuration locks its key, whatever the key's
    // kind.
    if (!running_.Get(lock.switch_key)) locked_.insert(std::string(lock.key));
  }
}

TKXProfile& ProfileBook::AddOrUpdateProfile(const std::optional<std::string>& name,
                                            ProfileKind kind, std::string_view configuration,
                                            const ProfileAccess& access) {
  TKXProfile* profile = nullptr;
  if (!name) {
    profile = current_ != nullptr ? current_ : &template_;
  } else if (const int position = list_.Find(*name); position >= 0) {
    profile = &list_.At(static_cast<std::size_t>(position));
  } else {
    auto made = std::make_unique<TKXProfile>();
    made->name = *name;
    made->kind = kind;
    // A new profile starts from the running options with its configuration text applied over them,
    // so options the text leaves out keep their running values.
    made->konfig = CopyOfRunning();
    made->konfig->ApplyConfigString(config::source::kFixed, configuration, "profile");
    profile = &list_.Add(std::move(made));
  }
  // Access is overwritten for existing profiles too, while their configuration and kind stay as
  // they are.
  profile->access = access;
  return *profile;
}

void ProfileBook::ClearProfiles(bool all) {
  if (all || current_ == nullptr) {
    list_.Clear();
    current_ = nullptr;
    return;
  }
  // Counting down means removing at i leaves the indices still to visit unchanged.
  for (std::size_t i = list_.Count(); i-- > 0;) {
    if (&list_.At(i) != current_) list_.Remove(i);
  }
}

void ProfileBook::TakeServerProfiles(const std::vector<mediation::TProfil>& profiles) {
  // An empty list leaves the book as it is rather than clearing the other profiles.
  if (profiles.empty()) return;
  ClearProfiles(false);
  for (const mediation::TProfil& record : profiles) {
    if (record.name.empty()) continue;
    TKXProfile& profile = AddOrUpdateProfile(
        record.name, ProfileKind::kServer, record.consultant_config,
        ProfileAccess{record.participant_authorization, record.participant_users,
                      record.all_participants, record.consultant_users, record.all_consultants});
    // An existing local profile of the same name keeps its kind, so only server profiles take the
    // record's number.
    if (profile.kind == ProfileKind::kServer) profile.profile_number = record.profile_number;
  }
}

TKXProfile* ProfileBook::Profile(std::string_view name) {
  const int position = list_.Find(name);
  return position < 0 ? nullptr : &list_.At(static_cast<std::size_t>(position));
}

bool ProfileBook::RemoveProfile(std::string_view name) {
  const int position = list_.Find(name);
  // The current profile cannot be removed.
  if (position < 0 || &list_.At(static_cast<std::size_t>(position)) == current_) return false;
  list_.Remove(static_cast<std::size_t>(position));
  return true;
}

bool ProfileBook::IsServerProfile(std::string_view name) const {
  const int position = list_.Find(name);
  return position >= 0 && list_.At(static_cast<std::size_t>(position)).kind == ProfileKind::kServer;
}

bool ProfileBook::HoldsOnlyCurrent() const {
  return list_.Count() == 1 && &list_.At(0) == current_;
}

void ProfileBook::ApplyProfile(const config::TClientProgrammKonfig& profile_konfig) {
  // The profile's options minus locked_ go onto a copy of the running options first, so locked
  // options keep their running values. Only then is the copy written into running_, so the change
  // record holds just the options that really changed.
  const std::unique_ptr<config::TClientProgrammKonfig> wanted = CopyOfRunning();
  wanted->ApplyConfigString(config::source::kFixed,
                            registry_.OptionsToText(profile_konfig, locked_, false), "profile");
  const int position = registry_.BeginChange(running_);
  registry_.CopyOptions(position, *wanted, running_, true);
  // Sent before EndChange discards the record.
  SendChanges(position);
  registry_.EndChange(position);
}

bool ProfileBook::SelectProfile(std::string_view name) {
  const int position = list_.Find(name);
  if (position < 0) return false;
  ApplyProfile(*list_.At(static_cast<std::size_t>(position)).konfig);
  return true;
}

void ProfileBook::SetOption(std::string_view key, const config::ConfigValue& value) {
  // An unregistered key returns before any change record is opened.
  if (registry_.Find(key) == nullptr) return;
  const int position = registry_.BeginChange(running_);
  registry_.WriteOption(position, running_, key, value, true);
  SendChanges(position);
  registry_.EndChange(position);
}

void ProfileBook::SendChanges(int position) {
  // LocalOnlyKeys are kept from the peer and the rules are applied. An empty text, or a missing
  // sender, sends nothing.
  const std::string text = registry_.ChangesToText(position, LocalOnlyKeys(), true);
  if (!text.empty() && sender_ != nullptr) sender_->SendConfiguration(text);
}

std::vector<TKXOptionValuePair> ProfileBook::ApplyReceived(std::string_view text) {
  const ReceivedConfiguration checked =
      CheckReceivedConfiguration(text, registry_, locked_, SteeringKeys());
  for (const std::string& line : RefusalLogLines(checked)) Log(line);
  std::vector<TKXOptionValuePair> changed;
  for (const TKXOptionValuePair& pair : checked.accepted) {
    // Written with kNoChange, so nothing is recorded or sent back. Only pairs that really changed
    // a value are returned, so a pair equal to the running value is dropped.
    if (registry_.WriteOption(OptionRegistry::kNoChange, running_, pair.key, pair.value, true) ==
        WriteResult::kChanged) {
      changed.push_back(pair);
    }
  }
  return changed;
}

std::string ProfileBook::OptionsForPeer() const {
  return registry_.OptionsToText(running_, LocalOnlyKeys(), true);
}

mediation::TProfil ProfileBook::ToServerRecord(const TKXProfile& profile) const {
  mediation::TProfil record;
  record.contract_number = running_.Get(config::IntKey::vtnr);
  record.profile_number = profile.profile_number;
  record.name = profile.name;
  // Two strings come from the same configuration: the consultant's holds every option as it is,
  // and the participant's leaves out LocalOnlyKeys and applies the rules.
  record.consultant_config = registry_.OptionsToText(*profile.konfig, {}, false);
  record.participant_config = registry_.OptionsToText(*profile.konfig, LocalOnlyKeys(), true);
  record.all_participants = profile.access.all_participants;
  record.all_consultants = profile.access.all_consultants;
  record.participant_authorization = profile.access.participant_authorization;
  record.consultant_users = profile.access.consultant_users;
  record.participant_users = profile.access.participant_users;
  return record;
}

void ProfileBook::Log(const std::string& line) const {
  // An empty sink drops the line.
  if (log_) log_(line);
}

}  // namespace kx::profiles
