/*
 * Holds the security code field's text and whether OK is enabled, and runs end_session on Cancel.
 */
#include "uikit/security_code_entry.h"

#include <utility>

namespace kx::uikit {
namespace {

// Blanks and control characters at either end do not count.
std::string_view Trimmed(std::string_view text) {
  const auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

SecurityCodeEntry::SecurityCodeEntry(std::function<void()> end_session)
    : end_session_(std::move(end_session)) {}

void SecurityCodeEntry::TextChanged(std::string text) {
  text_ = std::move(text);
  // Bytes up to and including space are trimmed, so " abcd " enables OK and " abc " does not. The
  // stored text keeps its blanks for Confirm.
  ok_enabled_ = Trimmed(text_).size() > 3;
}

std::string SecurityCodeEntry::Confirm() const { return ok_enabled_ ? text_ : std::string(); }

std::string SecurityCodeEntry::Cancel() {
  if (end_session_) end_session_();
  return {};
}

}  // namespace kx::uikit
