#pragma once
// The fields of an object text whose field count varies (optional trailing fields, a short
// form), split up front so that the reader can look at the count before it converts anything.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kx::mediation {

// The unquoted fields of text, split at `separator` outside double quotes; an empty text has
// none. Throws EParseException for broken quoting and, as soon as it is seen, for a field
// beyond max_fields, so a long hostile text costs no more than max_fields + 1 fields.
std::vector<std::string> SplitBoundedFields(std::string_view text, std::string_view separator,
                                            std::size_t max_fields);

}  // namespace kx::mediation
