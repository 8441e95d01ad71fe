#pragma once
// The keys and values of one root, held in memory between reading and writing its file.
//
// Keys form a tree; a key path names keys from the root down, joined by "\" (settings_path.h),
// and the empty path is the root, which always exists. Key and value names are found without
// regard to case (name_case.h) and keep the case they were first written with. Every operation
// checks its key path and value name against the limits of settings_path.h, so the tree never
// grows deeper than kMaxKeyDepth and walks over it need no further bound.
//
// Not thread-safe; the owner serialises access. A moved-from tree may only be assigned to or
// destroyed.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/value_data.h"

namespace kx::store {

class SettingsTree {
 public:
  struct NamedValue {
    std::string name;  // as written
    StoredValue value;
  };
  // Values of one key by upper-case name.
  using ValueMap = std::map<std::string, NamedValue>;

  SettingsTree();
  ~SettingsTree();
  SettingsTree(SettingsTree&&) noexcept;
  SettingsTree& operator=(SettingsTree&&) noexcept;

  // Nothing when the key or value does not exist.
  const StoredValue* FindValue(std::string_view key, std::string_view name) const;

  // Creates the key and its missing parents. False when the path breaks the limits.
  bool CreateKey(std::string_view key);

  // Creates the key when missing and sets the value; a value of the same name (in any case)
  // is replaced but keeps its name as first written. False when a limit is broken.
  bool SetValue(std::string_view key, std::string_view name, StoredValue value);

  // False when there was no such value.
  bool DeleteValue(std::string_view key, std::string_view name);

  bool KeyExists(std::string_view key) const;

  // Names of the direct sub-keys and of the values of a key, in the order of their upper-case
  // forms; empty when the key does not exist.
  std::vector<std::string> SubKeyNames(std::string_view key) const;
  std::vector<std::string> ValueNames(std::string_view key) const;

  // Deletes a key with everything below it. False for the root and for a missing key.
  bool DeleteKeyTree(std::string_view key);

  // True when the key or any key below it holds a value.
  bool HoldsValues(std::string_view key) const;

  // Calls visit for every key, parents before their sub-keys, siblings in upper-case order,
  // with the key path as written and whether the key has sub-keys.
  void ForEachKey(const std::function<void(std::string_view key, const ValueMap& values,
                                           bool has_sub_keys)>& visit) const;

 private:
  struct Node;

  const Node* Find(std::string_view key) const;
  Node* Find(std::string_view key);

  std::unique_ptr<Node> root_;
};

}  // namespace kx::store
