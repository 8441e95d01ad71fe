#pragma once
// A settings store in memory, for tests of code that keeps values through store::SettingsStore.
//
// Paths resolve as the real store resolves them ("KXCU\" and "KXLM\" through the branch paths,
// the root prefixes "CU\", "LM\", "CR\", "CC\", anything else under "CU\"; "/" as "\"; "@" for
// the default value); names compare without regard to ASCII case. Nothing is enciphered, and an
// expandable string is an ordinary string. A key exists once a value was written into it or
// below it.
//
// Beyond the contract, tests can make a value unreadable (it is listed, but reads give the
// default, as a damaged envelope does), make every write fail, and count writes. All methods
// may be called from any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings_store.h"

namespace kx::testing {

class FakeSettingsStore final : public store::SettingsStore {
 public:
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

  // ---- Test controls ----

  // The value at path stays listed, but every read of it gives the default.
  void SetUnreadable(std::string_view path);
  void SetWritesFail(bool fail);
  int WriteCount() const;
  std::string UserBranch() const;

 private:
  struct Value {
    std::string name;  // as first written
    std::optional<std::string> text;
    std::int32_t number = 0;
    bool unreadable = false;
  };
  struct Key {
    std::string name;                     // resolved path as first written, e.g. "CU\Software"
    std::map<std::string, Value> values;  // by upper-case name
  };
  struct Location {
    std::string key;   // resolved key path as written, e.g. "CU\Software"
    std::string name;  // value name as written ("" for the default value)
  };

  std::string ResolveKey(std::string_view path) const;
  Location ResolveValue(std::string_view path) const;
  Value* Find(std::string_view path);
  bool Write(std::string_view path, std::optional<std::string> text, std::int32_t number);

  mutable std::mutex mutex_;
  std::string user_branch_;
  std::string machine_branch_;
  std::map<std::string, Key> keys_;  // by upper-case resolved path
  bool writes_fail_ = false;
  int write_count_ = 0;
};

}  // namespace kx::testing
