/*
 * Splits the text at every ";" without quoting and converts each piece with StrToInt, so any bad
 * piece throws EConvertError.
 */
#include "foundation/s_int_list.h"

#include "foundation/int_text.h"

namespace kx::foundation {

TSIntList TSIntList::Create(std::string_view text) {
  TSIntList list;
  if (text.empty()) return list;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(';', start);
    list.Add(StrToInt(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return list;
    start = end + 1;
  }
}

}  // namespace kx::foundation
