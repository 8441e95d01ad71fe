/*
 * Builds the final header list for one request. It checks and copies the caller's lines, joins the
 * accept types into one value, and then appends the default fields. Whether a default is needed is
 * tested only against the caller's lines.
 */
#include "http/request_headers.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kx::http {

namespace {

constexpr std::size_t kMaxAcceptTypes = 100;

bool HasLineBreakOrZero(std::string_view text) {
  // The view is given length 3 so that the zero byte is among the searched characters; a plain
  // literal would end before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool NamesField(std::string_view line, std::string_view field) {
  // The name must be followed directly by ':', so "Accept-Language: x" does not count as Accept. A
  // line no longer than the name never matches.
  if (line.size() <= field.size() || line[field.size()] != ':') return false;
  return std::equal(field.begin(), field.end(), line.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::optional<std::vector<std::string>> CompleteRequestHeaders(
    const std::vector<std::string>& headers, const std::vector<std::string>& accept_types) {
  std::vector<std::string> lines;
  for (const std::string& line : headers) {
    if (line.empty()) continue;
    if (HasLineBreakOrZero(line) || line.find(':') == std::string::npos) return std::nullopt;
    lines.push_back(line);
  }
  const auto named = [&lines](std::string_view field) {
    return std::any_of(lines.begin(), lines.end(),
                       [field](const std::string& line) { return NamesField(line, field); });
  };

  std::string accept;
  std::size_t used = 0;
  for (const std::string& type : accept_types) {
    if (type.empty()) continue;
    if (used == kMaxAcceptTypes) break;
    if (HasLineBreakOrZero(type)) return std::nullopt;
    accept += (used++ == 0 ? "" : ", ") + type;
  }

  std::vector<std::string> added;
  if (!accept.empty() && !named("Accept")) added.push_back("Accept: " + accept);
  if (!named("Cache-Control")) added.push_back("Cache-Control: no-cache");
  if (!named("Pragma")) added.push_back("Pragma: no-cache");
  if (!named("Content-Type")) added.push_back("Content-Type:");
  if (!named("Expect")) added.push_back("Expect:");
  lines.insert(lines.end(), added.begin(), added.end());
  return lines;
}

}  // namespace kx::http
