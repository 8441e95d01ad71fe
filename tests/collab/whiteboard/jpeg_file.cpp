/*
 * Decodes a saved JPEG into an Rgb32Image with libjpeg, reading from memory one RGB scanline at a
 * time and packing each pixel as 0xRRGGBB. It also compares colours channel by channel with a
 * tolerance for JPEG rounding.
 */
#include "jpeg_file.h"

#include <jpeglib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace kx::collab::whiteboard::testing {

Rgb32Image DecodeJpegFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
  // Only what the tests wrote themselves: a real JPEG start, or nothing.
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Asking for RGB output makes each scanline three bytes per pixel, which the row buffer below
  // assumes.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Rgb32Image image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  std::vector<unsigned char> row(static_cast<std::size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    // y is taken before jpeg_read_scanlines advances output_scanline past this row.
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < image.width; ++x) {
      // Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7; the top byte stays zero.
      image.At(x, y) = static_cast<std::uint32_t>(row[3 * x]) << 16 |
                       static_cast<std::uint32_t>(row[3 * x + 1]) << 8 | row[3 * x + 2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

bool NearColour(std::uint32_t a, std::uint32_t b) {
  // shift takes 0, 8 and 16, so blue, green and red are compared and the top byte is ignored; a
  // difference of exactly 24 still passes.
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 24) {
      return false;
    }
  }
  return true;
}

}  // namespace kx::collab::whiteboard::testing
