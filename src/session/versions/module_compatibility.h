#pragma once
// One feature ("module") of a session that exists in more than one wire format: the versions it
// can speak, in order of preference, and the version agreed with the peer.
//
// Objects are made and owned by VersionsHolder and live as long as it does, so a feature may keep
// the reference it got from VersionsHolder::Module. Every method may be called from any thread:
// the fields are guarded by the module's own mutex. The change callback is called without that
// mutex held, on the thread that changed the version (the main thread, which adopts the peer's
// lists), so it may read the module again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kx::session::versions {

class VersionsHolder;

class ModuleCompatibility {
 public:
  // Called with the module's name, the old and the new version. The old version is -1 for the
  // call that SetCallback makes at once.
  using ChangeCallback = std::function<void(const std::string& name, std::int32_t old_version,
                                            std::int32_t new_version)>;

  // The most versions a module supports; the version texts carry no more per module.
  static constexpr std::size_t kMaxVersions = 32;

  // kind 0 reports only changes of the version; kind 1 reports every agreement. Every module of
  // this program is of kind 0 and resets to 0 ("none").
  ModuleCompatibility(std::string name, std::int32_t current_version, std::uint8_t kind = 0,
                      std::int32_t reset_value = 0);

  ModuleCompatibility(const ModuleCompatibility&) = delete;
  ModuleCompatibility& operator=(const ModuleCompatibility&) = delete;

  const std::string& Name() const { return name_; }
  std::uint8_t Kind() const { return kind_; }

  // Appends a version to the supported ones, the most preferred first. A version already
  // supported is ignored. Throws EVersionTooManyVersions when kMaxVersions are already there,
  // and EVersionNotSupportedError for a version below 1 (0 is the "none" marker).
  void AddVersion(std::int32_t version);

  // The supported versions in order of preference.
  std::vector<std::int32_t> SupportedVersions() const;
  bool Supports(std::int32_t version) const;

  // The agreed version; 0 means "none" (the feature falls back to its oldest behaviour).
  std::int32_t CurrentVersion() const;

  // Sets the current version to 0 or a supported version and reports a change to the callback.
  // Throws EVersionNotSupportedError for any other version.
  void SetVersion(std::int32_t version);

  // Stores the callback (an empty one removes it). With call_now it is called at once with old
  // version -1 and the current version, so a feature can set itself up from one place.
  void SetCallback(bool call_now, ChangeCallback callback);

 private:
  friend class VersionsHolder;

  // Sets the version without calling back; returns the old one. The holder calls this under its
  // own lock and reports the changes after releasing it.
  std::int32_t Exchange(std::int32_t version);
  std::int32_t ResetValue() const { return reset_value_; }
  // Calls the callback when the version changed, or always for kind 1.
  void Report(std::int32_t old_version, std::int32_t new_version) const;

  const std::string name_;
  const std::uint8_t kind_;
  const std::int32_t reset_value_;

  mutable std::mutex mutex_;
  std::vector<std::int32_t> supported_;
  std::int32_t current_;
  ChangeCallback callback_;
};

}  // namespace kx::session::versions
