/*
 * Keeps a module's supported versions and current version behind mutex_, and never holds that lock
 * while calling the change callback. SetCallback and Report copy what they need under the lock,
 * release it, and only then call. SetVersion swaps the version through Exchange and passes old and
 * new to Report, which skips unchanged versions for kind 0.
 */
#include "session/versions/module_compatibility.h"

#include <algorithm>
#include <utility>

#include "session/versions/versioning_errors.h"

namespace kx::session::versions {

ModuleCompatibility::ModuleCompatibility(std::string name, std::int32_t current_version,
                                         std::uint8_t kind, std::int32_t reset_value)
    : name_(std::move(name)), kind_(kind), reset_value_(reset_value), current_(current_version) {}

void ModuleCompatibility::AddVersion(std::int32_t version) {
  if (version < 1) throw EVersionNotSupportedError();
  std::lock_guard lock(mutex_);
  // Duplicates return before the size check, so re-adding a known version never throws, even at
  // kMaxVersions.
  if (std::find(supported_.begin(), supported_.end(), version) != supported_.end()) return;
  if (supported_.size() >= kMaxVersions) throw EVersionTooManyVersions();
  supported_.push_back(version);
}

std::vector<std::int32_t> ModuleCompatibility::SupportedVersions() const {
  std::lock_guard lock(mutex_);
  return supported_;
}

bool ModuleCompatibility::Supports(std::int32_t version) const {
  std::lock_guard lock(mutex_);
  return std::find(supported_.begin(), supported_.end(), version) != supported_.end();
}

std::int32_t ModuleCompatibility::CurrentVersion() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void ModuleCompatibility::SetVersion(std::int32_t version) {
  // 0 is always accepted. Supports takes the lock itself, so the check runs before Exchange locks
  // again.
  if (version != 0 && !Supports(version)) throw EVersionNotSupportedError();
  Report(Exchange(version), version);
}

void ModuleCompatibility::SetCallback(bool call_now, ChangeCallback callback) {
  ChangeCallback now;
  std::int32_t current = 0;
  {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
    // The callback is copied under the lock so it can run after release. The immediate call
    // reports old version -1.
    if (call_now) now = callback_;
    current = current_;
  }
  if (now) now(name_, -1, current);
}

std::int32_t ModuleCompatibility::Exchange(std::int32_t version) {
  std::lock_guard lock(mutex_);
  return std::exchange(current_, version);
}

void ModuleCompatibility::Report(std::int32_t old_version, std::int32_t new_version) const {
  // Kind 0 going from 3 to 3 calls nothing, while kind 1 going from 3 to 3 still calls back.
  if (old_version == new_version && kind_ != 1) return;
  ChangeCallback copy;
  {
    std::lock_guard lock(mutex_);
    copy = callback_;
  }
  if (copy) copy(name_, old_version, new_version);
}

}  // namespace kx::session::versions
