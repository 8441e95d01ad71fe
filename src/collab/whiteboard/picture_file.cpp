/*
 * Encodes an Rgb32Image either as JPEG through libjpeg's memory destination or as an uncompressed
 * 24-bit BMP assembled byte by byte, and writes the result to disk. WritePictureFile picks the
 * encoder from the name's lower-cased extension and writes into a ".part" file beside the target.
 * It renames that file over the target only after the write and the close succeeded, and removes
 * the temporary on each failure after it was opened.
 */
#include "collab/whiteboard/picture_file.h"

#include <jpeglib.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace kx::collab::whiteboard {
namespace {

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  // Least significant byte first: 54 written with 4 bytes gives 36 00 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Rgb32Image& image, int quality) {
  // An image without area gives an empty result, which WritePictureFile treats as failure.
  if (image.width <= 0 || image.height <= 0) return {};
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the output buffer itself. It is copied out and released with free
  // after the compressor is destroyed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      // Pixels hold the colour as 0xRRGGBB in their low three bytes; the top byte is ignored and
      // each row is written as R, G, B.
      row[3 * x] = static_cast<std::uint8_t>(pixel >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(pixel);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::vector<std::uint8_t> EncodeBitmap(const Rgb32Image& image) {
  // Rows are rounded up to a multiple of four bytes: width 5 needs 15 bytes and gets a stride of
  // 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t data_bytes = stride * static_cast<std::uint32_t>(image.height);
  std::vector<std::uint8_t> out;
  out.reserve(54 + data_bytes);
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte information header; the pixel data starts right
  // after them.
  PutLe(out, 54 + data_bytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(image.width), 4);
  // A positive height tells readers that the rows are stored bottom-up.
  PutLe(out, static_cast<std::uint32_t>(image.height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  // Compression 0 means uncompressed. 2835 pixels per metre is about 72 dots per inch, and the
  // palette counts stay 0 because 24-bit pictures have none.
  PutLe(out, 0, 4);
  PutLe(out, data_bytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel = image.At(x, y);
      // Bitmaps store each pixel as blue, green, red.
      out.push_back(static_cast<std::uint8_t>(pixel));
      out.push_back(static_cast<std::uint8_t>(pixel >> 8));
      out.push_back(static_cast<std::uint8_t>(pixel >> 16));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < stride; ++pad) {
      out.push_back(0);
    }
  }
  return out;
}

std::filesystem::path WithLowerCaseExtension(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  // Only the extension is lowered: "Photo.JPG" becomes "Photo.jpg", and the stem keeps its case.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::filesystem::path lowered = name;
  lowered.replace_extension(extension);
  return lowered;
}

bool IsJpegName(const std::filesystem::path& name) {
  // Only ".jpg" counts; ".jpeg" and any other extension give a bitmap.
  return WithLowerCaseExtension(name).extension() == ".jpg";
}

bool WritePictureFile(const std::filesystem::path& name, const Rgb32Image& image) {
  const std::vector<std::uint8_t> bytes =
      IsJpegName(name) ? EncodeJpeg(image, kJpegQuality) : EncodeBitmap(image);
  if (bytes.empty()) return false;
  std::filesystem::path temporary = name;
  temporary += ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing explicitly flushes the stream, so a failed flush is caught before the rename.
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  // The rename replaces an existing picture in one step. On failure the old file stays and the
  // temporary is removed.
  std::filesystem::rename(temporary, name, error);
  if (!error) return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}

}  // namespace kx::collab::whiteboard
