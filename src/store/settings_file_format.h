#pragma once
// The text form of one root's keys and values, as kept in its store file (see
// docs/settings-store.md).
//
//   kavalonix-settings 1
//   K<TAB>key path
//   V<TAB>value name<TAB>type<TAB>data
//
// Lines end with "\n". The first line names the format and its version. A "K" line names a key
// (its parents exist with it; an empty path is the root); each "V" line is a value of the key
// named by the last "K" line above it. The writer gives a "K" line only to keys with values and
// to empty keys without sub-keys. Names are UTF-8, with "%", TAB, the other bytes below
// 0x20 and 0x7F written as "%" and two hexadecimal digits. The type is a decimal number (1 text,
// 2 expandable text, 3 binary, 4 integer; others are kept). The data are the value's bytes as
// hexadecimal digits, two per byte. Empty lines and lines starting with "#" are skipped. A later
// line for the same value replaces an earlier one.
//
// The file comes from disk and may have been edited, truncated or planted, so parsing checks
// everything: the size (kMaxSettingsFileSize), every field, the name limits of
// settings_path.h. A file that breaks any rule is damaged as a whole and yields no values.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/settings_tree.h"

namespace kx::store {

inline constexpr std::string_view kSettingsFileHeader = "kavalonix-settings 1";
inline constexpr std::size_t kMaxSettingsFileSize = std::size_t{16} << 20;

enum class SettingsFileStatus {
  kOk,           // parsed; an empty file is an empty store
  kDamaged,      // not a store file of ours, or broken: read as empty, keep aside before writing
  kNewerFormat,  // a later version of this format: read as empty, never overwrite
};

std::string_view to_string(SettingsFileStatus status);

struct ParsedSettingsFile {
  SettingsFileStatus status = SettingsFileStatus::kOk;
  SettingsTree tree;    // empty unless status is kOk
  std::string problem;  // what was wrong, with the line number; empty when kOk
};

ParsedSettingsFile ParseSettingsFile(std::string_view bytes);

// The file text of a tree. Parsing it gives the same tree back, and the text of a parsed file is
// at most one byte (a final line end) longer than that file. The caller checks the result against
// kMaxSettingsFileSize before storing it.
std::string FormatSettingsFile(const SettingsTree& tree);

}  // namespace kx::store
