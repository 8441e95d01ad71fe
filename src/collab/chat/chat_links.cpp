#include "collab/chat/chat_links.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kx::collab::chat {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

constexpr std::array<std::string_view, 3> kOpenableSchemes = {"http://", "https://", "ftp://"};

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool IsURLLike(std::string_view word) {
  if (word.size() > 1 && word.front() == ' ') word.remove_prefix(1);
  if (std::ranges::any_of(kOpenableSchemes,
                          [&](std::string_view s) { return StartsWithIgnoringCase(word, s); })) {
    return true;
  }
  if (StartsWithIgnoringCase(word, "www.")) return word.find('.') < word.rfind('.');
  if (word.starts_with("\\\\")) return word.size() > 2 && word[2] != '\\';
  return false;
}

bool ContainsURL(std::string_view text) {
  std::size_t start = 0;
  // The <= lets the last word be tested, and an empty text counts as one empty word; after a final
  // blank, start becomes size() and an empty word is tested, which never matches.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n') ++end;
    if (IsURLLike(text.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool IsOpenableLink(std::string_view word) {
  const bool has_scheme = std::ranges::any_of(kOpenableSchemes, [&](std::string_view s) {
    return word.size() > s.size() && StartsWithIgnoringCase(word, s);
  });
  return has_scheme && std::ranges::none_of(word, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

std::vector<LinkRange> OpenableLinks(std::string_view text) {
  std::vector<LinkRange> links;
  std::size_t start = 0;
  // Runs of breaks are skipped one byte at a time, so offsets stay byte offsets into the UTF-8
  // text, and each word starts and ends next to an ASCII break or an end of the text.
  while (start < text.size()) {
    if (IsWordBreak(text[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < text.size() && !IsWordBreak(text[end])) ++end;
    if (IsOpenableLink(text.substr(start, end - start))) links.push_back({start, end - start});
    start = end;
  }
  return links;
}

}  // namespace kx::collab::chat
