#include "foundation/filter_list.h"

#include <cstddef>
#include <cstdint>

#include "foundation/utf8.h"

namespace kx::foundation {
namespace {

// A byte that is not part of valid UTF-8 decodes to this plus its value: outside Unicode, so it
// equals no real character and only the same byte.
constexpr char32_t kStrayByteBase = 0x110000;

// Decodes one character at s[i] into cp and returns its length in bytes (at least 1).
std::size_t DecodeChar(std::string_view s, std::size_t i, char32_t& cp) {
  const std::size_t len = DecodeUtf8(s, i, cp);
  if (len > 0) return len;
  cp = kStrayByteBase + static_cast<std::uint8_t>(s[i]);
  return 1;
}

char32_t UpperChar(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ except ÷
  switch (c) {
    case 0xFF:
      return 0x178;  // ÿ
    case 0x161:
      return 0x160;  // š
    case 0x153:
      return 0x152;  // œ
    case 0x17E:
      return 0x17D;  // ž
    default:
      return c;
  }
}

std::u32string UpperChars(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    i += DecodeChar(text, i, cp);
    out += UpperChar(cp);
  }
  return out;
}

// UTF-8 of upper-cased characters; characters that stay as they are keep the bytes they came
// from, so stray bytes survive.
std::string UpperUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t len = DecodeChar(text, i, cp);
    const char32_t upper = UpperChar(cp);
    if (upper == cp) {
      out.append(text.substr(i, len));
    } else {
      AppendUtf8(out, upper);
    }
    i += len;
  }
  return out;
}

// Runs of "*" behave as one; folding them keeps the matcher's work down.
std::u32string Compile(std::string_view upper_pattern) {
  std::u32string chars = UpperChars(upper_pattern);
  std::u32string out;
  out.reserve(chars.size());
  for (char32_t c : chars) {
    if (c == U'*' && !out.empty() && out.back() == U'*') continue;
    out += c;
  }
  return out;
}

// Greedy matching that remembers only the last "*": when a later literal fails, that star takes
// one more character and matching resumes after it. Earlier stars never need to be revisited,
// because the last star can absorb anything they could have, so the cost stays at
// pattern length times text length.
bool WildcardMatch(std::u32string_view pattern, std::u32string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::u32string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star != std::u32string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

tFilterList::tFilterList(std::string_view text) {
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos == text.size()) break;
    bool exclude = false;
    if (text[pos] == '+' || text[pos] == '-') {
      exclude = text[pos] == '-';
      ++pos;
    }
    const std::size_t close =
        pos < text.size() && text[pos] == '/' ? text.find('/', pos + 1) : std::string_view::npos;
    if (close == std::string_view::npos) {
      entries_.push_back({":", false});
      break;
    }
    entries_.push_back({UpperUtf8(text.substr(pos + 1, close - pos - 1)), exclude});
    pos = close + 1;
  }
  compiled_.reserve(entries_.size());
  for (const tFilterEntry& entry : entries_) compiled_.push_back(Compile(entry.pattern));
}

bool tFilterList::Matches(std::string_view text) const {
  if (entries_.empty()) return false;
  const std::u32string upper = UpperChars(text);
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (WildcardMatch(compiled_[i], upper)) return !entries_[i].exclude;
  }
  return false;
}

}  // namespace kx::foundation
