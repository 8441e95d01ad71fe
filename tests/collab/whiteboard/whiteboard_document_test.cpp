/*
 * Checks WhiteboardDocument, which saves a picture and keeps its file name and a modified flag.
 * Save writes a JPEG when the extension is jpg in any case, stored under the lower-case extension,
 * and bitmap data for any other extension. It asks a confirmation callback before overwriting a
 * file only when it changed the chosen name, and reports a SaveOutcome. MarkChanged says whether a
 * change is to be shown, and Display adds a star to the name once changed.
 */
#include "collab/whiteboard/whiteboard_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collab/whiteboard/picture_file.h"
#include "collab/whiteboard/raster.h"
#include "jpeg_file.h"
#include "platform/private_temp_dir.h"

namespace kx::collab::whiteboard {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class WhiteboardDocumentSave : public ::testing::Test {
 protected:
  // A 64 by 48 picture with a blue rectangle, whose other pixels the tests expect to read back as
  // white.
  WhiteboardDocumentSave() : folder("kx-whiteboard-"), picture(64, 48) {
    FillRect(picture, {8, 8, 40, 30}, 0x0000FF);
  }
  fs::path In(const std::string& name) const { return folder.Path() / name; }

  platform::PrivateTempDir folder;
  Rgb32Image picture;
  WhiteboardDocument document;
};

TEST_F(WhiteboardDocumentSave, CapitalJpgWritesAJpegOfTheDrawingUnderTheLowerCaseName) {
  document.MarkChanged();
  // The chosen name ends in .JPG, but the file appears only under .jpg; the document takes that
  // name and clears its modified flag.
  EXPECT_EQ(document.Save(picture, In("Bild.JPG"), nullptr), SaveOutcome::kSaved);
  EXPECT_EQ(document.FileName(), In("Bild.jpg"));
  EXPECT_FALSE(fs::exists(In("Bild.JPG")));
  EXPECT_FALSE(document.Modified());
  const Rgb32Image decoded = testing::DecodeJpegFile(In("Bild.jpg"));
  ASSERT_EQ(decoded.width, 64);
  ASSERT_EQ(decoded.height, 48);
  // Colours are compared loosely because JPEG does not keep them exactly.
  EXPECT_TRUE(testing::NearColour(decoded.At(20, 20), 0x0000FF));
  EXPECT_TRUE(testing::NearColour(decoded.At(50, 40), kWhite));
}

TEST_F(WhiteboardDocumentSave, OtherExtensionsGetBitmapDataUnderTheirName) {
  ASSERT_EQ(document.Save(picture, In("bild.png"), nullptr), SaveOutcome::kSaved);
  const std::vector<std::uint8_t> bytes = ReadAll(In("bild.png"));
  ASSERT_EQ(bytes, EncodeBitmap(picture));
  // 54 header bytes and 48 rows of 64 three-byte pixels; a row is 192 bytes, a multiple of four,
  // so no row padding is added.
  ASSERT_EQ(bytes.size(), 54u + 64 * 3 * 48);
  EXPECT_EQ(bytes[0], 'B');
  // Bottom-up rows in blue, green, red order: row 20 from the top is row 27 in the file.
  const std::size_t at = 54 + static_cast<std::size_t>(27) * 64 * 3 + 20 * 3;
  // Trace: file row 47 minus 20 gives 27, and column 20 starts at byte 60 of that row; its first
  // byte is blue, 0xFF, and its third is red, 0.
  EXPECT_EQ(bytes[at], 0xFF);
  EXPECT_EQ(bytes[at + 2], 0x00);
}

TEST_F(WhiteboardDocumentSave, FailedWriteKeepsTheModifiedFlagAndTheOldName) {
  document.MarkChanged();
  // A missing folder makes the write fail, so the document keeps its empty name and stays modified
  // and the drawing is not taken as saved.
  EXPECT_EQ(document.Save(picture, In("missing/dir/bild.jpg"), nullptr), SaveOutcome::kWriteFailed);
  EXPECT_TRUE(document.Modified());
  EXPECT_TRUE(document.FileName().empty());
}

TEST_F(WhiteboardDocumentSave, OverwriteAfterTheCaseChangeIsConfirmedAgain) {
  { std::ofstream(In("bild.jpg")) << "keep"; }
  std::vector<fs::path> asked;
  auto refuse = [&](const fs::path& p) {
    asked.push_back(p);
    return false;
  };
  // The user chose bild.JPG, but the target bild.jpg exists and differs from that name, so the
  // callback is asked with the target; refusing leaves the 4-byte file untouched.
  EXPECT_EQ(document.Save(picture, In("bild.JPG"), refuse), SaveOutcome::kOverwriteRefused);
  EXPECT_EQ(asked, std::vector<fs::path>{In("bild.jpg")});
  EXPECT_EQ(ReadAll(In("bild.jpg")).size(), 4u);

  EXPECT_EQ(document.Save(picture, In("bild.JPG"), [](const fs::path&) { return true; }),
            SaveOutcome::kSaved);
  EXPECT_GT(ReadAll(In("bild.jpg")).size(), 4u);
  // The name the user chose already in lower case was confirmed by the dialog itself.
  asked.clear();
  // The same target chosen directly in lower case is written without calling the callback.
  EXPECT_EQ(document.Save(picture, In("bild.jpg"), refuse), SaveOutcome::kSaved);
  EXPECT_TRUE(asked.empty());
}

TEST(WhiteboardDocument, ChangesAreToldOnlyOnceANameIsKnownOrAfterTheFirst) {
  WhiteboardDocument document;
  // Without a name the first change is not told, but the second one is.
  EXPECT_FALSE(document.MarkChanged());  // first change, no name yet
  EXPECT_TRUE(document.MarkChanged());
  platform::PrivateTempDir folder("kx-whiteboard-");
  ASSERT_EQ(document.Save(Rgb32Image(4, 4), folder.Path() / "a.bmp", nullptr), SaveOutcome::kSaved);
  EXPECT_EQ(document.Display(), "a.bmp");
  // After a save the first change is told and the display gets a star, which later changes do not
  // add to.
  EXPECT_TRUE(document.MarkChanged());  // named: the first change is told and starred
  EXPECT_EQ(document.Display(), "a.bmp*");
  EXPECT_TRUE(document.MarkChanged());
  EXPECT_EQ(document.Display(), "a.bmp*");
}

}  // namespace
}  // namespace kx::collab::whiteboard
