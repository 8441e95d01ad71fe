/*
 * Keeps the values of a test store in one map, from upper-case resolved key path to that key's
 * values, guarded by one mutex. Every incoming path goes through Normalise and ResolveKey or
 * ResolveValue, which turn branch and root prefixes into a full path such as "CU\Software";
 * lookups then compare upper-case forms. Writes create keys on demand and record the spelling of
 * the first write. Find expects the caller to hold the mutex. Public methods that delegate to
 * another public method take no lock themselves, because std::mutex is not recursive.
 */
#include "store/testing/fake_settings_store.h"

#include <algorithm>

namespace kx::testing {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change, so the upper-case form has the same length as the input, and an
    // offset into one fits the other.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool StartsWithUpper(std::string_view text, std::string_view upper_prefix) {
  return text.size() >= upper_prefix.size() &&
         Upper(text.substr(0, upper_prefix.size())) == upper_prefix;
}

std::string Normalise(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '/') c = '\\';
    // Turns "/" into "\" and drops leading and repeated separators; spaces are then trimmed at
    // both ends. Example: "//Soft//Name " becomes "Soft\Name". A single trailing separator
    // survives and is removed later by ResolveKey.
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  const auto first = out.find_first_not_of(' ');
  // An empty path, or one of only spaces, becomes empty and later resolves to "CU".
  if (first == std::string::npos) return {};
  out.erase(0, first);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Whether key lies at or below parent (both upper-case resolved paths).
bool IsAtOrBelow(std::string_view key, std::string_view parent) {
  // The separator check keeps "CU\AB" from counting as below "CU\A".
  return key == parent ||
         (key.size() > parent.size() && key.starts_with(parent) && key[parent.size()] == '\\');
}

}  // namespace

std::string FakeSettingsStore::ResolveKey(std::string_view raw) const {
  std::string path = Normalise(raw);
  // A branch path may itself start with "KXCU" or "KXLM", so the substitution repeats, at most
  // four times. Example: with the user branch "CU\Software\P", "KXCU\Opt" becomes
  // "CU\Software\P\Opt". A bare "KXCU" has only four characters, so min gives 4 and the result is
  // the branch with a trailing "\".
  for (int depth = 0; depth < 4; ++depth) {
    if (StartsWithUpper(path, "KXCU\\") || Upper(path) == "KXCU") {
      path = Normalise(user_branch_ + "\\" + path.substr(std::min<std::size_t>(5, path.size())));
    } else if (StartsWithUpper(path, "KXLM\\") || Upper(path) == "KXLM") {
      path = Normalise(machine_branch_ + "\\" + path.substr(std::min<std::size_t>(5, path.size())));
    } else {
      break;
    }
  }
  // Drops the separator left by a bare branch prefix or by a trailing "\" in the input.
  if (!path.empty() && path.back() == '\\') path.pop_back();
  for (std::string_view root : {"CU", "LM", "CR", "CC"}) {
    if (Upper(path) == root || StartsWithUpper(path, std::string(root) + "\\")) return path;
  }
  // A path without a known root lies under "CU", and the empty path is the "CU" root itself.
  return path.empty() ? "CU" : "CU\\" + path;
}

FakeSettingsStore::Location FakeSettingsStore::ResolveValue(std::string_view raw) const {
  const std::string normal = Normalise(raw);
  const auto slash = normal.rfind('\\');
  std::string name = slash == std::string::npos ? normal : normal.substr(slash + 1);
  // The text after the last separator is the value name. A path without any separator names a
  // value in the "CU" root key, and "@" becomes the empty name of the default value.
  const std::string key_part = slash == std::string::npos ? "" : normal.substr(0, slash);
  if (name == "@") name.clear();
  return Location{ResolveKey(key_part), name};
}

FakeSettingsStore::Value* FakeSettingsStore::Find(std::string_view path) {
  const Location at = ResolveValue(path);
  const auto key = keys_.find(Upper(at.key));
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.values.find(Upper(at.name));
  return value == key->second.values.end() ? nullptr : &value->second;
}

bool FakeSettingsStore::Write(std::string_view path, std::optional<std::string> text,
                              std::int32_t number) {
  std::lock_guard lock(mutex_);
  // Counts every attempt, including those that SetWritesFail turns away.
  ++write_count_;
  if (writes_fail_) return false;
  const Location at = ResolveValue(path);
  Key& key = keys_[Upper(at.key)];
  // The first write fixes the spelling kept for listings, and later writes in another case reuse
  // it. The default value's name stays empty.
  if (key.name.empty()) key.name = at.key;
  Value& value = key.values[Upper(at.name)];
  if (value.name.empty()) value.name = at.name;
  // A set text marks a string and nullopt marks an integer; this is how the read methods tell the
  // types apart. Each write also clears a mark left by SetUnreadable.
  value.text = std::move(text);
  value.number = number;
  value.unreadable = false;
  return true;
}

void FakeSettingsStore::SetBranchPaths(std::string user_branch, std::string machine_branch) {
  std::lock_guard lock(mutex_);
  user_branch_ = std::move(user_branch);
  machine_branch_ = std::move(machine_branch);
}

std::string FakeSettingsStore::RegReadString(std::string_view path,
                                             std::string_view default_value) {
  std::lock_guard lock(mutex_);
  const Value* value = Find(path);
  if (value == nullptr || value->unreadable || !value->text) return std::string(default_value);
  return *value->text;
}

std::string FakeSettingsStore::RegReadExpandString(std::string_view path,
                                                   std::string_view default_value) {
  // Takes no lock here, because RegReadString takes it.
  return RegReadString(path, default_value);
}

std::int32_t FakeSettingsStore::RegReadInteger(std::string_view path, std::int32_t default_value) {
  std::lock_guard lock(mutex_);
  const Value* value = Find(path);
  // A string value is not an integer, so it gives the default.
  if (value == nullptr || value->unreadable || value->text) return default_value;
  return value->number;
}

bool FakeSettingsStore::RegReadBoolean(std::string_view path, bool default_value) {
  // Only a stored 0 or 1 counts as a boolean. A missing value, a string, a 2 or a stored -1 all
  // give default_value.
  const std::int32_t number = RegReadInteger(path, -1);
  return number == 0 || number == 1 ? number == 1 : default_value;
}

bool FakeSettingsStore::RegWriteString(std::string_view path, std::string_view text) {
  return Write(path, std::string(text), 0);
}

bool FakeSettingsStore::RegWriteInteger(std::string_view path, std::int32_t value) {
  return Write(path, std::nullopt, value);
}

bool FakeSettingsStore::RegWriteBoolean(std::string_view path, bool value) {
  return Write(path, std::nullopt, value ? 1 : 0);
}

bool FakeSettingsStore::RegWritePlainString(std::string_view path, std::string_view text) {
  return Write(path, std::string(text), 0);
}

bool FakeSettingsStore::RegKeyExists(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::string key = Upper(ResolveKey(path));
  // Only keys that received a write are in keys_, so a key exists when it or some key below it has
  // an entry. Deleting its values leaves the entry in place, so the key still exists afterwards.
  return std::any_of(keys_.begin(), keys_.end(),
                     [&](const auto& entry) { return IsAtOrBelow(entry.first, key); });
}

bool FakeSettingsStore::RegDeleteValue(std::string_view path) {
  std::lock_guard lock(mutex_);
  const Location at = ResolveValue(path);
  const auto key = keys_.find(Upper(at.key));
  // Leaves the key's entry in place even when its last value is deleted.
  return key != keys_.end() && key->second.values.erase(Upper(at.name)) > 0;
}

bool FakeSettingsStore::RegDeleteKeyTree(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::string key = Upper(ResolveKey(path));
  return std::erase_if(keys_, [&](const auto& entry) { return IsAtOrBelow(entry.first, key); }) > 0;
}

std::vector<std::string> FakeSettingsStore::RegListSubKeys(std::string_view path) {
  std::lock_guard lock(mutex_);
  const std::string parent = Upper(ResolveKey(path));
  std::vector<std::string> names;
  for (const auto& [upper, key] : keys_) {
    // Skips the parent itself and every key that is not below it. The child name is the next
    // element of the first-written path, cut at the same offsets as the upper-case key. Example:
    // parent "CU\SOFTWARE" and key "CU\Software\A\B" give "A". Each name is kept once, whatever
    // its case, in the order of keys_.
    if (upper.size() <= parent.size() + 1 || !IsAtOrBelow(upper, parent)) continue;
    const std::size_t start = parent.size() + 1;
    const std::string child = key.name.substr(start, key.name.find('\\', start) - start);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return Upper(n) == Upper(child); })) {
      names.push_back(child);
    }
  }
  return names;
}

std::vector<std::string> FakeSettingsStore::RegListValueNames(std::string_view path) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  const auto key = keys_.find(Upper(ResolveKey(path)));
  if (key == keys_.end()) return names;
  for (const auto& [upper, value] : key->second.values) names.push_back(value.name);
  return names;
}

void FakeSettingsStore::RegRemoveEmptyBranch() {
  std::lock_guard lock(mutex_);
  // Works on this fixed upper-case path, not on user_branch_. The subtree is removed only when no
  // stored key at or below the path has a value.
  const std::string branch = "CU\\SOFTWARE\\KAVALONIX";
  const bool holds_value = std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) {
    return IsAtOrBelow(entry.first, branch) && !entry.second.values.empty();
  });
  if (!holds_value) {
    std::erase_if(keys_, [&](const auto& entry) { return IsAtOrBelow(entry.first, branch); });
  }
}

void FakeSettingsStore::SetUnreadable(std::string_view path) {
  std::lock_guard lock(mutex_);
  // A missing value is left alone. The next write of the value clears the mark again.
  if (Value* value = Find(path)) value->unreadable = true;
}

void FakeSettingsStore::SetWritesFail(bool fail) {
  std::lock_guard lock(mutex_);
  writes_fail_ = fail;
}

int FakeSettingsStore::WriteCount() const {
  std::lock_guard lock(mutex_);
  return write_count_;
}

std::string FakeSettingsStore::UserBranch() const {
  std::lock_guard lock(mutex_);
  return user_branch_;
}

}  // namespace kx::testing
