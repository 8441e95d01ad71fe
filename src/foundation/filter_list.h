#pragma once
// Wildcard filter lists: which window titles are shared, which file types may be transferred,
// which network adapters may give the local address.
//
// Text form: a sequence of items, each made of optional blanks, an optional "+" (include) or "-"
// (exclude), and a pattern between two "/", for example "/*/ -/*.EXE/ +/SETUP.EXE/". A pattern
// holds no "/"; "//" is the empty pattern, which matches only the empty text. In a pattern "*"
// stands for any run of characters (none included) and "?" for exactly one character; every
// other character stands for itself.
//
// An item that does not follow this form (a missing "/", an unclosed pattern, anything else where
// an item should start) ends the parsing: the items before it are kept and it is replaced by one
// including item with the pattern ":". That pattern matches only the text ":", so the damaged
// rest neither includes nor excludes anything else.
//
// A text matches the list when the last item whose pattern matches it is an including item; a
// text that no item matches does not match. The empty list therefore matches nothing: callers
// that treat an empty setting as "everything" (file types: every file allowed; adapter filter:
// "/*/") must handle the empty text themselves before or instead of building a list.
//
// Case: patterns and texts are compared in upper case. Texts are UTF-8; the letters of ASCII and
// Latin-1 and the four further letters of Windows-1252 (š, œ, ž, ÿ) are upper-cased, all other
// characters compare as they are. "?" matches one character, not one byte. Bytes that are not
// valid UTF-8 each count as one character of their own that only the same byte matches.
//
// Cost: parsing is linear in the text; Matches() costs at most the product of the text's length
// and the patterns' total length, whatever the patterns hold (no exponential backtracking).
// A list is a plain value: copyable, and safe to read from several threads at once.

#include <string>
#include <string_view>
#include <vector>

namespace kx::foundation {

struct tFilterEntry {
  std::string pattern;   // upper-cased, UTF-8
  bool exclude = false;  // "-" item

  friend bool operator==(const tFilterEntry&, const tFilterEntry&) = default;
};

class tFilterList {
 public:
  // The empty list: matches nothing.
  tFilterList() = default;

  // Parses a filter text as described above. Never fails: a malformed item ends the list with
  // the ":" entry.
  explicit tFilterList(std::string_view text);

  // True when the last entry whose pattern matches the upper-cased text includes.
  bool Matches(std::string_view text) const;

  const std::vector<tFilterEntry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

  friend bool operator==(const tFilterList& a, const tFilterList& b) {
    return a.entries_ == b.entries_;
  }

 private:
  std::vector<tFilterEntry> entries_;
  // The entries' patterns as upper-case characters, kept beside them so that Matches() decodes
  // only the text.
  std::vector<std::u32string> compiled_;
};

}  // namespace kx::foundation
