/*
 * Checks a received name level by level while splitting it at each backslash or slash, stopping at
 * the first problem.
 */
#include "collab/files/received_name.h"

namespace kx::collab::files {

std::string_view ToString(NameProblem problem) {
  switch (problem) {
    case NameProblem::kNone: return "none";
    case NameProblem::kEmpty: return "empty level";
    case NameProblem::kDotLevel: return "dot level";
    case NameProblem::kDrive: return "drive";
    case NameProblem::kControlChar: return "control character";
    case NameProblem::kTooLong: return "too long";
  }
  return "?";
}

namespace {

bool IsDrive(std::string_view level) {
  return level.size() >= 2 && level[1] == ':' &&
         ((level[0] >= 'A' && level[0] <= 'Z') || (level[0] >= 'a' && level[0] <= 'z'));
}

// Checks run in this order, so the first one that fails is the one reported. The drive check
// applies to the first level only, so "a\C:" passes it.
NameProblem CheckLevel(std::string_view level, bool first) {
  if (level.empty()) return NameProblem::kEmpty;
  if (level == "." || level == "..") return NameProblem::kDotLevel;
  if (first && IsDrive(level)) return NameProblem::kDrive;
  for (const char c : level) {
    if (static_cast<unsigned char>(c) < 0x20) return NameProblem::kControlChar;
  }
  if (level.size() > kMaxLevelBytes) return NameProblem::kTooLong;
  return NameProblem::kNone;
}

}  // namespace

SplitName SplitReceivedName(std::string_view name) {
  SplitName split;
  while (true) {
    const std::size_t separator = name.find_first_of("\\/");
    const std::string_view level = name.substr(0, separator);
    const NameProblem problem = CheckLevel(level, split.levels.empty());
    // A sound level past kMaxNameLevels refuses the whole name: 64 levels pass, and a 65th gives
    // kTooLong.
    if (problem == NameProblem::kNone && split.levels.size() == kMaxNameLevels) {
      return {NameProblem::kTooLong, {}};
    }
    // Any problem returns no levels at all. A leading, trailing or doubled separator yields an
    // empty level and so kEmpty.
    if (problem != NameProblem::kNone) return {problem, {}};
    split.levels.emplace_back(level);
    if (separator == std::string_view::npos) return split;
    name.remove_prefix(separator + 1);
  }
}

}  // namespace kx::collab::files
