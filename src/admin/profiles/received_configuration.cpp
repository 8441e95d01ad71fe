/*
 * Checks a configuration string from the peer entry by entry and sorts the entries into accepted
 * values and refusals with reasons. Each entry is looked up in the registry, then checked against
 * the locked and decided-here sets, then converted as its option's property keeps it. A failed
 * read raises Unreadable. That exception, or any std::exception from splitting or converting,
 * replaces the whole result with a malformed one, so a partly filled result never escapes.
 * RefusalLogLines turns the result into log text.
 */
#include "admin/profiles/received_configuration.h"

#include <exception>
#include <optional>

#include "config/ascii_case.h"
#include "config/config_string.h"
#include "foundation/int_text.h"
#include "foundation/quoting.h"

namespace kx::profiles {
namespace {

// Reading one value failed: the whole string is refused.
struct Unreadable {};

// Unregistered keys arrive raw from the peer, so they are cut to kMaxLoggedKey characters and
// every byte outside 0x21..0x7E becomes '?'; for example "a b\n" gives "a?b?".
std::string PrintableKey(std::string_view key) {
  std::string out;
  for (const char c : key.substr(0, kMaxLoggedKey)) {
    out += (c >= 0x21 && c <= 0x7E) ? c : '?';
  }
  return out;
}

// A value that is not a number throws instead of refusing the entry, so one bad number refuses the
// entire string.
std::int32_t Number(std::string_view text) {
  const std::optional<std::int32_t> number = foundation::TryStrToInt(text);
  if (!number) throw Unreadable{};
  return *number;
}

// kWholeText rows are unquoted as a whole field and other rows read as a text value; a failure in
// either becomes Unreadable, so the whole string is refused.
std::string Text(const config::KeyDef& row, std::string_view value) {
  try {
    return row.type == config::ValueType::kWholeText ? foundation::UnquoteField(value)
                                                     : config::TextValue(value);
  } catch (const std::exception&) {
    throw Unreadable{};
  }
}

// The entry's value as the option's property takes it, or std::nullopt for an unknown name.
std::optional<config::ConfigValue> ReadValue(const TKXProfileOptionInfo& option,
                                             std::string_view value) {
  // An enumeration accepts its number first and otherwise its name; a name FitValue does not know
  // comes back empty, which the caller reports as kUnknownName.
  switch (option.kind) {
    case PropertyKind::kText:
      return FitValue(option.kind, Text(*option.row, value));
    case PropertyKind::kEnumeration:
      if (const std::optional<std::int32_t> number = foundation::TryStrToInt(value)) {
        return FitValue(option.kind, *number);
      }
      return FitValue(option.kind, Text(*option.row, value));
    case PropertyKind::kCompartment:
    case PropertyKind::kBoolean:
    case PropertyKind::kInteger:
      break;
  }
  // Compartment, boolean and integer options all need a number here; a boolean therefore arrives
  // as digits, not as a word.
  return FitValue(option.kind, Number(value));
}

// A fresh result with empty lists, so nothing from the entries read before the failure counts.
ReceivedConfiguration Malformed() {
  ReceivedConfiguration checked;
  checked.malformed = true;
  return checked;
}

}  // namespace

std::string_view ToString(EntryRefusal refusal) {
  switch (refusal) {
    case EntryRefusal::kNotLiveOption:
      return "not a live option";
    case EntryRefusal::kLocked:
      return "locked";
    case EntryRefusal::kUnknownName:
      return "unknown name";
    case EntryRefusal::kDecidedHere:
      return "decided by this side";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// The checks run in this order, so a key that is both locked and decided here is reported as
// kLocked. Duplicate keys are each checked and appended again.
ReceivedConfiguration CheckReceivedConfiguration(std::string_view text,
                                                 const OptionRegistry& registry,
                                                 const KeySet& locked, const KeySet& decided_here) {
  ReceivedConfiguration checked;
  try {
    for (const std::string& entry : config::SplitConfigString(text)) {
      const std::optional<config::KeyValue> pair = config::SplitEntry(entry);
      // An entry without a key/value split is unreadable, not a refusal of one key.
      if (!pair) throw Unreadable{};
      const TKXProfileOptionInfo* option = registry.Find(pair->key);
      if (option == nullptr) {
        // The peer's own text is logged here because no registry key exists; the refusals below
        // use the registry's key instead.
        checked.refused.push_back({PrintableKey(pair->key), EntryRefusal::kNotLiveOption});
        continue;
      }
      if (locked.contains(option->key)) {
        checked.refused.push_back({option->key, EntryRefusal::kLocked});
        continue;
      }
      if (decided_here.contains(option->key)) {
        checked.refused.push_back({option->key, EntryRefusal::kDecidedHere});
        continue;
      }
      std::optional<config::ConfigValue> value = ReadValue(*option, pair->value);
      if (!value) {
        checked.refused.push_back({option->key, EntryRefusal::kUnknownName});
        continue;
      }
      // Accepted values keep the order received.
      checked.accepted.push_back({option->key, std::move(*value)});
    }
  } catch (const Unreadable&) {
    return Malformed();
  } catch (const std::exception&) {
    return Malformed();
  }
  return checked;
}

// Gives a single line for a malformed string; otherwise one line per refusal, and none when
// everything was accepted.
std::vector<std::string> RefusalLogLines(const ReceivedConfiguration& checked) {
  if (checked.malformed)
    return {"Msg_Configuration refused: the configuration string is malformed"};
  std::vector<std::string> lines;
  for (const RefusedEntry& refused : checked.refused) {
    lines.push_back("Msg_Configuration: option '" + refused.key + "' refused (" +
                    std::string(ToString(refused.reason)) + ")");
  }
  return lines;
}

}  // namespace kx::profiles
