#pragma once
// The program's persistent per-user and per-machine values, addressed by registry-style paths.
//
// A path is a text with "\" separators ("/" counts as "\"). Its first element picks the root:
// "KXCU\" and "KXLM\" stand for the product's user and machine branches (SetBranchPaths),
// "CU\", "LM\", "CR\" and "CC\" name a root directly, and anything else lies under "CU\". For
// value operations the part after the last "\" is the value name ("@" or nothing: the key's
// default value).
//
// Values the program writes are stored enciphered in a small envelope whose key depends on the
// value's location; plain values written by others read just as well. Reads never fail: a
// missing, unreadable or mistyped value gives the default. Writes report success.
//
// Implementations: FileSettingsStore (files under the user's and the machine's configuration
// folders). All methods may be called from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::store {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The product's branches, e.g. "CU\Software\Kavalonix\77\Consultant\" and the "LM\" twin.
  virtual void SetBranchPaths(std::string user_branch, std::string machine_branch) = 0;

  virtual std::string RegReadString(std::string_view path, std::string_view default_value) = 0;
  virtual std::string RegReadExpandString(std::string_view path,
                                          std::string_view default_value) = 0;
  virtual std::int32_t RegReadInteger(std::string_view path, std::int32_t default_value) = 0;
  virtual bool RegReadBoolean(std::string_view path, bool default_value) = 0;

  virtual bool RegWriteString(std::string_view path, std::string_view text) = 0;
  virtual bool RegWriteInteger(std::string_view path, std::int32_t value) = 0;
  virtual bool RegWriteBoolean(std::string_view path, bool value) = 0;
  virtual bool RegWritePlainString(std::string_view path, std::string_view text) = 0;

  virtual bool RegKeyExists(std::string_view path) = 0;
  virtual bool RegDeleteValue(std::string_view path) = 0;
  virtual bool RegDeleteKeyTree(std::string_view path) = 0;
  virtual std::vector<std::string> RegListSubKeys(std::string_view path) = 0;
  virtual std::vector<std::string> RegListValueNames(std::string_view path) = 0;

  // Removes the user's whole product branch when no key under it holds a value.
  virtual void RegRemoveEmptyBranch() = 0;
};

}  // namespace kx::store
