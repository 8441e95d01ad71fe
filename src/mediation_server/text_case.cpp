/*
 * Lowers only ASCII A–Z and compares texts by that lowering, leaving every other byte, including
 * UTF-8 sequences, unchanged.
 */
#include "mediation_server/text_case.h"

namespace kx::mediation_server {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

}  // namespace kx::mediation_server
