/*
 * Decides whether a path may be transferred by matching only its last component against the filter
 * list; an empty text allows everything.
 */
#include "collab/files/file_type_filter.h"

namespace kx::collab::files {

FileTypeFilter::FileTypeFilter(std::string_view text) : text_(text), list_(text) {}

bool FileTypeFilter::Allows(std::string_view path) const {
  return text_.empty() || list_.Matches(LastComponent(path));
}

std::string_view LastComponent(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  // "a\b/c.txt" gives "c.txt"; a path without a separator comes back whole.
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace kx::collab::files
