/*
 * Moves a view inward from each end past every byte up to 0x20 and returns a view into the same
 * text; an all-blank text gives an empty view.
 */
#include "foundation/text_trim.h"

namespace kx::foundation {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace kx::foundation
