/*
 * Reads and writes a string list as an uncounted ";"-separated text, each string quoted as needed,
 * so "a;" gives two strings, the second empty.
 */
#include "foundation/s_string_list.h"

#include "foundation/quoting.h"

namespace kx::foundation {

TSStringList TSStringList::CreateFromString(std::string_view text) {
  TSStringList list;
  ForEachToken(text, kSemicolon, [&](std::string&& token) { list.Add(std::move(token)); });
  return list;
}

std::string TSStringList::SaveToString() const { return JoinQuoted(strings_, kSemicolon); }

}  // namespace kx::foundation
