/*
 * Reads settings from the program's file name in three tries: markers, then the "$" form, then
 * "_"-separated parts. Marker results end the search only when they produce text, while a "$" ends
 * it even with nothing after it.
 */
#include "config/program_name_reader.h"

#include <algorithm>

#include "config/ascii_case.h"
#include "foundation/int_text.h"

namespace kx::config {
namespace {

// Finds the first marker in lower_name; value is the text after it up to the next "_" or ".",
// taken from name so that it keeps its case. False when the marker is absent.
bool MarkedValue(std::string_view name, std::string_view lower_name, std::string_view marker,
                 std::string_view& value) {
  // Only the first occurrence of the marker counts. The search runs on the lowercase copy but the
  // value is cut from name, so the two must keep each character at the same position.
  const std::size_t at = lower_name.find(marker);
  if (at == std::string_view::npos) return false;
  const std::size_t start = at + marker.size();
  const std::size_t end = std::min(name.find_first_of("_.", start), name.size());
  value = name.substr(start, end - start);
  return true;
}

void AddPort(std::string_view name, std::string_view lower_name, std::string_view marker,
             std::string_view key, std::string& out) {
  std::string_view value;
  if (!MarkedValue(name, lower_name, marker, value)) return;
  // Example: "kx_T8080.exe" adds "ptcp:8080;". When TryStrToInt gives no value or gives zero,
  // nothing is added.
  const auto port = foundation::TryStrToInt(value);
  if (port && *port != 0) out += std::string(key) + ":" + foundation::IntToStr(*port) + ";";
}

}  // namespace

std::string ProgramNameConfigString(std::string_view program_path) {
  const std::size_t slash = program_path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? program_path : program_path.substr(slash + 1);
  const std::string lower_name = AsciiLower(name);

  std::string out;
  AddPort(name, lower_name, "_t", "ptcp", out);
  AddPort(name, lower_name, "_h", "phtp", out);
  std::string_view value;
  if (MarkedValue(name, lower_name, "_n", value) && EqualsNoCase(value, "rc")) {
    out += "infs:0;afmg:0;";
  }
  if (!out.empty()) return out;

  // "[" is tried before ".exe", so "a_sinr1[2].exe" is cut at "["; with neither present, the whole
  // name is used.
  std::size_t cut = lower_name.find('[');
  if (cut == std::string::npos) cut = lower_name.find(".exe");
  const std::string_view rest = name.substr(0, std::min(cut, name.size()));

  if (const std::size_t dollar = rest.find('$'); dollar != std::string_view::npos) {
    std::string text(rest.substr(dollar + 1));
    std::replace(text.begin(), text.end(), '$', ';');
    std::replace(text.begin(), text.end(), '=', ':');
    // Unlike the other forms, this one adds no ";" at the end.
    return text;
  }

  std::size_t start = rest.find('_');
  while (start != std::string_view::npos) {
    const std::size_t end = std::min(rest.find('_', start + 1), rest.size());
    // The text before the first "_" is never a part. A part of exactly four characters gives an
    // empty value: "abcd" gives "abcd:;".
    const std::string_view part = rest.substr(start + 1, end - start - 1);
    if (part.size() > 3) {
      out += part.substr(0, 4);
      out += ':';
      out += part.substr(4);
      out += ';';
    }
    start = end < rest.size() ? end : std::string_view::npos;
  }
  return out;
}

}  // namespace kx::config
