#pragma once
// Which sheet the atlas is made from: the file named by `kchl`, or the built-in sheet when the
// setting is empty or the file cannot be read. A failed file is reported by one log line and
// never shown to the user.

#include <optional>
#include <string>

#include "uikit/skin_bitmap.h"

namespace kx::uikit {

struct SkinSheetChoice {
  SkinBitmap sheet;
  std::optional<std::string> log_line;  // set when the named file was refused
};

SkinSheetChoice ChooseSkinSheet(const std::string& file_name, SkinBitmap built_in);

}  // namespace kx::uikit
