/*
 * Implements the quoting rules and the token scanner through which every list, map and object text
 * form is written and read. QuoteField and UnquoteField are inverses; NextToken finds where a
 * token ends by tracking the quote state, then passes the raw slice to UnquoteField, so a quoting
 * error surfaces while scanning.
 */
#include "foundation/quoting.h"

#include "foundation/parse_errors.h"

namespace kx::foundation {

std::string QuoteField(std::string_view text, std::string_view separators) {
  const bool has_quote = text.find('"') != std::string_view::npos;
  const bool has_separator = text.find_first_of(separators) != std::string_view::npos;
  if (!has_quote && !has_separator) return std::string(text);

  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    // Each inner quote is doubled, so the text a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string UnquoteField(std::string_view text) {
  const bool opens = !text.empty() && text.front() == '"';
  // Requiring two characters keeps a single " from counting as both opening and closing; it counts
  // as opening only and throws below.
  const bool closes = text.size() >= 2 && text.back() == '"';
  if (!opens && !closes) return std::string(text);
  if (!opens || !closes) throw EParseException("unbalanced double quote in field");

  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '"') {
      // After a doubled pair the index skips the second quote, so the text """" yields a single
      // quote.
      if (i + 1 >= inner.size() || inner[i + 1] != '"') {
        throw EParseException("lone double quote inside quoted field");
      }
      ++i;
    }
    out += inner[i];
  }
  return out;
}

Token NextToken(std::string_view text, std::size_t start, std::string_view separators) {
  if (start > text.size()) throw EParseException("token starts past the end of the text");
  bool quoted = false;
  std::size_t pos = start;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      // Doubled quotes flip the state twice and leave it unchanged, so they never end the quoted
      // part.
      quoted = !quoted;
    } else if (!quoted && separators.find(c) != std::string_view::npos) {
      break;
    }
  }
  return Token{UnquoteField(text.substr(start, pos - start)), pos};
}

std::string JoinQuoted(std::span<const std::string> texts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    // Each text is quoted for the join separator only.
    out += QuoteField(texts[i], separator);
  }
  return out;
}

}  // namespace kx::foundation
