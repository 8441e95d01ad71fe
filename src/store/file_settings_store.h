#pragma once
// The settings store on files: the "CU" root is a store file in the user's folder, the "LM"
// root a read-only store file in the machine's folder (default_settings_folders.h gives the
// usual folders); the roots "CR" and "CC" have no store, so their reads give the default and
// their writes fail. Paths resolve as settings_path.h describes, files are kept as
// settings_file.h describes, and values the program writes are sealed in the envelope of
// value_envelope.h.
//
// Beyond the contract of SettingsStore:
// - Every call reads the store file afresh, so values written by another process are seen at
//   once; nothing is cached between calls.
// - Reads never write, not even after a failure. Texts have no length limit.
// - RegDeleteValue and RegDeleteKeyTree return false when there was nothing to delete;
//   RegDeleteKeyTree refuses a root.
// - RegKeyExists is true for the root of a root that has a store.
// - RegListSubKeys and RegListValueNames give the names as written, ordered by their upper-case
//   forms; the default value's name is empty.
// - RegRemoveEmptyBranch removes "CU\Software\Kavalonix\" only when neither that key nor any
//   key below it holds a value.
//
// One mutex serialises the calls on an object (any thread may call); the file locks order the
// calls of different objects and processes.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "store/settings_file.h"
#include "store/settings_path.h"
#include "store/settings_store.h"
#include "store/value_data.h"

namespace kx::store {

class FileSettingsStore final : public SettingsStore {
 public:
  // envelope_key_prefix is the deployment's key text that starts every envelope key text; it
  // is a secret and comes from the deployment file. The branch paths start empty.
  FileSettingsStore(std::filesystem::path user_folder, std::filesystem::path machine_folder,
                    std::string envelope_key_prefix);

  void SetBranchPaths(std::string user_branch, std::string machine_branch) override;

  std::string RegReadString(std::string_view path, std::string_view default_value) override;
  std::string RegReadExpandString(std::string_view path, std::string_view default_value) override;
  std::int32_t RegReadInteger(std::string_view path, std::int32_t default_value) override;
  bool RegReadBoolean(std::string_view path, bool default_value) override;

  bool RegWriteString(std::string_view path, std::string_view text) override;
  bool RegWriteInteger(std::string_view path, std::int32_t value) override;
  bool RegWriteBoolean(std::string_view path, bool value) override;
  bool RegWritePlainString(std::string_view path, std::string_view text) override;

  bool RegKeyExists(std::string_view path) override;
  bool RegDeleteValue(std::string_view path) override;
  bool RegDeleteKeyTree(std::string_view path) override;
  std::vector<std::string> RegListSubKeys(std::string_view path) override;
  std::vector<std::string> RegListValueNames(std::string_view path) override;

  void RegRemoveEmptyBranch() override;

 private:
  // The store of a root; nullptr for the roots that have none.
  SettingsFile* FileFor(SettingsRoot root);

  // The plain value at path (an envelope opened); nothing when missing or unreadable. These
  // and WriteValue take mutex_ themselves.
  std::optional<StoredValue> ReadPlain(std::string_view path);
  std::optional<std::string> ReadText(std::string_view path, std::uint32_t type);

  bool WriteValue(std::string_view path, const StoredValue& plain, bool seal);

  // The tree of the store holding the key at path, and the key in it; nothing for a path that
  // does not resolve or has no store. The caller holds mutex_.
  std::optional<SettingsTree> ReadTreeFor(std::string_view path, std::string& key);

  std::mutex mutex_;
  BranchPaths branches_;
  const std::string envelope_key_prefix_;
  SettingsFile user_file_;
  SettingsFile machine_file_;
};

}  // namespace kx::store
