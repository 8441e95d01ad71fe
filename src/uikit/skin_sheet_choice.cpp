/*
 * Chooses between the file named by the setting and the built-in sheet; any read error gives the
 * built-in sheet plus a log line naming the file.
 */
#include "uikit/skin_sheet_choice.h"

#include <utility>

#include "uikit/skin_bitmap_reader.h"

namespace kx::uikit {

SkinSheetChoice ChooseSkinSheet(const std::string& file_name, SkinBitmap built_in) {
  if (file_name.empty()) return {std::move(built_in), std::nullopt};
  SkinBitmapReadResult read = ReadSkinBitmapFile(file_name);
  if (read.error == SkinBitmapError::kNone) return {std::move(read.bitmap), std::nullopt};
  return {std::move(built_in), "Could not load Kachelfile '" + file_name + "', using default."};
}

}  // namespace kx::uikit
