/*
 * Keeps word wrap and horizontal auto-sizing from being on together: whichever setter runs last
 * wins, and the other setting is lowered rather than refused.
 */
#include "uikit/html_label_settings.h"

namespace kx::uikit {

void HtmlLabelSettings::SetWordWrap(bool on) {
  word_wrap_ = on;
  if (!on) return;
  // The two checks cannot chain, because neither asNone nor asVertical matches the second.
  if (auto_size_ == AutoSizeType::asHorizontal) auto_size_ = AutoSizeType::asNone;
  if (auto_size_ == AutoSizeType::asBoth) auto_size_ = AutoSizeType::asVertical;
}

void HtmlLabelSettings::SetAutoSizeType(AutoSizeType type) {
  auto_size_ = type;
  if (type == AutoSizeType::asHorizontal || type == AutoSizeType::asBoth) word_wrap_ = false;
}

std::string_view ToString(AutoSizeType type) {
  switch (type) {
    case AutoSizeType::asNone:
      return "none";
    case AutoSizeType::asVertical:
      return "vertical";
    case AutoSizeType::asHorizontal:
      return "horizontal";
    case AutoSizeType::asBoth:
      return "both";
  }
  return "?";
}

}  // namespace kx::uikit
