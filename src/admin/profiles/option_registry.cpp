/*
 * Keeps the registered options, their listeners, the value rules and the open change records, and
 * routes every read and write of an option through the configuration property its key is bound to.
 * RegisterOption stores a lower-cased key with its property row and kind, and Find compares keys
 * without regard to case, so callers may pass any case. WriteOption fits the value to the kind and
 * writes it. It then appends the change to the record opened by BeginChange when that record
 * watches the same configuration, and calls the listeners. The text methods gather values or
 * recorded changes and pass them to EntriesToText, which may rewrite each entry through
 * FollowRules.
 */
#include "admin/profiles/option_registry.h"

#include <algorithm>

#include "config/ascii_case.h"
#include "config/config_string.h"
#include "foundation/int_text.h"

namespace kx::profiles {

std::string_view ToString(WriteResult result) {
  switch (result) {
    case WriteResult::kChanged:
      return "changed";
    case WriteResult::kUnchanged:
      return "unchanged";
    case WriteResult::kRefused:
      return "refused";
  }
  // Reached only for a value outside the three enumerators, such as one cast from a raw byte.
  return "?";
}

// Integers and booleans are written bare because they need no quoting, and only text goes through
// config::MakeEntry. For example, key "port" with int 80 gives "port:80", and with true gives
// "port:1".
std::string OptionEntry(std::string_view key, const config::ConfigValue& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return std::string(key) + ":" + foundation::IntToStr(*number);
  }
  if (const auto* flag = std::get_if<bool>(&value)) {
    return std::string(key) + (*flag ? ":1" : ":0");
  }
  return config::MakeEntry(key, std::get<std::string>(value));
}

// The property must be published, the key must be new, and the property's kind must be derivable,
// because FitValue later shapes values by that kind. Since Find ignores case, "Port" after "port"
// counts as a duplicate.
bool OptionRegistry::RegisterOption(std::string_view key, std::string_view property) {
  const config::KeyDef* row = config::FindProperty(property);
  if (row == nullptr || Find(key) != nullptr) return false;
  const std::optional<PropertyKind> kind = KindOfProperty(*row);
  if (!kind) return false;
  // The key is stored in lower case so that texts and change records spell it one way, whatever
  // case the caller used.
  options_.push_back({config::AsciiLower(key), row, *kind, {}});
  return true;
}

// Linear search that ignores case. The pointer it returns points into options_, and a later
// RegisterOption that grows the vector can invalidate it.
const TKXProfileOptionInfo* OptionRegistry::Find(std::string_view key) const {
  const auto it = std::find_if(options_.begin(), options_.end(), [key](const auto& option) {
    return config::EqualsNoCase(option.key, key);
  });
  return it == options_.end() ? nullptr : &*it;
}

// Only non-const members call this, so casting away the const of Find's result refers to storage
// this object may modify.
TKXProfileOptionInfo* OptionRegistry::FindMutable(std::string_view key) {
  return const_cast<TKXProfileOptionInfo*>(Find(key));
}

void OptionRegistry::AddOptionListener(std::string_view key, OptionListener& listener,
                                       std::int64_t data) {
  TKXProfileOptionInfo* option = FindMutable(key);
  if (option == nullptr) return;
  // There is one entry per listener object, and its data list holds each distinct data value. A
  // listener added with two data values is therefore called twice per change.
  auto it = std::find_if(option->listeners.begin(), option->listeners.end(),
                         [&listener](const auto& info) { return info.listener == &listener; });
  if (it == option->listeners.end()) {
    option->listeners.push_back({&listener, {}});
    // Points it at the new entry so that the data step below serves both cases.
    it = option->listeners.end() - 1;
  }
  if (std::find(it->data.begin(), it->data.end(), data) == it->data.end()) it->data.push_back(data);
}

void OptionRegistry::RemoveOptionListener(std::string_view key, OptionListener& listener,
                                          std::int64_t data) {
  TKXProfileOptionInfo* option = FindMutable(key);
  if (option == nullptr) return;
  auto it = std::find_if(option->listeners.begin(), option->listeners.end(),
                         [&listener](const auto& info) { return info.listener == &listener; });
  if (it == option->listeners.end()) return;
  // Only this data value goes, and the entry is dropped with its last one. For example, data {1,2}
  // minus 2 leaves {1}, and then minus 1 removes the listener entry.
  std::erase(it->data, data);
  if (it->data.empty()) option->listeners.erase(it);
}

// Keys are lower-cased so that rules compare against the stored option keys. A rule matches on the
// whole source pair, key and value, and repeating a source overwrites the target in place, so the
// rule keeps its position.
void OptionRegistry::AddValueRule(TKXOptionValuePair source, TKXOptionValuePair target) {
  source.key = config::AsciiLower(source.key);
  target.key = config::AsciiLower(target.key);
  for (TKXOptionMap& rule : rules_) {
    if (rule.source == source) {
      rule.target = std::move(target);
      return;
    }
  }
  rules_.push_back({std::move(source), std::move(target)});
}

// Each call appends a slot and returns its index. The first open change gets 0, and a second
// opened while it runs gets 1.
int OptionRegistry::BeginChange(const config::TClientProgrammKonfig& konfig) {
  changes_.emplace_back(TKXConfigChangeTransaction{&konfig, {}});
  return static_cast<int>(changes_.size()) - 1;
}

void OptionRegistry::EndChange(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= changes_.size()) return;
  // The slot is emptied rather than erased so the positions of records still open stay valid, and
  // trailing empty slots are then dropped. Ending 1 while 0 is open leaves size 1, and ending 0
  // afterwards empties the vector.
  changes_[static_cast<std::size_t>(position)].reset();
  while (!changes_.empty() && !changes_.back()) changes_.pop_back();
}

const TKXConfigChangeTransaction* OptionRegistry::Change(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= changes_.size()) return nullptr;
  const auto& record = changes_[static_cast<std::size_t>(position)];
  // Positions out of range and records already ended both give null.
  return record ? &*record : nullptr;
}

std::optional<config::ConfigValue> OptionRegistry::ReadOption(
    const config::TClientProgrammKonfig& konfig, std::string_view key) const {
  const TKXProfileOptionInfo* option = Find(key);
  if (option == nullptr) return std::nullopt;
  // The read goes through the bound property name, so the case of key does not matter.
  return konfig.ReadProperty(option->row->property);
}

WriteResult OptionRegistry::WriteOption(int position, config::TClientProgrammKonfig& konfig,
                                        std::string_view key, const config::ConfigValue& value,
                                        bool notify) {
  const TKXProfileOptionInfo* option = Find(key);
  if (option == nullptr) return WriteResult::kRefused;
  // The value is shaped to the property's kind, and one that cannot be shaped is refused before
  // anything is written.
  const std::optional<config::ConfigValue> fitted = FitValue(option->kind, value);
  if (!fitted) return WriteResult::kRefused;
  // The comparison uses the fitted value, so input that differs only before fitting counts as
  // unchanged: nothing is recorded and no listener is called.
  if (konfig.ReadProperty(option->row->property) == fitted) return WriteResult::kUnchanged;
  if (!konfig.WriteProperty(option->row->property, *fitted)) return WriteResult::kRefused;

  // kNoChange, an out-of-range or ended position, or a record watching another configuration all
  // record nothing, but the write above still stands.
  if (position >= 0 && static_cast<std::size_t>(position) < changes_.size()) {
    auto& record = changes_[static_cast<std::size_t>(position)];
    // The change is recorded under the stored lower-case key with the fitted value, which is what
    // ChangesToText later writes.
    if (record && record->konfig == &konfig) record->changes.push_back({option->key, *fitted});
  }
  if (notify) {
    // A copy: a listener may change the registrations while it is called.
    const std::string option_key = option->key;
    const std::vector<TKXChangeOptionEventInfo> listeners = option->listeners;
    for (const TKXChangeOptionEventInfo& info : listeners) {
      // Each listener is called once per data value, in the order the values were registered.
      for (const std::int64_t data : info.data)
        info.listener->OptionChanged(option_key, data, *fitted);
    }
  }
  return WriteResult::kChanged;
}

void OptionRegistry::CopyOptions(int position, const config::TClientProgrammKonfig& source,
                                 config::TClientProgrammKonfig& target, bool notify) {
  // The index loop re-checks the size on every round, so it stays valid when a listener grows
  // options_, and options registered meanwhile are copied too.
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const std::string key = options_[i].key;  // a listener may register further options
    // Only options with a value in source are written. Refused or unchanged writes are passed over
    // silently.
    if (const std::optional<config::ConfigValue> value = ReadOption(source, key)) {
      WriteOption(position, target, key, *value, notify);
    }
  }
}

TKXOptionValuePair OptionRegistry::FollowRules(const TKXOptionValuePair& pair) const {
  // passed holds every pair visited, so a cycle ends. With rules A→B and B→A, following A moves to
  // B, finds A already passed and returns B.
  std::vector<TKXOptionValuePair> passed{pair};
  TKXOptionValuePair current = pair;
  for (;;) {
    // The first rule with this exact source is taken, and AddValueRule keeps at most one rule per
    // source.
    const auto rule = std::find_if(rules_.begin(), rules_.end(), [&current](const TKXOptionMap& r) {
      return r.source == current;
    });
    if (rule == rules_.end()) break;
    if (std::find(passed.begin(), passed.end(), rule->target) != passed.end()) break;
    current = rule->target;
    passed.push_back(current);
  }
  return current;
}

std::string OptionRegistry::EntriesToText(std::span<const TKXOptionValuePair> entries,
                                          const KeySet& excluded, bool with_rules) const {
  std::string text;
  for (const TKXOptionValuePair& entry : entries) {
    // Exclusion checks the entry's own key before any rule applies, so an excluded key stays out
    // even if a rule would rename it.
    if (excluded.contains(entry.key)) continue;
    const TKXOptionValuePair written = with_rules ? FollowRules(entry) : entry;
    text += OptionEntry(written.key, written.value);
    // Every entry ends with ';'. Two entries give "a:1;b:0;", and none gives an empty string.
    text += ';';
  }
  return text;
}

std::string OptionRegistry::OptionsToText(const config::TClientProgrammKonfig& konfig,
                                          const KeySet& excluded, bool with_rules) const {
  std::vector<TKXOptionValuePair> entries;
  // Entries follow registration order. An option whose property reads no value is left out.
  for (const TKXProfileOptionInfo& option : options_) {
    if (std::optional<config::ConfigValue> value = ReadOption(konfig, option.key)) {
      entries.push_back({option.key, std::move(*value)});
    }
  }
  return EntriesToText(entries, excluded, with_rules);
}

std::string OptionRegistry::ChangesToText(int position, const KeySet& excluded,
                                          bool with_rules) const {
  const TKXConfigChangeTransaction* record = Change(position);
  // An ended or unknown position gives an empty string.
  if (record == nullptr) return {};
  return EntriesToText(record->changes, excluded, with_rules);
}

}  // namespace kx::profiles
