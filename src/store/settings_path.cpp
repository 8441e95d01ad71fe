/*
 * Resolves settings paths as settings_path.h lays out. Resolve normalises the path and swaps a
 * leading branch prefix for its branch as often as kMaxBranchSubstitutions allows. It then matches
 * a root prefix from kRoots or falls back to the "CU" root. ResolveKeyPath and ResolveValuePath
 * shape the rest into a key, or into a key and a value name, and check the result against the
 * limits with IsValidKeyPath.
 */
#include "store/settings_path.h"

#include <array>
#include <utility>

namespace kx::store {
namespace {

// More substitutions than any sane pair of branches needs ("KXCU\" inside the machine branch,
// say); two branches naming each other would loop forever.
constexpr int kMaxBranchSubstitutions = 4;

struct RootEntry {
  std::string_view prefix;
  SettingsRoot root;
};

constexpr std::array<RootEntry, 4> kRoots = {{
    {"LM\\", SettingsRoot::kLocalMachine},
    {"CU\\", SettingsRoot::kCurrentUser},
    {"CR\\", SettingsRoot::kClassesRoot},
    {"CC\\", SettingsRoot::kCurrentConfig},
}};

// Only a-z in text are folded, so prefix must be given in capitals, as every prefix here is.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    if (c != prefix[i]) return false;
  }
  return true;
}

// The root and the rest of a path after every substitution; nothing when branches loop.
std::optional<std::pair<SettingsRoot, std::string>> Resolve(std::string_view path,
                                                            const BranchPaths& branches) {
  std::string text = NormaliseSettingsPath(path);
  // Runs rounds 0 to 4: a fifth substitution in a row ends the loop, and the path resolves to
  // nothing.
  for (int round = 0; round <= kMaxBranchSubstitutions; ++round) {
    const std::string* branch = StartsWithNoCase(text, "KXCU\\")   ? &branches.user
                                : StartsWithNoCase(text, "KXLM\\") ? &branches.machine
                                                                   : nullptr;
    if (branch != nullptr) {
      // substr(5) drops "KXCU\" or "KXLM\", and normalising the join collapses a doubled "\". E.g.
      // with user branch "CU\Soft\", "kxcu\a" becomes "CU\Soft\a", which the next round resolves
      // to the CU root and "Soft\a". An empty branch leaves just the rest, which falls back to the
      // CU root.
      text = NormaliseSettingsPath(*branch + "\\" + text.substr(5));
      continue;
    }
    for (const auto& entry : kRoots) {
      // A root name without its "\", such as "LM" alone, matches no prefix and becomes a CU key
      // named "LM".
      if (StartsWithNoCase(text, entry.prefix)) {
        return std::make_pair(entry.root, text.substr(entry.prefix.size()));
      }
    }
    return std::make_pair(SettingsRoot::kCurrentUser, std::move(text));
  }
  return std::nullopt;
}

}  // namespace

std::string_view RootPrefix(SettingsRoot root) {
  for (const auto& entry : kRoots) {
    if (entry.root == root) return entry.prefix;
  }
  // Reached only for a value outside the four roots.
  return {};
}

std::string NormaliseSettingsPath(std::string_view path) {
  while (!path.empty() && static_cast<unsigned char>(path.front()) <= ' ') path.remove_prefix(1);
  while (!path.empty() && static_cast<unsigned char>(path.back()) <= ' ') path.remove_suffix(1);
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '/') c = '\\';
    // Skipping a "\" while out is empty drops the leading ones, and skipping one after a "\"
    // collapses runs; a single final "\" stays, e.g. " /CU//Soft/ " becomes "CU\Soft\".
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  return out;
}

std::optional<KeyLocation> ResolveKeyPath(std::string_view path, const BranchPaths& branches) {
  auto resolved = Resolve(path, branches);
  if (!resolved) return std::nullopt;
  std::string& key = resolved->second;
  // Normalisation leaves at most one final "\", so one pop is enough; "CU\" thus names the root
  // key.
  if (!key.empty() && key.back() == '\\') key.pop_back();
  if (!IsValidKeyPath(key)) return std::nullopt;
  return KeyLocation{resolved->first, std::move(key)};
}

std::optional<ValueLocation> ResolveValuePath(std::string_view path, const BranchPaths& branches) {
  auto resolved = Resolve(path, branches);
  if (!resolved) return std::nullopt;
  const std::string& rest = resolved->second;
  ValueLocation location{resolved->first, rest, {}};
  // A trailing "\" leaves an empty name, so "Soft\" means the default value of Soft.
  if (const auto split = rest.rfind('\\'); split != std::string::npos) {
    location.key = rest.substr(0, split);
    location.name = rest.substr(split + 1);
  }
  if (location.name == "@") location.name.clear();
  if (!IsValidKeyPath(location.key) || location.name.size() > kMaxValueNameLength) {
    return std::nullopt;
  }
  return location;
}

bool IsValidKeyPath(std::string_view key) {
  if (key.empty()) return true;
  std::size_t depth = 0;
  while (true) {
    const auto end = key.find('\\');
    const std::string_view name = key.substr(0, end);
    // An empty name catches a leading, trailing or doubled "\"; the 513th name breaks
    // kMaxKeyDepth.
    if (name.empty() || name.size() > kMaxKeyNameLength || ++depth > kMaxKeyDepth) return false;
    if (end == std::string_view::npos) return true;
    key.remove_prefix(end + 1);
  }
}

}  // namespace kx::store
