#pragma once
// End codes in a session's end reason that decide what the user is shown after the end. They
// arrive inside the reason text as "(NNN)".

#include <string_view>

#include "foundation/wire_code.h"

namespace kx::startup {

enum class EndCode : int {
  kNormalEnd = 703,           // a normal end by one side
  kNormalEndOtherSide = 708,  // a normal end by the other side
  kConsultantHeld = 710,      // the peer holds the consultant program
};

constexpr std::string_view ToString(EndCode code) {
  switch (code) {
    case EndCode::kNormalEnd:
      return "normal-end";
    case EndCode::kNormalEndOtherSide:
      return "normal-end-other-side";
    case EndCode::kConsultantHeld:
      return "consultant-held";
  }
  return foundation::kUnknownCodeName;
}

}  // namespace kx::startup
