// Filter texts come from the peer (its file type filter) and from settings. The input is split at
// the first newline into a filter text and a text to match against it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/filter_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view filter = input.substr(0, split);
  const std::string_view text =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const kx::foundation::tFilterList list(filter);
  list.Matches(text);
  for (const kx::foundation::tFilterEntry& entry : list.Entries()) {
    if (entry.pattern.find('/') != std::string_view::npos) std::abort();
  }
  // An include-everything item appended after a well-formed list always decides.
  if (list.Entries().empty() || list.Entries().back().pattern != ":") {
    const std::string widened = std::string(filter) + " /*/";
    if (!kx::foundation::tFilterList(widened).Matches(text)) std::abort();
  }
  return 0;
}
