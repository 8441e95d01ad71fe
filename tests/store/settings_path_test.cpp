/*
 * Checks how settings paths become a root, a key and a value name. The input is first normalised
 * for blanks and separators. The KXCU and KXLM prefixes are then replaced by the branch paths in
 * kBranches, and a root prefix is read, with CU as the default when none is found. The last
 * component becomes the value name. The tests also cover loops between branches, length and depth
 * limits, upper-casing names in the Windows-1252 repertoire, and choosing the per-user settings
 * folder from the config and home folders.
 */
#include "store/settings_path.h"

#include <gtest/gtest.h>

#include <string>

#include "store/default_settings_folders.h"
#include "store/name_case.h"

namespace kx::store {
namespace {

// The first branch expands KXCU and the second expands KXLM. Each branch starts with a root prefix
// and ends with a separator, so "KXCU\\X" becomes "CU\\...\\Consultant\\X" before the root is
// read.
const BranchPaths kBranches{"CU\\Software\\Kavalonix\\77\\Consultant\\",
                            "LM\\Software\\Kavalonix\\77\\Consultant\\"};

// Turns the enum into its prefix text, such as "CU\\", so EXPECT_EQ compares it with the case's C
// string and prints readable text on failure.
std::string RootName(SettingsRoot root) { return std::string(RootPrefix(root)); }

// Outer blanks, including tab and newline, are trimmed, but inner blanks stay. Each "/" becomes
// "\\", leading separators are dropped and runs of separators collapse to one. A single trailing
// separator is kept, so "/Software//X\\\\\\Y" gives "Software\\X\\Y", and a lone "\\" gives "".
TEST(SettingsPath, NormalisesBlanksSlashesAndDoubledSeparators) {
  const struct {
    const char* path;
    const char* normal;
  } cases[] = {
      {"  Software\\X  ", "Software\\X"},
      {"\t Software/X/Y\n", "Software\\X\\Y"},
      {"\\\\Software\\X", "Software\\X"},
      {"/Software//X\\\\\\Y", "Software\\X\\Y"},
      {"Software\\X\\", "Software\\X\\"},
      {"A B\\ C ", "A B\\ C"},
      {"", ""},
      {"\\", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NormaliseSettingsPath(c.path), c.normal);
  }
}

// Prefixes match in any case but only when a separator follows, so "KXCUX" and "XX" stay part of a
// CU key. The final component is the value name. "@", a trailing separator, or no separator at all
// gives the default (empty) name. Example: "kxcu/Sub/Wert" expands to
// "CU\\...\\Consultant\\Sub\\Wert", which gives key "...\\Consultant\\Sub" and name "Wert".
TEST(SettingsPath, ResolvesEveryPrefixToItsRootKeyAndValueName) {
  const struct {
    const char* path;
    const char* root;
    const char* key;
    const char* name;
  } cases[] = {
      {"KXCU\\KonfigString", "CU\\", "Software\\Kavalonix\\77\\Consultant", "KonfigString"},
      {"kxcu/Sub/Wert", "CU\\", "Software\\Kavalonix\\77\\Consultant\\Sub", "Wert"},
      {"KXLM\\Wert", "LM\\", "Software\\Kavalonix\\77\\Consultant", "Wert"},
      {"  \\KXCU\\\\Wert ", "CU\\", "Software\\Kavalonix\\77\\Consultant", "Wert"},
      {"LM\\Software\\X\\V", "LM\\", "Software\\X", "V"},
      {"lm\\Software\\X\\V", "LM\\", "Software\\X", "V"},
      {"CU\\Software\\X\\V", "CU\\", "Software\\X", "V"},
      {"CR\\.kxl\\V", "CR\\", ".kxl", "V"},
      {"CC\\System\\V", "CC\\", "System", "V"},
      {"Software\\X\\V", "CU\\", "Software\\X", "V"},
      {"XX\\Software\\V", "CU\\", "XX\\Software", "V"},
      {"KXCUX\\V", "CU\\", "KXCUX", "V"},
      {"CU\\Software\\X\\@", "CU\\", "Software\\X", ""},
      {"CU\\Software\\X\\", "CU\\", "Software\\X", ""},
      {"Software", "CU\\", "Software", ""},  // no "\": the key's default value
      {"CU\\", "CU\\", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto location = ResolveValuePath(c.path, kBranches);
    // ASSERT leaves the whole test on the first unresolved case, so the lines below never
    // dereference an empty result.
    ASSERT_TRUE(location);
    EXPECT_EQ(RootName(location->root), c.root);
    EXPECT_EQ(location->key, c.key);
    EXPECT_EQ(location->name, c.name);
  }
}

TEST(SettingsPath, KeyPathsDropTheFinalSeparator) {
  const auto branch = ResolveKeyPath("KXCU\\", kBranches);
  ASSERT_TRUE(branch);
  EXPECT_EQ(branch->root, SettingsRoot::kCurrentUser);
  EXPECT_EQ(branch->key, "Software\\Kavalonix\\77\\Consultant");
  const auto root = ResolveKeyPath("LM\\", kBranches);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->root, SettingsRoot::kLocalMachine);
  EXPECT_EQ(root->key, "");
}

// This branch has no root prefix, so the default CU root applies. A separator is still put between
// the branch and the rest.
TEST(SettingsPath, BranchWithoutFinalSeparatorStillSeparatesTheValueName) {
  const BranchPaths branches{"Software\\Kavalonix\\9010\\Consultant", ""};
  const auto location = ResolveValuePath("KXCU\\KonfigString", branches);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->root, SettingsRoot::kCurrentUser);
  EXPECT_EQ(location->key, "Software\\Kavalonix\\9010\\Consultant");
  EXPECT_EQ(location->name, "KonfigString");
}

// KXLM expands to nothing here, so the remaining "Wert" falls under the default CU root. With no
// separator left, "Wert" becomes the key.
TEST(SettingsPath, EmptyBranchLeavesTheRestUnderTheUserRoot) {
  const auto location = ResolveValuePath("KXLM\\Wert", BranchPaths{});
  ASSERT_TRUE(location);
  EXPECT_EQ(location->root, SettingsRoot::kCurrentUser);
  EXPECT_EQ(location->key, "Wert");
}

// KXCU leads to KXLM, which leads back to KXCU, and resolution gives nothing. In the chained case,
// "KXCU\\Wert" becomes "KXLM\\A\\Wert" and then "LM\\M\\A\\Wert", which gives root LM, key "M\\A"
// and name "Wert".
TEST(SettingsPath, BranchesNamingEachOtherResolveToNothing) {
  const BranchPaths loop{"KXLM\\A\\", "KXCU\\B\\"};
  EXPECT_FALSE(ResolveValuePath("KXCU\\Wert", loop));
  EXPECT_FALSE(ResolveKeyPath("KXLM\\", loop));
  // One level of indirection is fine.
  const auto chained = ResolveValuePath("KXCU\\Wert", BranchPaths{"KXLM\\A\\", "LM\\M\\"});
  ASSERT_TRUE(chained);
  EXPECT_EQ(chained->root, SettingsRoot::kLocalMachine);
  EXPECT_EQ(chained->key, "M\\A");
}

// One character over kMaxKeyNameLength or kMaxValueNameLength is refused, while exactly
// kMaxKeyNameLength is accepted.
TEST(SettingsPath, NamesBeyondTheLimitsResolveToNothing) {
  const std::string long_name(kMaxKeyNameLength + 1, 'k');
  EXPECT_FALSE(ResolveValuePath("CU\\" + long_name + "\\V", kBranches));
  EXPECT_TRUE(ResolveValuePath("CU\\" + long_name.substr(1) + "\\V", kBranches));
  EXPECT_FALSE(ResolveValuePath("CU\\K\\" + std::string(kMaxValueNameLength + 1, 'v'), kBranches));
  std::string deep;
  // The loop runs kMaxKeyDepth + 1 times. deep.substr(2) drops one "k\\", leaving exactly
  // kMaxKeyDepth components, which are accepted.
  for (std::size_t i = 0; i <= kMaxKeyDepth; ++i) deep += "k\\";
  EXPECT_FALSE(ResolveKeyPath(deep, kBranches));
  EXPECT_TRUE(ResolveKeyPath(deep.substr(2), kBranches));
}

// Only letters that have a capital in Windows-1252 change: ü, à, þ, ÿ, š, œ and ž do. ß and ÷ stay
// as they are, as do ł and €, which lie outside that set.
TEST(NameCase, UpperCasesTheLettersOfWindows1252Only) {
  EXPECT_EQ(UpperCaseName("Software\\kavalonix\\77"), "SOFTWARE\\KAVALONIX\\77");
  EXPECT_EQ(UpperCaseName("grüße àþ÷ÿ šœž"), "GRÜßE ÀÞ÷Ÿ ŠŒŽ");
  EXPECT_EQ(UpperCaseName("ł€"), "ł€");
  EXPECT_EQ(UpperCaseName("a\xC3"), "A\xC3");  // a cut sequence is kept
}

// An absolute config folder gets the program's folder name appended. A null, empty or relative one
// falls back to home plus "/.config/". With no usable home, the result is empty.
TEST(DefaultSettingsFolders, PreferAnAbsoluteXdgConfigHomeThenHome) {
  EXPECT_EQ(UserSettingsFolder("/x/config", "/home/u"), "/x/config/kavalonix/");
  EXPECT_EQ(UserSettingsFolder(nullptr, "/home/u"), "/home/u/.config/kavalonix/");
  EXPECT_EQ(UserSettingsFolder("", "/home/u"), "/home/u/.config/kavalonix/");
  EXPECT_EQ(UserSettingsFolder("relative", "/home/u"), "/home/u/.config/kavalonix/");
  EXPECT_FALSE(UserSettingsFolder(nullptr, nullptr));
  EXPECT_FALSE(UserSettingsFolder("relative", ""));
}

}  // namespace
}  // namespace kx::store
