#pragma once
// The text the two programs exchange to agree on module versions: the build number, then one
// field per module, separated by ";". A module field is the name, ":", and its versions joined
// by "," in parentheses: "2007;CHATVERS:(2,1);DeskEF:(6,5,4,3,2,1)". A field holding ";" or a
// double quote is enclosed in double quotes with inner double quotes doubled. The same form
// carries a program's supported lists and, with one version per module, the agreed versions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::session::versions {

struct ModuleVersionList {
  std::string name;
  std::vector<std::int32_t> versions;

  bool operator==(const ModuleVersionList&) const = default;
};

struct VersionText {
  std::int32_t build = 0;
  std::vector<ModuleVersionList> modules;

  bool operator==(const VersionText&) const = default;
};

// Bounds on a text from a peer. A record carries at most 64 KiB; a program has a handful of
// modules with short names.
inline constexpr std::size_t kMaxVersionTextBytes = 65535;
inline constexpr std::size_t kMaxModulesInText = 64;
inline constexpr std::size_t kMaxModuleNameBytes = 64;
inline constexpr std::size_t kMaxVersionsInList = 32;

// The text of a version list, every version written as it is (an agreed 0 as "(0)").
std::string FormatVersionText(const VersionText& text);

// Reads a peer's text. Nothing when the text is longer than kMaxVersionTextBytes, its first field
// is not a number, its quoting is broken or it has more than kMaxModulesInText module fields.
// Within a field: the name runs up to the first ":" (a field without one has an empty list); a
// field with an empty name or one longer than kMaxModuleNameBytes is skipped. The list loses its
// first and last character (the parentheses), is split at "," and keeps the entries that are
// numbers, at most kMaxVersionsInList of them, whatever their value.
std::optional<VersionText> ParseVersionText(std::string_view text);

}  // namespace kx::session::versions
