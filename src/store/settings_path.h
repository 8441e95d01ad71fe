#pragma once
// Turning a settings path into a root, a key and a value name.
//
// A path is normalised first: blanks (and other bytes up to 0x20) at both ends are dropped, "/"
// becomes "\", runs of "\" become one and a leading "\" is dropped. Then its first element
// picks the root, compared without regard to case:
//   "KXCU\"  the user branch takes its place and the result is resolved again,
//   "KXLM\"  the same with the machine branch,
//   "CU\", "LM\", "CR\", "CC\"  that root, the prefix removed,
//   anything else  the "CU" root, the path kept whole.
// A branch is joined to the rest of the path with a "\", so a branch given without its final
// "\" does not glue its last key name to the next one. Branches come from configuration, so
// they may point at each other; resolution gives up after a few substitutions.
//
// A key path is the resolved rest without a final "\"; an empty key is the root itself. For a
// value the rest is split at its last "\": the part before is the key, the part after the value
// name. A rest without "\" is a key whose default value is meant. The value name "@" also means
// the default value, whose name is empty.
//
// Names keep the registry's limits, so that no location can grow without bound: a key name has
// 1 to 255 bytes, a key path at most 512 names, a value name at most 16383 bytes. A path that
// breaks one resolves to nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kx::store {

enum class SettingsRoot { kCurrentUser, kLocalMachine, kClassesRoot, kCurrentConfig };

// "CU\", "LM\", "CR\" or "CC\".
std::string_view RootPrefix(SettingsRoot root);

inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr std::size_t kMaxValueNameLength = 16383;

// The product's branches, e.g. "CU\Software\Kavalonix\77\Consultant\" and its "LM\" twin.
struct BranchPaths {
  std::string user;
  std::string machine;
};

struct KeyLocation {
  SettingsRoot root;
  std::string key;  // names joined by "\"; empty for the root
};

struct ValueLocation {
  SettingsRoot root;
  std::string key;   // as in KeyLocation
  std::string name;  // empty for the default value
};

std::string NormaliseSettingsPath(std::string_view path);

std::optional<KeyLocation> ResolveKeyPath(std::string_view path, const BranchPaths& branches);
std::optional<ValueLocation> ResolveValuePath(std::string_view path, const BranchPaths& branches);

// True when key is empty or names joined by single "\" within the limits above.
bool IsValidKeyPath(std::string_view key);

}  // namespace kx::store
