/*
 * Converts between VersionText and its wire form. FormatVersionText writes the build and then one
 * quoted field per module. ParseVersionText checks the size, splits the text at ";" into at most
 * the build plus kMaxModulesInText fields, and reads the build from the first field. It turns each
 * later field into a name and a list through ParseList. A parse exception thrown while reading,
 * for example on broken quoting, gives nothing.
 */
#include "session/versions/version_text.h"

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::session::versions {
namespace {

std::vector<std::int32_t> ParseList(std::string_view list) {
  std::vector<std::int32_t> versions;
  // A list shorter than two characters cannot hold both parentheses and gives no versions; this
  // covers the empty list of a field without ":".
  if (list.size() < 2) return versions;
  // The first and last characters are dropped without checking that they are parentheses, so
  // "(2,1)" becomes "2,1" and "[2,1]" does too.
  list = list.substr(1, list.size() - 2);
  // The loop stops once kMaxVersionsInList numbers are kept; anything after that is ignored.
  while (versions.size() < kMaxVersionsInList) {
    const std::size_t comma = list.find(',');
    // An entry that is not a number, such as the empty one in "2,,1", is skipped and does not
    // count towards kMaxVersionsInList.
    if (auto number = foundation::TryStrToInt(list.substr(0, comma))) versions.push_back(*number);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return versions;
}

}  // namespace

std::string FormatVersionText(const VersionText& text) {
  std::string out = foundation::IntToStr(text.build);
  for (const ModuleVersionList& module : text.modules) {
    std::string field = module.name + ":(";
    for (std::size_t i = 0; i < module.versions.size(); ++i) {
      if (i > 0) field += ',';
      field += foundation::IntToStr(module.versions[i]);
    }
    field += ')';
    out += ';';
    out += foundation::QuoteField(field, foundation::kSemicolon);
  }
  return out;
}

std::optional<VersionText> ParseVersionText(std::string_view text) {
  if (text.size() > kMaxVersionTextBytes) return std::nullopt;
  try {
    std::vector<std::string> fields;
    bool too_many = false;
    foundation::ForEachToken(text, foundation::kSemicolon, [&](std::string&& field) {
      // The comparison is ">", so fields are kept until there are kMaxModulesInText + 1 of them:
      // the build plus 64 modules. A 66th field sets too_many.
      if (fields.size() > kMaxModulesInText) {
        too_many = true;
      } else {
        fields.push_back(std::move(field));
      }
    });
    if (too_many || fields.empty()) return std::nullopt;
    const auto build = foundation::TryStrToInt(fields.front());
    if (!build) return std::nullopt;

    VersionText parsed{*build, {}};
    for (std::size_t f = 1; f < fields.size(); ++f) {
      const std::string_view field = fields[f];
      const std::size_t colon = field.find(':');
      const std::string_view name = field.substr(0, colon);
      // A bad name drops only this field; the rest of the text is still read.
      if (name.empty() || name.size() > kMaxModuleNameBytes) continue;
      const std::string_view list =
          colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1);
      parsed.modules.push_back({std::string(name), ParseList(list)});
    }
    return parsed;
  } catch (const foundation::EParseException&) {
    return std::nullopt;
  }
}

}  // namespace kx::session::versions
