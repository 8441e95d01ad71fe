/*
 * Keeps the module map and the peer's build under one mutex. Adopt and AdoptAgreed both run
 * AdoptText. It parses first, then under the lock records the peer build and sets each named
 * module to the version chosen by its pick function, collecting the old and new versions. ResetAll
 * collects changes the same way but keeps only real ones. In both cases Report calls each module's
 * Report after the lock is released. Names from peer texts create modules through
 * FindOrCreateLocked, which stops at kMaxModules.
 */
#include "session/versions/versions_holder.h"

#include <vector>

#include "session/versions/version_agreement.h"
#include "session/versions/version_text.h"

namespace kx::session::versions {

VersionsHolder::VersionsHolder(std::int32_t own_build) : own_build_(own_build) {}

ModuleCompatibility& VersionsHolder::Module(std::string_view name, std::int32_t default_version) {
  std::lock_guard lock(mutex_);
  auto found = modules_.find(name);
  if (found == modules_.end()) {
    found = modules_
                .emplace(std::string(name),
                         std::make_unique<ModuleCompatibility>(std::string(name), default_version))
                .first;
  }
  // Modules are held through unique_ptr, so the returned reference stays put when later insertions
  // reorganise the map.
  return *found->second;
}

std::int32_t VersionsHolder::CurrentVersion(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto found = modules_.find(name);
  return found == modules_.end() ? 0 : found->second->CurrentVersion();
}

std::optional<std::int32_t> VersionsHolder::PeerBuild() const {
  std::lock_guard lock(mutex_);
  return peer_build_;
}

std::string VersionsHolder::OwnList() const {
  std::lock_guard lock(mutex_);
  VersionText text{own_build_, {}};
  // std::map keeps names in byte order, so lists come out sorted by name, not in registration
  // order.
  for (const auto& [name, module] : modules_) {
    text.modules.push_back({name, module->SupportedVersions()});
  }
  return FormatVersionText(text);
}

std::string VersionsHolder::AgreedList() const {
  std::lock_guard lock(mutex_);
  VersionText text{own_build_, {}};
  for (const auto& [name, module] : modules_) {
    text.modules.push_back({name, {module->CurrentVersion()}});
  }
  return FormatVersionText(text);
}

template <typename PickVersion>
bool VersionsHolder::AdoptText(std::string_view text, PickVersion pick) {
  // Parsing comes before the lock, so a text that fails changes neither peer_build_ nor any
  // module.
  const std::optional<VersionText> parsed = ParseVersionText(text);
  if (!parsed) return false;
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    peer_build_ = parsed->build;
    for (const ModuleVersionList& peer : parsed->modules) {
      // Once kMaxModules modules exist, a new name from the peer gets nullptr and is skipped, so
      // it gets no version and no Change.
      ModuleCompatibility* module = FindOrCreateLocked(peer.name);
      if (module == nullptr) continue;
      const std::int32_t version = pick(*module, peer.versions, parsed->build);
      // Exchange's result is kept as the old version. Unlike ResetAll, every named module gets a
      // Change even when its version stays the same.
      changes.push_back({module, module->Exchange(version), version});
    }
  }
  // Runs outside the lock, so a module's Report may call back into the holder without blocking on
  // the non-recursive mutex.
  Report(changes);
  return true;
}

bool VersionsHolder::Adopt(std::string_view peer_list) {
  return AdoptText(
      peer_list, [this](const ModuleCompatibility& module,
                        const std::vector<std::int32_t>& peer_versions, std::int32_t peer_build) {
        // Example: own DeskEF {6,5,4,3,2,1}, peer {4,3,2,1}, peer build lower. The own list leads;
        // 4 pairs at (2,0) with sum 2 and 3 at (3,1) with sum 4, so 4 is agreed.
        return AgreeVersion(module.SupportedVersions(), peer_versions, own_build_, peer_build);
      });
}

bool VersionsHolder::AdoptAgreed(std::string_view agreed_list) {
  return AdoptText(agreed_list, [](const ModuleCompatibility& module,
                                   const std::vector<std::int32_t>& peer_versions, std::int32_t) {
    // Only the first entry counts: "(2,1)" in an agreed text gives 2.
    const std::int32_t version = peer_versions.empty() ? 0 : peer_versions.front();
    // The Supports check keeps a version the peer names but this module cannot speak from being
    // adopted.
    return version != 0 && module.Supports(version) ? version : 0;
  });
}

void VersionsHolder::ResetAll() {
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : modules_) {
      ModuleCompatibility* module = entry.second.get();
      const std::int32_t reset = module->ResetValue();
      // Exchange returns the previous version, which is compared with the reset value so that
      // unchanged modules are not reported.
      const std::int32_t old_version = module->Exchange(reset);
      // Only real changes, whatever the module's kind: a reset is no agreement.
      if (old_version != reset) changes.push_back({module, old_version, reset});
    }
  }
  Report(changes);
}

ModuleCompatibility* VersionsHolder::FindOrCreateLocked(const std::string& name) {
  const auto found = modules_.find(name);
  if (found != modules_.end()) return found->second.get();
  // The cap counts all modules, including those this program registered itself.
  if (modules_.size() >= kMaxModules) return nullptr;
  // The new module is empty at version 0, so AgreeVersion against it finds no shared version and
  // yields 0.
  return modules_.emplace(name, std::make_unique<ModuleCompatibility>(name, 0)).first->second.get();
}

void VersionsHolder::Report(const std::vector<Change>& changes) {
  // The pointers stay valid after the lock is released because no method here erases a module from
  // the map.
  for (const Change& change : changes)
    change.module->Report(change.old_version, change.new_version);
}

}  // namespace kx::session::versions
