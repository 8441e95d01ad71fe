/*
 * Builds bitmap files in memory and checks that the skin bitmap reader decodes them or refuses
 * them with a specific error. MakeBmp writes a 14-byte file header and a 40-byte info header, then
 * padded rows in which each pixel's colour encodes its own position. ExpectPicture checks every
 * decoded pixel against that colour. The hostile cases each alter one header field of a valid
 * file. The last tests go through real files in the test temp directory, including the choice
 * between a named sheet and the built-in one.
 */
#include "uikit/skin_bitmap_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "uikit/skin_sheet_choice.h"

namespace kx::uikit {
namespace {

// Both writers store their values little-endian, the byte order of bitmap headers.
void Put16(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  d[at] = static_cast<std::uint8_t>(v);
  d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    d[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Red rises with x and green and blue rise with y, so every pixel of a small picture differs. For
// example, Colour(1, 2) is 0x102030 + 0x010000 + 0x000202 = 0x112232.
std::uint32_t Colour(int x, int y) {
  return static_cast<std::uint32_t>(0x102030 + x * 0x010000 + y * 0x000101);
}

// A bitmap file of width x height pixels whose pixel (x, y) is Colour(x, y).
std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, bool top_down) {
  const std::size_t bytes = static_cast<std::size_t>(bits / 8);
  // Rows are padded to a multiple of four bytes: width 3 at 24 bits gives 9 bytes, rounded up to
  // 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytes + 3) / 4 * 4;
  std::vector<std::uint8_t> d(54 + stride * static_cast<std::size_t>(height), 0);
  d[0] = 'B';
  d[1] = 'M';
  // File size goes at offset 2, the pixel offset at 10, the info header size at 14, width at 18,
  // height at 22, planes at 26 and bits per pixel at 28. The compression field at 30 stays 0.
  Put32(d, 2, static_cast<std::uint32_t>(d.size()));
  Put32(d, 10, 54);
  Put32(d, 14, 40);
  Put32(d, 18, static_cast<std::uint32_t>(width));
  // A negative height marks a top-down file.
  Put32(d, 22, static_cast<std::uint32_t>(top_down ? -height : height));
  Put16(d, 26, 1);
  Put16(d, 28, static_cast<std::uint32_t>(bits));
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the picture's last row first.
    const int row = top_down ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const std::size_t at =
          54 + stride * static_cast<std::size_t>(row) + static_cast<std::size_t>(x) * bytes;
      const std::uint32_t c = Colour(x, y);
      // Pixels are stored blue, green, red. At 32 bits the fourth byte stays 0.
      d[at] = static_cast<std::uint8_t>(c);
      d[at + 1] = static_cast<std::uint8_t>(c >> 8);
      d[at + 2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return d;
}

void ExpectPicture(const SkinBitmapReadResult& result, int width, int height) {
  // The error and size are asserted first, so a wrong size stops before the pixel loop reads past
  // the bitmap.
  ASSERT_EQ(result.error, SkinBitmapError::kNone) << ToString(result.error);
  ASSERT_EQ(result.bitmap.width, width);
  ASSERT_EQ(result.bitmap.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(result.bitmap.At(x, y), Colour(x, y)) << x << "," << y;
  }
}

TEST(SkinBitmapReader, ReadsBothBitDepthsAndRowOrders) {
  for (const int bits : {24, 32}) {
    for (const bool top_down : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << top_down);
      ExpectPicture(ReadSkinBitmap(MakeBmp(3, 2, bits, top_down)), 3, 2);
    }
  }
}

TEST(SkinBitmapReader, LastRowNeedsItsPixelsButNotItsPadding) {
  // Two rows of 12 bytes make 24 pixel bytes after the 54-byte header. Cutting the last row's 3
  // padding bytes still decodes, but one more byte cuts a pixel.
  std::vector<std::uint8_t> file = MakeBmp(3, 2, 24, false);  // rows of 9 bytes padded to 12
  file.resize(file.size() - 3);
  ExpectPicture(ReadSkinBitmap(file), 3, 2);
  file.pop_back();
  EXPECT_EQ(ToString(ReadSkinBitmap(file).error), ToString(SkinBitmapError::kTruncated));
}

TEST(SkinBitmapReader, RefusesHostileFilesWithTheReason) {
  // Each case starts from this valid 2 x 2 file and, on any error, the returned bitmap must be
  // empty.
  const std::vector<std::uint8_t> good = MakeBmp(2, 2, 24, false);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    SkinBitmapError error;
  };
  // Each helper copies the good file, so the cases never share a modified buffer.
  auto with32 = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> d = good;
    Put32(d, at, v);
    return d;
  };
  auto with16 = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> d = good;
    Put16(d, at, v);
    return d;
  };
  const std::vector<Case> cases = {
      {"empty", {}, SkinBitmapError::kTruncated},
      {"signature",
       {'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0},
       SkinBitmapError::kNotABitmap},
      {"png", {0x89, 'P', 'N', 'G'}, SkinBitmapError::kNotABitmap},
      {"file header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 16),
       SkinBitmapError::kTruncated},
      {"info header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
       SkinBitmapError::kTruncated},
      {"core header", with32(14, 12), SkinBitmapError::kUnsupportedHeader},
      {"huge header", with32(14, 0xFFFFFFF0), SkinBitmapError::kUnsupportedHeader},
      {"two planes", with16(26, 2), SkinBitmapError::kUnsupportedHeader},
      {"pixels inside header", with32(10, 20), SkinBitmapError::kUnsupportedHeader},
      {"pixels beyond the end", with32(10, 0xFFFFFFFF), SkinBitmapError::kTruncated},
      {"8 bits", with16(28, 8), SkinBitmapError::kUnsupportedBitDepth},
      {"16 bits", with16(28, 16), SkinBitmapError::kUnsupportedBitDepth},
      {"run-length", with32(30, 1), SkinBitmapError::kCompressed},
      {"bit fields", with32(30, 3), SkinBitmapError::kCompressed},
      {"zero width", with32(18, 0), SkinBitmapError::kBadDimensions},
      {"negative width", with32(18, 0xFFFFFFFF), SkinBitmapError::kBadDimensions},
      {"too wide", with32(18, kMaxSkinSide + 1), SkinBitmapError::kBadDimensions},
      {"zero height", with32(22, 0), SkinBitmapError::kBadDimensions},
      {"most negative height", with32(22, 0x80000000), SkinBitmapError::kBadDimensions},
      {"too high", with32(22, kMaxSkinSide + 1), SkinBitmapError::kBadDimensions},
      {"taller than its data", with32(22, 3), SkinBitmapError::kTruncated},
      {"wider than its data", with32(18, 4000), SkinBitmapError::kTruncated},
      {"over the size cap", std::vector<std::uint8_t>(kMaxSkinFileBytes + 1, 'B'),
       SkinBitmapError::kTooLarge},
  };
  // The errors are compared through ToString, so a failure prints the reason's text.
  for (const Case& c : cases) {
    const SkinBitmapReadResult result = ReadSkinBitmap(c.file);
    EXPECT_EQ(ToString(result.error), ToString(c.error)) << c.what;
    EXPECT_TRUE(result.bitmap.pixels.empty()) << c.what;
  }
}

// The file is written, read back and removed, and a second read of the missing path must report
// kUnreadable.
TEST(SkinBitmapReader, ReadsFromAFileAndReportsAMissingOne) {
  const std::string path = testing::TempDir() + "/skin_bitmap_reader_test.bmp";
  const std::vector<std::uint8_t> file = MakeBmp(4, 3, 24, false);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ExpectPicture(ReadSkinBitmapFile(path), 4, 3);
  std::remove(path.c_str());
  EXPECT_EQ(ToString(ReadSkinBitmapFile(path).error), ToString(SkinBitmapError::kUnreadable));
}

// An empty name uses the built-in sheet silently. A missing file falls back to it with a log line
// naming the path. A readable file is used with no log line.
TEST(SkinSheetChoice, NamedFileOrTheBuiltInSheetWithALogLine) {
  const SkinBitmap built_in(2, 2, 0x123456);
  const SkinSheetChoice none = ChooseSkinSheet("", built_in);
  EXPECT_EQ(none.sheet.pixels, built_in.pixels);
  EXPECT_FALSE(none.log_line);

  const std::string missing = testing::TempDir() + "/no-such-sheet.bmp";
  const SkinSheetChoice failed = ChooseSkinSheet(missing, built_in);
  EXPECT_EQ(failed.sheet.pixels, built_in.pixels);
  EXPECT_EQ(failed.log_line, "Could not load Kachelfile '" + missing + "', using default.");

  const std::string path = testing::TempDir() + "/skin_sheet_choice_test.bmp";
  const std::vector<std::uint8_t> file = MakeBmp(3, 1, 24, true);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const SkinSheetChoice loaded = ChooseSkinSheet(path, built_in);
  std::remove(path.c_str());
  EXPECT_EQ(loaded.sheet.width, 3);
  EXPECT_FALSE(loaded.log_line);
}

}  // namespace
}  // namespace kx::uikit
