/*
 * Holds the option values the consultant may change on this participant and applies a
 * configuration text to them. A fixed table names each changeable key, how its value is read and
 * its initial text. Values are kept as normalised text under the table's lower-case key. Apply
 * converts every entry first and commits only when the whole text was readable. It reports a
 * refusal line for each unknown key or unknown method name, and a change line for each value that
 * actually changed.
 */
#include "participant/live/live_options.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

#include "config/config_string.h"
#include "foundation/int_text.h"
#include "foundation/quoting.h"

namespace kx::participant {
namespace {

enum class Kind { kCompartment, kFlag, kMethod, kNumber, kTemplate };

struct Option {
  std::string_view key;
  Kind kind;
  std::string_view initial;
};

// Lookups lower-case the key before comparing, so a table key with upper-case letters could never
// be found.
constexpr std::array<Option, 27> kOptions{{
    {"ftks", Kind::kCompartment, "2"}, {"fasb", Kind::kCompartment, "2"},
    {"faws", Kind::kCompartment, "2"}, {"fmos", Kind::kCompartment, "2"},
    {"fcsb", Kind::kCompartment, "2"}, {"ffls", Kind::kCompartment, "2"},
    {"ffts", Kind::kCompartment, "2"}, {"fzsi", Kind::kCompartment, "2"},
    {"fabs", Kind::kCompartment, "2"}, {"fwbs", Kind::kCompartment, "2"},
    {"fvsi", Kind::kCompartment, "2"}, {"ftst", Kind::kCompartment, "2"},
    {"fast", Kind::kCompartment, "2"}, {"fawt", Kind::kCompartment, "2"},
    {"fmot", Kind::kCompartment, "2"}, {"fcst", Kind::kCompartment, "2"},
    {"fflt", Kind::kCompartment, "2"}, {"fftt", Kind::kCompartment, "2"},
    {"fzas", Kind::kCompartment, "2"}, {"fabt", Kind::kCompartment, "2"},
    {"fwbt", Kind::kCompartment, "2"}, {"fvst", Kind::kCompartment, "2"},
    {"azim", Kind::kFlag, "0"},        {"ikvf", Kind::kMethod, "0"},
    {"tmsf", Kind::kNumber, "0"},      {"tmwf", Kind::kNumber, "0"},
    {"sixl", Kind::kTemplate, ""},
}};

constexpr std::array<std::string_view, 4> kMethodNames{"kf_auto_true_color", "kf_256_colors",
                                                       "kf_kn1", "kf_kn2"};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

const Option* FindOption(std::string_view key) {
  const std::string lower = Lower(key);
  for (const Option& option : kOptions) {
    if (option.key == lower) return &option;
  }
  return nullptr;
}

// A key as it may appear in a line: printable, short.
std::string Printable(std::string_view text, std::size_t limit) {
  std::string out;
  // Bytes outside printable ASCII become '?', and anything past the limit is replaced by "...": a
  // 20-character key shows its first 16 characters followed by "...".
  for (const char c : text.substr(0, limit)) out += (c >= 0x20 && c <= 0x7E) ? c : '?';
  if (text.size() > limit) out += "...";
  return out;
}

struct Unreadable {};
struct UnknownName {};

std::int32_t Number(std::string_view value) {
  const std::optional<std::int32_t> number = foundation::TryStrToInt(value);
  // Any text TryStrToInt does not accept makes the whole configuration unreadable, not only this
  // entry.
  if (!number) throw Unreadable{};
  return *number;
}

// The value as this side keeps it, in text.
std::string Convert(const Option& option, std::string_view value) {
  switch (option.kind) {
    case Kind::kCompartment:
      // Compartments clamp to 0..2, so "5" is kept as "2" and "-1" as "0"; a flag keeps only
      // whether the number is non-zero.
      return foundation::IntToStr(std::clamp(Number(value), 0, 2));
    case Kind::kFlag:
      return Number(value) != 0 ? "1" : "0";
    case Kind::kNumber:
      return foundation::IntToStr(Number(value));
    case Kind::kMethod: {
      // A method is either a number clamped to 0..3 or one of the four names in any case, stored
      // as its index: "KF_KN1" becomes "2". An unknown name refuses this entry only.
      if (const std::optional<std::int32_t> number = foundation::TryStrToInt(value)) {
        return foundation::IntToStr(std::clamp(*number, 0, 3));
      }
      const std::string lower = Lower(config::TextValue(value));
      const auto it = std::find(kMethodNames.begin(), kMethodNames.end(), lower);
      if (it == kMethodNames.end()) throw UnknownName{};
      return foundation::IntToStr(it - kMethodNames.begin());
    }
    case Kind::kTemplate: {
      std::string text = foundation::UnquoteField(value);
      // A template longer than the limit after unquoting makes the whole text unreadable, unlike
      // an unknown method name.
      if (text.size() > LiveOptions::kMaxTemplateBytes) throw Unreadable{};
      return text;
    }
  }
  throw Unreadable{};
}

}  // namespace

LiveOptions::LiveOptions() {
  for (const Option& option : kOptions) values_.emplace(option.key, option.initial);
}

std::string LiveOptions::Value(std::string_view key) const {
  const auto it = values_.find(Lower(key));
  return it == values_.end() ? std::string() : it->second;
}

LiveOptions::Outcome LiveOptions::Apply(std::string_view text) {
  Outcome outcome;
  // Converted values wait here, so an unreadable entry anywhere in the text leaves every held
  // value unchanged.
  std::vector<std::pair<std::string, std::string>> taken;
  try {
    for (const std::string& entry : config::SplitConfigString(text)) {
      const std::optional<config::KeyValue> pair = config::SplitEntry(entry);
      if (!pair) throw Unreadable{};
      const Option* option = FindOption(pair->key);
      if (option == nullptr) {
        outcome.refusals.push_back("configuration: option '" + Printable(pair->key, 16) +
                                   "' refused (not changeable by the consultant)");
        // An unknown key is refused and skipped, and the rest of the text is still applied.
        continue;
      }
      try {
        taken.emplace_back(std::string(option->key), Convert(*option, pair->value));
      } catch (const UnknownName&) {
        outcome.refusals.push_back("configuration: option '" + std::string(option->key) +
                                   "' refused (unknown name)");
      }
    }
  } catch (const Unreadable&) {
    // Any unreadable entry, or any standard exception while splitting or converting, refuses the
    // whole text. The result has no changes and only this one refusal, and the refusals gathered
    // so far are dropped.
    return {.malformed = true, .changes = {}, .refusals = {"configuration: refused (unreadable)"}};
  } catch (const std::exception&) {
    return {.malformed = true, .changes = {}, .refusals = {"configuration: refused (unreadable)"}};
  }
  // Entries commit in text order, so a repeated key ends with its last value: "azim=1;azim=0" on a
  // held "0" reports two changes and leaves "0".
  for (auto& [key, value] : taken) {
    std::string& held = values_[key];
    if (held == value) continue;
    held = std::move(value);
    outcome.changes.push_back("option: " + key + "=" + Printable(held, 80));
  }
  return outcome;
}

}  // namespace kx::participant
