#pragma once
// The registry of module versions of one program: each feature that exists in more than one wire
// format registers a module with the versions it speaks, and the handshake with the peer sets
// the version every module uses.
//
// The program makes one holder at start, with its own build number, and hands it to the features
// and the peer connection; it must outlive every module reference it handed out. All methods may
// be called from any thread: the map of modules is guarded by the holder's mutex, each module by
// its own. Change callbacks run on the thread that calls Adopt, AdoptAgreed or ResetAll (the main
// thread), after the holder's mutex is released, so a callback may use the holder.
//
// Calling sequence during the handshake (the record kinds are those of the peer connection):
//   - on Msg_VersionOffer: send OwnList() as Msg_VersionList, then Adopt(the offer);
//   - on Msg_VersionList: Adopt(the list), then send AgreedList() as Msg_VersionAgreed;
//   - on Msg_VersionAgreed: AdoptAgreed(the text);
//   - after every received cycle while no offer arrived since the connection was made: ResetAll().
// With equal builds both sides let the peer's list lead, so the side that adopts the offer and
// the side that adopts the answer can reach different versions from the same lists. The text
// sent in Msg_VersionAgreed settles it: AdoptAgreed takes its versions as they stand.
//
// Limits: a peer's text is read with the bounds of version_text.h, and peer texts create at most
// kMaxModules modules in all; names beyond that are left out of the agreement.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "session/versions/module_compatibility.h"

namespace kx::session::versions {

class VersionsHolder {
 public:
  static constexpr std::size_t kMaxModules = 128;

  // own_build is the build number this program reports (sysutil::OwnVersionNumbers().build).
  explicit VersionsHolder(std::int32_t own_build);

  VersionsHolder(const VersionsHolder&) = delete;
  VersionsHolder& operator=(const VersionsHolder&) = delete;

  std::int32_t OwnBuild() const { return own_build_; }

  // The module of that name, created with default_version as its current version when it does
  // not exist yet (an existing one keeps its version). The reference stays valid as long as the
  // holder. Names are compared exactly.
  ModuleCompatibility& Module(std::string_view name, std::int32_t default_version);

  // The current version of a module, or 0 when there is no module of that name.
  std::int32_t CurrentVersion(std::string_view name) const;

  // The build number of the last text adopted, or nothing before the first.
  std::optional<std::int32_t> PeerBuild() const;

  // The own build and every module with its supported versions: "1019;CHATVERS:(2,1);...".
  std::string OwnList() const;

  // The own build and every module with its current version: "1019;CHATVERS:(2);...".
  std::string AgreedList() const;

  // Agrees every module the peer's list names (AgreeVersion with the peer's build) and sets the
  // result, creating an empty module (which agrees on 0) for a name this program does not know.
  // Modules the text does not name keep their versions. Returns false, changing nothing, when the
  // text is not a version text (ParseVersionText).
  bool Adopt(std::string_view peer_list);

  // Takes the peer's agreed list as it stands: every module it names gets the first version of
  // its list. A version the module does not support, an empty list or a 0 give 0 ("none"), so a
  // module never runs a version it cannot speak. Returns false, changing nothing, when the text is
  // not a version text.
  bool AdoptAgreed(std::string_view agreed_list);

  // Sets every module to its reset value (0 for the modules of this program).
  void ResetAll();

 private:
  struct Change {
    ModuleCompatibility* module;
    std::int32_t old_version;
    std::int32_t new_version;
  };

  // Parses text and sets every module it names to pick(module, the text's versions for it, the
  // text's build), all under one lock; false, changing nothing, when it is not a version text.
  template <typename PickVersion>
  bool AdoptText(std::string_view text, PickVersion pick);

  // Under mutex_: the module of that name, created empty at version 0 while room is left.
  ModuleCompatibility* FindOrCreateLocked(const std::string& name);
  static void Report(const std::vector<Change>& changes);

  const std::int32_t own_build_;
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<ModuleCompatibility>, std::less<>> modules_;
  std::optional<std::int32_t> peer_build_;
};

}  // namespace kx::session::versions
