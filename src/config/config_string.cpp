/*
 * Splits and builds configuration strings by scanning for ';' and ':' outside double quotes,
 * toggling a quoted flag at each '"'. MakeEntry quotes a value and then the whole entry, so that
 * SplitConfigString and SplitEntry give the entry back unchanged.
 */
#include "config/config_string.h"

#include "config/key_table.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::config {

std::vector<std::string> SplitConfigString(std::string_view text) {
  std::vector<std::string> entries;
  // An entry starting with a quote is unquoted as a whole; an empty piece, or one that unquotes to
  // empty, is dropped.
  auto take = [&](std::string_view raw) {
    if (raw.empty()) return;
    std::string entry = raw.front() == '"' ? foundation::UnquoteField(raw) : std::string(raw);
    if (!entry.empty()) entries.push_back(std::move(entry));
  };

  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A doubled quote toggles the flag twice, so the flag stays correct for "" inside a quoted
    // entry.
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == ';' && !quoted) {
      take(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (quoted) throw foundation::EParseException("double quote left open in configuration string");
  // The piece after the last ';' is taken too, so a trailing ';' adds only an empty piece, which
  // is dropped.
  take(text.substr(start));
  return entries;
}

std::optional<KeyValue> SplitEntry(std::string_view entry) {
  bool quoted = false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '"') {
      quoted = !quoted;
    } else if (entry[i] == ':' && !quoted) {
      return KeyValue{std::string(entry.substr(0, i)), std::string(entry.substr(i + 1))};
    }
  }
  return std::nullopt;
}

std::string TextValue(std::string_view value) {
  return foundation::NextToken(value, 0, foundation::kSemicolon).text;
}

std::string MakeEntry(std::string_view key, std::string_view value) {
  const KeyDef* row = FindKey(key);
  // A list value is left unquoted, since it is read as a list; an unknown key counts as a
  // non-list.
  const bool is_list = row != nullptr && row->type == ValueType::kList;
  std::string entry(key);
  entry += ':';
  entry += is_list ? std::string(value) : foundation::QuoteField(value, foundation::kSemicolon);
  return foundation::QuoteField(entry, foundation::kSemicolon);
}

}  // namespace kx::config
