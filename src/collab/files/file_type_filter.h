#pragma once
// Which files may be transferred: the file type filter setting, or the peer's. An empty filter
// text allows every file; otherwise a file is allowed when its name (the last component of the
// path, split at "\" and at "/") matches the filter list (foundation/filter_list.h), so a name
// no item matches is denied. Texts are UTF-8. A plain value, safe to share between threads.

#include <string>
#include <string_view>

#include "foundation/filter_list.h"

namespace kx::collab::files {

class FileTypeFilter {
 public:
  FileTypeFilter() = default;  // allows everything
  explicit FileTypeFilter(std::string_view text);

  bool Allows(std::string_view path) const;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  foundation::tFilterList list_;
};

// The last component of a path written with "\" or "/" between its levels.
std::string_view LastComponent(std::string_view path);

}  // namespace kx::collab::files
