/*
 * Splits an object text into its unquoted fields and throws EParseException once one field too
 * many arrives.
 */
#include "mediation/objects/bounded_fields.h"

#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::mediation {

std::vector<std::string> SplitBoundedFields(std::string_view text, std::string_view separator,
                                            std::size_t max_fields) {
  std::vector<std::string> fields;
  foundation::ForEachToken(text, separator, [&](std::string&& field) {
    // Checked before the push, so max_fields fields pass and the next one throws before it is
    // stored.
    if (fields.size() == max_fields) throw foundation::EParseException("too many fields");
    fields.push_back(std::move(field));
  });
  return fields;
}

}  // namespace kx::mediation
