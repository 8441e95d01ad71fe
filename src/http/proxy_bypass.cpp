/*
 * Turns a bypass list separated by blanks, tabs, semicolons or commas into libcurl's
 * comma-separated no-proxy list, skipping empty entries.
 */
#include "http/proxy_bypass.h"

#include <algorithm>

namespace kx::http {

std::string CurlNoProxyList(std::string_view bypass) {
  constexpr std::string_view kSeparators = " \t;,";
  std::string result;
  std::size_t pos = 0;
  while (pos < bypass.size()) {
    const std::size_t start = bypass.find_first_not_of(kSeparators, pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(bypass.find_first_of(kSeparators, start), bypass.size());
    std::string_view entry = bypass.substr(start, end - start);
    pos = end;
    // "<local>" has no libcurl form and is dropped.
    if (entry == "<local>") continue;
    // A leading wildcard loses its star, so "*.example.org" becomes ".example.org"; a bare "*." is
    // longer than nothing but not than two, so it stays as it is.
    if (entry.size() > 2 && entry.substr(0, 2) == "*.") entry.remove_prefix(1);
    if (!result.empty()) result += ',';
    result += entry;
  }
  return result;
}

}  // namespace kx::http
