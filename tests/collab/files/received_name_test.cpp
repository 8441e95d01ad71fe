/*
 * Checks SplitReceivedName, which splits a received relative name at both backslash and slash into
 * levels, or reports one NameProblem with no levels. The cases cover dot levels, empty levels from
 * leading, doubled or trailing separators, drive prefixes, control characters, over-long levels
 * and too many levels, together with sound names that only look odd.
 */
#include "collab/files/received_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::collab::files {
namespace {

TEST(ReceivedNameTest, RefusesEveryNameThatCouldLeaveItsFolder) {
  const struct {
    std::string name;
    NameProblem problem;
  } cases[] = {
      {"", NameProblem::kEmpty},
      {"..", NameProblem::kDotLevel},
      {".", NameProblem::kDotLevel},
      {"..\\secret", NameProblem::kDotLevel},
      {"../secret", NameProblem::kDotLevel},
      {"docs\\..\\..\\x", NameProblem::kDotLevel},
      {"docs/../x", NameProblem::kDotLevel},
      {"docs\\..", NameProblem::kDotLevel},
      {"/etc/passwd", NameProblem::kEmpty},
      {"\\Windows\\x", NameProblem::kEmpty},
      {"\\\\server\\share\\x", NameProblem::kEmpty},
      {"docs\\\\x", NameProblem::kEmpty},
      {"docs\\", NameProblem::kEmpty},
      {"C:\\x", NameProblem::kDrive},
      {"c:x", NameProblem::kDrive},
      {"C:", NameProblem::kDrive},
      {std::string("a\0b", 3), NameProblem::kControlChar},
      {"a\nb", NameProblem::kControlChar},
      {std::string(256, 'a'), NameProblem::kTooLong},
  };
  // A leading, doubled or trailing separator yields an empty level, which is why absolute and
  // share paths report kEmpty rather than a problem of their own.
  for (const auto& c : cases) {
    const SplitName split = SplitReceivedName(c.name);
    EXPECT_EQ(split.problem, c.problem) << c.name;
    EXPECT_TRUE(split.levels.empty()) << c.name;
  }
  std::string deep;
  // The name has more levels than kMaxNameLevels, and that is reported as kTooLong, the same
  // problem as a 256-byte level.
  for (std::size_t i = 0; i <= kMaxNameLevels; ++i) deep += "d\\";
  EXPECT_EQ(SplitReceivedName(deep + "f").problem, NameProblem::kTooLong);
}

TEST(ReceivedNameTest, SplitsSoundNamesAtBothSeparators) {
  const struct {
    std::string name;
    std::vector<std::string> levels;
  } cases[] = {
      {"report.txt", {"report.txt"}},
      {"docs\\a.txt", {"docs", "a.txt"}},
      {"docs/sub\\a.txt", {"docs", "sub", "a.txt"}},
      {"..hidden", {"..hidden"}},
      {"a..b", {"a..b"}},
      {"ab:c", {"ab:c"}},             // a colon beyond the second byte is no drive
      {"docs\\c:x", {"docs", "c:x"}},  // nor is one below the first level
      {"Grüße.txt", {"Grüße.txt"}},
      {std::string(255, 'a'), {std::string(255, 'a')}},
  };
  // 255 bytes is still an accepted level. A colon counts as a drive only as the second byte of the
  // first level, and dots matter only when they form a whole level.
  for (const auto& c : cases) {
    const SplitName split = SplitReceivedName(c.name);
    EXPECT_EQ(split.problem, NameProblem::kNone) << c.name;
    EXPECT_EQ(split.levels, c.levels) << c.name;
  }
}

}  // namespace
}  // namespace kx::collab::files
