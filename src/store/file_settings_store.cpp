/*
 * Keeps registry-style settings in two files, a writable user file and a read-only machine file.
 * ResolveValuePath or ResolveKeyPath maps each path to a root, key and value name, using the
 * current branch paths. Reads load the file's whole tree and open the stored value with a key text
 * built from the prefix and the location. Writes seal the value the same way unless told not to,
 * and change the tree through SettingsFile::Update. Each public call holds one mutex while it
 * resolves and acts.
 */
#include "store/file_settings_store.h"

#include <utility>

#include "store/value_envelope.h"

namespace kx::store {
namespace {

// The user's whole product branch under "CU\", removed at program end when empty.
constexpr std::string_view kProductBranch = "Software\\Kavalonix";

}  // namespace

FileSettingsStore::FileSettingsStore(std::filesystem::path user_folder,
                                     std::filesystem::path machine_folder,
                                     std::string envelope_key_prefix)
    : envelope_key_prefix_(std::move(envelope_key_prefix)),
      user_file_(std::move(user_folder), /*writable=*/true),
      machine_file_(std::move(machine_folder), /*writable=*/false) {}

// Changes how later paths resolve; it is held under the lock so no read or write sees a
// half-replaced pair.
void FileSettingsStore::SetBranchPaths(std::string user_branch, std::string machine_branch) {
  std::lock_guard lock(mutex_);
  branches_ = {std::move(user_branch), std::move(machine_branch)};
}

// Only the current-user and local-machine roots have a file. The other two give nullptr, so reads
// find nothing and writes and deletes return false.
SettingsFile* FileSettingsStore::FileFor(SettingsRoot root) {
  switch (root) {
    case SettingsRoot::kCurrentUser:
      return &user_file_;
    case SettingsRoot::kLocalMachine:
      return &machine_file_;
    case SettingsRoot::kClassesRoot:
    case SettingsRoot::kCurrentConfig:
      return nullptr;
  }
  return nullptr;
}

// Each call reads the file afresh. A path that does not resolve, a root without a file or a
// missing value all give nothing.
std::optional<StoredValue> FileSettingsStore::ReadPlain(std::string_view path) {
  std::lock_guard lock(mutex_);
  const auto location = ResolveValuePath(path, branches_);
  if (!location) return std::nullopt;
  const SettingsFile* file = FileFor(location->root);
  if (file == nullptr) return std::nullopt;
  const SettingsTree tree = file->Read();
  const StoredValue* stored = tree.FindValue(location->key, location->name);
  if (stored == nullptr) return std::nullopt;
  return OpenValue(*stored, EnvelopeKeyText(envelope_key_prefix_, *location));
}

std::optional<std::string> FileSettingsStore::ReadText(std::string_view path, std::uint32_t type) {
  const auto plain = ReadPlain(path);
  // A value of another type counts as missing, so a DWORD read with RegReadString yields the
  // caller's default.
  if (!plain || plain->type != type) return std::nullopt;
  return TextFromData(plain->data);
}

std::string FileSettingsStore::RegReadString(std::string_view path,
                                             std::string_view default_value) {
  return ReadText(path, kRegSz).value_or(std::string(default_value));
}

std::string FileSettingsStore::RegReadExpandString(std::string_view path,
                                                   std::string_view default_value) {
  return ReadText(path, kRegExpandSz).value_or(std::string(default_value));
}

std::int32_t FileSettingsStore::RegReadInteger(std::string_view path, std::int32_t default_value) {
  const auto plain = ReadPlain(path);
  // A wrong type falls back to the default, and so does data that IntegerFromData cannot turn into
  // a number.
  if (!plain || plain->type != kRegDword) return default_value;
  return IntegerFromData(plain->data).value_or(default_value);
}

bool FileSettingsStore::RegReadBoolean(std::string_view path, bool default_value) {
  // A number other than 0 and 1 is not a boolean the program wrote; the caller's default is
  // the safer reading.
  const std::int32_t value = RegReadInteger(path, -1);
  return value == 0 || value == 1 ? value == 1 : default_value;
}

bool FileSettingsStore::WriteValue(std::string_view path, const StoredValue& plain, bool seal) {
  std::lock_guard lock(mutex_);
  const auto location = ResolveValuePath(path, branches_);
  if (!location) return false;
  SettingsFile* file = FileFor(location->root);
  if (file == nullptr) return false;
  // The envelope key text comes from the resolved location, the same one ReadPlain uses to open
  // the value.
  StoredValue stored =
      seal ? SealValue(plain, EnvelopeKeyText(envelope_key_prefix_, *location)) : plain;
  // The call returns whatever Update returns for the SetValue change.
  return file->Update([&](SettingsTree& tree) {
    return tree.SetValue(location->key, location->name, std::move(stored));
  });
}

bool FileSettingsStore::RegWriteString(std::string_view path, std::string_view text) {
  return WriteValue(path, {kRegSz, TextToData(text)}, /*seal=*/true);
}

bool FileSettingsStore::RegWriteInteger(std::string_view path, std::int32_t value) {
  return WriteValue(path, {kRegDword, IntegerToData(value)}, /*seal=*/true);
}

// Stored as a sealed DWORD of 1 or 0, the only two values RegReadBoolean accepts.
bool FileSettingsStore::RegWriteBoolean(std::string_view path, bool value) {
  return RegWriteInteger(path, value ? 1 : 0);
}

// The same as RegWriteString, but the value is stored without sealing.
bool FileSettingsStore::RegWritePlainString(std::string_view path, std::string_view text) {
  return WriteValue(path, {kRegSz, TextToData(text)}, /*seal=*/false);
}

// Takes no lock itself; every caller holds mutex_. It sets key only when it also returns a tree.
std::optional<SettingsTree> FileSettingsStore::ReadTreeFor(std::string_view path,
                                                           std::string& key) {
  const auto location = ResolveKeyPath(path, branches_);
  if (!location) return std::nullopt;
  const SettingsFile* file = FileFor(location->root);
  if (file == nullptr) return std::nullopt;
  key = location->key;
  return file->Read();
}

bool FileSettingsStore::RegKeyExists(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::string key;
  const auto tree = ReadTreeFor(path, key);
  return tree && tree->KeyExists(key);
}

std::vector<std::string> FileSettingsStore::RegListSubKeys(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::string key;
  const auto tree = ReadTreeFor(path, key);
  return tree ? tree->SubKeyNames(key) : std::vector<std::string>();
}

std::vector<std::string> FileSettingsStore::RegListValueNames(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::string key;
  const auto tree = ReadTreeFor(path, key);
  return tree ? tree->ValueNames(key) : std::vector<std::string>();
}

bool FileSettingsStore::RegDeleteValue(std::string_view path) {
  std::lock_guard lock(mutex_);
  const auto location = ResolveValuePath(path, branches_);
  if (!location) return false;
  SettingsFile* file = FileFor(location->root);
  // A root without a file fails before Update is called.
  return file != nullptr && file->Update([&](SettingsTree& tree) {
    return tree.DeleteValue(location->key, location->name);
  });
}

bool FileSettingsStore::RegDeleteKeyTree(std::string_view path) {
  std::lock_guard lock(mutex_);
  const auto location = ResolveKeyPath(path, branches_);
  if (!location) return false;
  SettingsFile* file = FileFor(location->root);
  return file != nullptr &&
         file->Update([&](SettingsTree& tree) { return tree.DeleteKeyTree(location->key); });
}

void FileSettingsStore::RegRemoveEmptyBranch() {
  std::lock_guard lock(mutex_);
  // Deletes the product branch only when it exists and HoldsValues finds none in it. Otherwise the
  // lambda returns false without touching the tree.
  user_file_.Update([](SettingsTree& tree) {
    return tree.KeyExists(kProductBranch) && !tree.HoldsValues(kProductBranch) &&
           tree.DeleteKeyTree(kProductBranch);
  });
}

}  // namespace kx::store
