#pragma once
// A name received from the peer for a file or folder, split into its folder levels. Peers write
// "\" between levels; "/" counts as a separator as well, so neither can smuggle a level past
// the check. A name is refused when any level would lead out of the folder it is received
// into, or could not be a file name here: an empty name or level (which is how an absolute
// path or a UNC name starts), "." or "..", a drive ("C:"), a NUL or another control character,
// a level longer than a file name may be, or more levels than kMaxNameLevels.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::collab::files {

inline constexpr std::size_t kMaxNameLevels = 64;
inline constexpr std::size_t kMaxLevelBytes = 255;

enum class NameProblem {
  kNone,
  kEmpty,           // the name or one of its levels is empty (absolute, UNC, doubled separator)
  kDotLevel,        // "." or ".."
  kDrive,           // a first level such as "C:"
  kControlChar,     // NUL or another byte below 0x20
  kTooLong,         // a level over kMaxLevelBytes bytes, or too many levels
};
std::string_view ToString(NameProblem problem);

struct SplitName {
  NameProblem problem = NameProblem::kNone;
  std::vector<std::string> levels;  // empty unless the name is sound
};

// name is UTF-8 (converted from the wire's Windows-1252).
SplitName SplitReceivedName(std::string_view name);

}  // namespace kx::collab::files
