#pragma once
// Typed counted lists of data objects, as the mediation server sends them: the item count in
// decimal, then for each item ";" and its own text quoted for ";" ("0" for no items).
//
// Reading goes through foundation::TSList, which reads item by item and never trusts the
// announced count, so a short or padded text fails with EParseException (an item's own reader
// may also throw EConvertError) before anything is allocated for missing items.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/int_text.h"
#include "foundation/quoting.h"
#include "foundation/s_list.h"
#include "foundation/s_object.h"

namespace kx::mediation {

// T is a TSObject descendant with a static `std::unique_ptr<T> CreateFromString(std::string_view)`.
// An empty text is an empty list.
template <class T>
std::vector<T> ReadCountedList(std::string_view text) {
  const foundation::TSList list =
      foundation::TSList::CreateFromCountedString(foundation::SObjectFactory::Of<T>(), text);
  std::vector<T> items;
  items.reserve(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) items.push_back(list.ItemAs<T>(i));
  return items;
}

template <class T>
std::string WriteCountedList(const std::vector<T>& items) {
  std::string out = foundation::IntToStr(static_cast<std::int64_t>(items.size()));
  for (const T& item : items) {
    out += ';';
    out += foundation::QuoteField(item.SaveToString(), foundation::kSemicolon);
  }
  return out;
}

}  // namespace kx::mediation
