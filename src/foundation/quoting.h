#pragma once
// Quoting and token rules shared by every text form of objects, lists and maps.
//
// A field is quoted when it holds a double quote or a separator: inner double quotes are
// doubled and the whole is enclosed in double quotes. A token runs up to the first
// separator outside double quotes. Positions are 0-based offsets into the text.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kx::foundation {

// The separator sets in use: ";" for most objects and lists, ":" for some objects, and
// both for the map texts.
inline constexpr std::string_view kSemicolon = ";";
inline constexpr std::string_view kColon = ":";
inline constexpr std::string_view kMapSeparators = ":;";

// Returns text quoted for a list whose separators are the characters of `separators`;
// a text without double quotes and separators, the empty text included, is unchanged.
std::string QuoteField(std::string_view text, std::string_view separators);

// Reverses QuoteField. A text enclosed in double quotes loses them and has its doubled
// quotes undoubled; any other text is returned unchanged, inner quotes included.
// Throws EParseException for a text that begins or ends with a double quote but not both,
// and for an enclosed text with a lone double quote inside.
std::string UnquoteField(std::string_view text);

struct Token {
  std::string text;  // unquoted
  std::size_t end;   // position of the separator that ended the token, or text.size()
};

// Scans one token starting at `start`: a double quote toggles the inside-quotes state and
// the first separator outside quotes ends the token. The next token starts at end + 1.
// `start` may be text.size() (an empty token at the end); beyond that it throws
// EParseException, as does a token that fails UnquoteField.
Token NextToken(std::string_view text, std::size_t start, std::string_view separators);

// Calls take(std::string&&) with every token of an uncounted list, up to the end of the
// text; an empty text has no tokens, "a;" has two.
template <class Take>
void ForEachToken(std::string_view text, std::string_view separators, Take&& take) {
  if (text.empty()) return;
  for (std::size_t start = 0;;) {
    Token token = NextToken(text, start, separators);
    take(std::move(token.text));
    if (token.end >= text.size()) return;
    start = token.end + 1;
  }
}

// The texts quoted for `separator` and joined by it.
std::string JoinQuoted(std::span<const std::string> texts, std::string_view separator);

}  // namespace kx::foundation
