#pragma once
// OptionRegistry: the option map. It binds configuration keys to the published properties of
// the configuration object, keeps each option's listeners, records the changes made while a
// change runs, writes options and changes as a configuration string (with the value rules that
// translate them for the other side) and copies options between configuration objects.
//
// One registry is made at program start, filled by RegisterProgramOptions
// (registered_options.h) and handed to whoever needs it. Change records are addressed by the
// position BeginChange returns and live until EndChange. Listeners are borrowed and must be
// removed before they go; a listener may add or remove listeners while it is called (the
// change in progress still calls the ones registered when it began).
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/config_change_transaction.h"
#include "admin/profiles/kx_option_map.h"
#include "admin/profiles/option_listener.h"
#include "admin/profiles/profile_option_info.h"
#include "config/client_programm_konfig.h"

namespace kx::profiles {

// A set of keys (lower case) left out when options are written as text.
using KeySet = std::set<std::string, std::less<>>;

enum class WriteResult : std::uint8_t {
  kChanged,    // the property took the value
  kUnchanged,  // it held that value already: nothing recorded, no listener called
  kRefused,    // not a registered key, or a value the property cannot take
};
std::string_view ToString(WriteResult result);

class OptionRegistry {
 public:
  static constexpr int kNoChange = -1;  // the position meaning "record nothing"

  // Binds key to the property of that name; a property the configuration does not publish, or
  // a key already registered, is ignored. Returns whether the option was registered.
  bool RegisterOption(std::string_view key, std::string_view property);

  const std::vector<TKXProfileOptionInfo>& Options() const { return options_; }
  const TKXProfileOptionInfo* Find(std::string_view key) const;

  // Adds data to the listener's list for key (no duplicates); removing drops the listener when
  // its list becomes empty. Unknown keys are ignored.
  void AddOptionListener(std::string_view key, OptionListener& listener, std::int64_t data);
  void RemoveOptionListener(std::string_view key, OptionListener& listener, std::int64_t data);

  // A second rule for the same source replaces its target.
  void AddValueRule(TKXOptionValuePair source, TKXOptionValuePair target);

  // Starts recording the changes written into konfig under the returned position; EndChange
  // discards the record (a position that holds none is ignored).
  int BeginChange(const config::TClientProgrammKonfig& konfig);
  void EndChange(int position);
  const TKXConfigChangeTransaction* Change(int position) const;

  // The value of a registered option, or std::nullopt for a key that is not registered.
  std::optional<config::ConfigValue> ReadOption(const config::TClientProgrammKonfig& konfig,
                                                std::string_view key) const;

  // Writes value into konfig's property as the property keeps it (option_property.h). A changed
  // value is appended to the change record at position when that record watches konfig, and,
  // with notify, every listener of the key is called once per data value.
  WriteResult WriteOption(int position, config::TClientProgrammKonfig& konfig, std::string_view key,
                          const config::ConfigValue& value, bool notify);

  // WriteOption of every registered option's value in source into target.
  void CopyOptions(int position, const config::TClientProgrammKonfig& source,
                   config::TClientProgrammKonfig& target, bool notify);

  // Every registered option of konfig, resp. every change recorded at position, in order, as
  // a configuration string: entries whose key is in excluded are left out; with_rules writes
  // an entry that matches a rule's source as the end of its rule chain.
  std::string OptionsToText(const config::TClientProgrammKonfig& konfig, const KeySet& excluded,
                            bool with_rules) const;
  std::string ChangesToText(int position, const KeySet& excluded, bool with_rules) const;

  // The pair an entry is written as: the end of the chain of rules starting at pair. A chain
  // that comes back to a pair it passed stops before repeating it.
  TKXOptionValuePair FollowRules(const TKXOptionValuePair& pair) const;

 private:
  TKXProfileOptionInfo* FindMutable(std::string_view key);
  std::string EntriesToText(std::span<const TKXOptionValuePair> entries, const KeySet& excluded,
                            bool with_rules) const;

  std::vector<TKXProfileOptionInfo> options_;
  std::vector<TKXOptionMap> rules_;
  std::vector<std::optional<TKXConfigChangeTransaction>> changes_;
};

// One entry of a configuration string for a value: integers in decimal, booleans as 0 or 1,
// texts quoted so that they read back unchanged. No ";" is appended.
std::string OptionEntry(std::string_view key, const config::ConfigValue& value);

}  // namespace kx::profiles
