#include "uikit/built_in_skin_sheet.h"

#include "uikit/skin_bitmap_reader.h"

// The sheet file is assembled into the read-only data; KX_BUILT_IN_SKIN_SHEET_PATH comes from the
// build. The symbols are hidden: nothing outside this library sees them.
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl kx_built_in_skin_sheet_begin\n"
    ".hidden kx_built_in_skin_sheet_begin\n"
    ".globl kx_built_in_skin_sheet_end\n"
    ".hidden kx_built_in_skin_sheet_end\n"
    "kx_built_in_skin_sheet_begin:\n"
    ".incbin \"" KX_BUILT_IN_SKIN_SHEET_PATH
    "\"\n"
    "kx_built_in_skin_sheet_end:\n"
    ".popsection\n");

extern "C" const std::uint8_t kx_built_in_skin_sheet_begin[];
extern "C" const std::uint8_t kx_built_in_skin_sheet_end[];

namespace kx::uikit {

std::span<const std::uint8_t> BuiltInSkinSheetFile() {
  return {kx_built_in_skin_sheet_begin, kx_built_in_skin_sheet_end};
}

SkinBitmap BuiltInSkinSheet() { return ReadSkinBitmap(BuiltInSkinSheetFile()).bitmap; }

}  // namespace kx::uikit
