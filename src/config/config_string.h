#pragma once
// The configuration string: entries separated by ";", each a key, a ":" and a value.
//
// Splitting follows the list rules of foundation/quoting.h with one allowance: a ";" inside
// double quotes does not end an entry, and an entry that begins with a double quote must end
// with one and is unquoted, while an entry that does not begin with one is taken as it stands,
// so a value may carry its own quotes (titl:"Mein Titel"). Empty entries are skipped.
//
// Everything here is pure text work, bounded by the input's length; it may run on any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::config {

// The entries of text in order. Throws foundation::EParseException when the text cannot be
// split: a double quote left open at the end, or an entry that begins with a double quote but
// is not properly enclosed.
std::vector<std::string> SplitConfigString(std::string_view text);

struct KeyValue {
  std::string key;    // as written; keys compare without regard to case
  std::string value;  // the raw value: quotes and a "kx64" prefix still in place
};

// Splits an entry at its first ":" outside double quotes; std::nullopt when there is none.
std::optional<KeyValue> SplitEntry(std::string_view entry);

// The text form of a value: up to the first ";" outside double quotes, enclosing quotes removed
// and doubled quotes undoubled. Throws foundation::EParseException for broken quoting.
std::string TextValue(std::string_view value);

// One entry, written so that SplitConfigString and the value readers give value back exactly:
// the value is quoted when it holds ";" or a double quote (a list value is left as it is, since
// it is read as a list), and the whole entry is quoted in turn. No ";" is appended.
std::string MakeEntry(std::string_view key, std::string_view value);

}  // namespace kx::config
