/*
 * Reads and writes the store file text laid out in settings_file_format.h. ParseSettingsFile
 * bounds the size and checks the header line, then passes the body to ParseBody, which fills the
 * tree line by line and stops at the first broken line. Any problem makes the whole result a
 * damaged file with an empty tree. FormatSettingsFile walks the tree and escapes names with
 * EscapeName, the inverse of UnescapeName, so its text parses back into the same tree.
 */
#include "store/settings_file_format.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/hex_text.h"
#include "foundation/int_text.h"
#include "store/settings_path.h"

namespace kx::store {
namespace {

constexpr std::string_view kHeaderName = "kavalonix-settings ";

// TAB is below 0x20, so escaping it keeps a name from splitting its line into extra fields; "%" is
// escaped so that a "%" in a field always starts an escape.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (NeedsEscape(static_cast<unsigned char>(c))) {
      out += '%';
      // One byte becomes "%" and its two hexadecimal digits, e.g. a TAB becomes "%09".
      out += foundation::HexEncode(std::string_view(&c, 1));
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeName(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c != '%') {
      // The writer always escapes these bytes, so a raw one marks the field as broken.
      if (NeedsEscape(c)) return std::nullopt;
      out += field[i];
      continue;
    }
    // An escape needs two more bytes: for "%4" at the end of a field, i + 2 equals the size and
    // the field is refused.
    if (i + 2 >= field.size()) return std::nullopt;
    const auto byte = foundation::HexDecode(field.substr(i + 1, 2));
    // Two digits decode to one byte unless a digit is not hexadecimal.
    if (!byte || byte->size() != 1) return std::nullopt;
    out += *byte;
    i += 2;
  }
  return out;
}

// Checked before a number is parsed, so that a sign, a blank or an empty field is refused rather
// than left to the integer parser.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Always yields at least one field, so fields[0] always exists; a line without TAB is one field,
// and a final TAB yields an empty last field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const auto tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Reads the lines after the header into parsed.tree; returns what is wrong, or nothing.
std::optional<std::string> ParseBody(std::string_view body, std::size_t first_line,
                                     SettingsTree& tree) {
  std::optional<std::string> key;  // the key of the last "K" line
  std::size_t number = first_line;
  while (!body.empty()) {
    const auto end = body.find('\n');
    const std::string_view line = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // Numbered before the skip below, so that comments and empty lines still count in the reported
    // line number.
    const std::string where = "line " + foundation::IntToStr(static_cast<std::int64_t>(number++));
    if (line.empty() || line.front() == '#') continue;

    const auto fields = SplitTabs(line);
    // The field counts are exact: a "K" line with a stray third field, or a "V" line without its
    // data, is a broken line.
    if (fields[0] == "K" && fields.size() == 2) {
      auto path = UnescapeName(fields[1]);
      if (!path || !tree.CreateKey(*path)) return where + ": bad key path";
      // The following "V" lines belong to this key until the next "K" line.
      key = std::move(*path);
    } else if (fields[0] == "V" && fields.size() == 4) {
      if (!key) return where + ": value before any key";
      const auto name = UnescapeName(fields[1]);
      const auto type = AllDigits(fields[2]) ? foundation::TryStrToInt(fields[2]) : std::nullopt;
      // An odd number of digits is refused here, before HexDecode sees it.
      const auto data = fields[3].size() % 2 == 0 ? foundation::HexDecode(fields[3]) : std::nullopt;
      if (!name) return where + ": bad value name";
      if (!type) return where + ": bad value type";
      if (!data) return where + ": bad value data";
      if (!tree.SetValue(*key, *name, StoredValue{static_cast<std::uint32_t>(*type), *data})) {
        return where + ": value name too long";
      }
    } else {
      return where + ": not a key or value line";
    }
  }
  return std::nullopt;
}

ParsedSettingsFile Failed(SettingsFileStatus status, std::string problem) {
  ParsedSettingsFile parsed;
  parsed.status = status;
  parsed.problem = std::move(problem);
  return parsed;
}

}  // namespace

// Any value outside the three enumerators falls through to "unknown".
std::string_view to_string(SettingsFileStatus status) {
  switch (status) {
    case SettingsFileStatus::kOk:
      return "ok";
    case SettingsFileStatus::kDamaged:
      return "damaged";
    case SettingsFileStatus::kNewerFormat:
      return "newer format";
  }
  return "unknown";
}

ParsedSettingsFile ParseSettingsFile(std::string_view bytes) {
  // An empty file is a valid empty store with status kOk.
  if (bytes.empty()) return {};
  if (bytes.size() > kMaxSettingsFileSize) {
    return Failed(SettingsFileStatus::kDamaged, "file too large");
  }
  const auto end = bytes.find('\n');
  const std::string_view header = bytes.substr(0, end);
  // A header without a line end leaves the body empty, so a file holding only the header line is
  // an empty store.
  const std::string_view body = end == std::string_view::npos ? "" : bytes.substr(end + 1);
  if (header != kSettingsFileHeader) {
    const std::string_view version =
        header.starts_with(kHeaderName) ? header.substr(kHeaderName.size()) : "";
    // E.g. version "2" or "0002" is a newer format, while "01", "1 " with a trailing blank, or a
    // version of more than nine digits counts as damaged.
    if (AllDigits(version) && version.size() <= 9 && foundation::StrToInt(version) > 1) {
      return Failed(SettingsFileStatus::kNewerFormat, "format version " + std::string(version));
    }
    return Failed(SettingsFileStatus::kDamaged, "not a settings file");
  }
  ParsedSettingsFile parsed;
  if (auto problem = ParseBody(body, 2, parsed.tree)) {
    return Failed(SettingsFileStatus::kDamaged, std::move(*problem));
  }
  return parsed;
}

std::string FormatSettingsFile(const SettingsTree& tree) {
  std::string out(kSettingsFileHeader);
  out += '\n';
  tree.ForEachKey(
      [&](std::string_view key, const SettingsTree::ValueMap& values, bool has_sub_keys) {
        // A key exists with its sub-keys, so only keys with values and empty leaves need a line.
        // That also keeps the text no longer than the file it was read from: a file of deep key
        // paths would otherwise come back with a line for every parent of every key.
        if (values.empty() && (has_sub_keys || key.empty())) return;
        // The root key, when it holds values, gets a "K" line with an empty path.
        out += "K\t";
        out += EscapeName(key);
        out += '\n';
        // values is ordered by upper-case name, so the values come out in that order, each under
        // the name as it was written.
        for (const auto& [upper, named] : values) {
          out += "V\t";
          out += EscapeName(named.name);
          out += '\t';
          out += foundation::IntToStr(named.value.type);
          out += '\t';
          out += foundation::HexEncode(named.value.data);
          out += '\n';
        }
      });
  return out;
}

}  // namespace kx::store
