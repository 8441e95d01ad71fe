/*
 * Chooses the text shown after a session ends by searching the end reason for end codes in
 * parentheses.
 */
#include "startup/end_display_text.h"

#include "foundation/wire_code.h"
#include "startup/end_code.h"
#include "startup/startup_texts.h"

namespace kx::startup {
namespace {

bool Holds(std::string_view end_reason, EndCode code) {
  return end_reason.find(foundation::CodeInParentheses(code)) != std::string_view::npos;
}

}  // namespace

std::string EndDisplayText(std::string_view end_reason) {
  // Checked first, so a reason that holds both the consultant-held code and a normal-end code
  // still gets the consultant text.
  if (Holds(end_reason, EndCode::kConsultantHeld)) {
    return std::string(texts::kConsultantProgramHeld);
  }
  if (Holds(end_reason, EndCode::kNormalEnd) || Holds(end_reason, EndCode::kNormalEndOtherSide)) {
    // An empty text is blank, so the exit sequence falls back to its stored message.
    return {};
  }
  return std::string(end_reason);
}

}  // namespace kx::startup
