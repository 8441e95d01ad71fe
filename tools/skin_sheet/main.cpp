// Writes the built-in skin sheet: kx-skin-sheet <output.bmp>
#include <cstdio>
#include <fstream>

#include "default_sheet_painter.h"
#include "uikit/skin_bitmap_writer.h"

// Paints and encodes the whole sheet in memory before opening the file. A failed open or write
// leaves the stream bad, which gives exit code 1; wrong arguments give 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
    return 2;
  }
  const auto bytes = kx::uikit::EncodeSkinBitmap(kx::tools::PaintDefaultSkinSheet());
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
