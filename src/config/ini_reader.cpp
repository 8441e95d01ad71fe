/*
 * Turns the INI text into a configuration string in two passes. Lines not starting with "#" are
 * joined, each preceded by a blank. That text is then split into words, and only words holding ":"
 * are kept.
 */
#include "config/ini_reader.h"

#include <algorithm>

namespace kx::config {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<std::string> IniConfigString(std::string_view file_text) {
  std::string joined;
  for (std::size_t start = 0; start <= file_text.size();) {
    const std::size_t end = std::min(file_text.find('\n', start), file_text.size());
    const std::string_view line = file_text.substr(start, end - start);
    if (!line.starts_with('#')) {
      joined += ' ';
      joined += line;
    }
    start = end + 1;
  }
  // With an odd count, the last quoted part would run to the end, so the whole file is given up.
  if (std::count(joined.begin(), joined.end(), '"') % 2 != 0) return std::nullopt;

  std::string result;
  std::string word;
  auto finish_word = [&] {
    std::string_view text = word;
    if (text.starts_with('-') || text.starts_with('/')) text.remove_prefix(1);
    if (text.find(':') != std::string_view::npos) {
      result += text;
      result += ';';
    }
    word.clear();
  };
  bool quoted = false;
  for (char c : joined) {
    // The quote toggles before the blank test and stays in the word, and "\r" counts as a blank.
    // Example: /sinr:5 x -titl:"a b" gives sinr:5;titl:"a b";.
    if (c == '"') quoted = !quoted;
    if (!quoted && IsBlank(c)) {
      if (!word.empty()) finish_word();
    } else {
      word += c;
    }
  }
  if (!word.empty()) finish_word();
  return result;
}

}  // namespace kx::config
