#include "startup/end_display_text.h"

#include "startup/startup_texts.h"

namespace kx::startup {

std::string EndDisplayText(std::string_view end_reason) {
  if (end_reason.find("(710)") != std::string_view::npos) {
    return std::string(texts::kConsultantProgramHeld);
  }
  if (end_reason.find("(703)") != std::string_view::npos ||
      end_reason.find("(708)") != std::string_view::npos) {
    return {};
  }
  return std::string(end_reason);
}

}  // namespace kx::startup
