/*
 * Checks how ReceiptFolder places received entries below its root. Place takes a name already
 * split into levels, whether the entry is top-level and whether it is a folder. It returns the
 * path and an open file, or fills the problem text on refusal. StartBatch opens a new batch:
 * nested entries may only go into folders placed in the current batch, taken names get numbered,
 * and links in the way are never followed.
 */
#include "collab/files/receipt_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/private_temp_dir.h"

namespace kx::collab::files {
namespace {

namespace fs = std::filesystem;

class ReceiptFolderTest : public ::testing::Test {
 protected:
  ReceiptFolderTest() : root_(tmp_.Path() / "in"), outside_(tmp_.Path() / "outside") {
    fs::create_directory(root_);
    fs::create_directory(outside_);
  }

  // Clears problem_ before each call so a message left by an earlier refusal is not read as the
  // current one.
  std::optional<ReceiptFolder::Placed> Place(std::vector<std::string> levels, bool top,
                                             bool folder) {
    problem_.clear();
    return folder_->Place(levels, top, folder, problem_);
  }

  platform::PrivateTempDir tmp_;
  fs::path root_;
  fs::path outside_;
  std::optional<ReceiptFolder> folder_;
  std::string problem_;
};

TEST_F(ReceiptFolderTest, ExistingNamesGetNewNamesAndKeepTheirContents) {
  std::ofstream(root_ / "a.txt") << "old";
  fs::create_directory(root_ / "docs");
  folder_.emplace(root_);
  folder_->StartBatch();
  // a.txt already exists, so the new file takes the number 2 and becomes a (2).txt, while the old
  // file keeps its text.
  auto file = Place({"a.txt"}, true, false);
  ASSERT_TRUE(file) << problem_;
  EXPECT_EQ(file->path, root_ / "a (2).txt");
  auto docs = Place({"docs"}, true, true);
  ASSERT_TRUE(docs) << problem_;
  EXPECT_EQ(docs->path, root_ / "docs (2)");
  // The nested entries follow their folder's new name.
  auto nested = Place({"docs", "sub", "b.txt"}, false, false);
  ASSERT_TRUE(nested) << problem_;
  EXPECT_EQ(nested->path, root_ / "docs (2)" / "sub" / "b.txt");
  std::ifstream in(root_ / "a.txt");
  std::string old;
  in >> old;
  EXPECT_EQ(old, "old");
}

TEST_F(ReceiptFolderTest, NestedEntriesMustLieInAFolderOfTheSameBatch) {
  fs::create_directory(root_ / "docs");
  folder_.emplace(root_);
  folder_->StartBatch();
  // A nested entry is refused when its folder was not placed in this batch, and the empty docs
  // folder at the end shows that nothing was written there.
  EXPECT_FALSE(Place({"docs", "b.txt"}, false, false));  // an old folder, not sent now
  ASSERT_TRUE(Place({"new"}, true, true));
  folder_->StartBatch();
  EXPECT_FALSE(Place({"new", "b.txt"}, false, false));  // sent in the last batch
  EXPECT_FALSE(Place({"x"}, false, false));             // nested without a folder level
  EXPECT_TRUE(fs::is_empty(root_ / "docs"));
}

TEST_F(ReceiptFolderTest, NeverFollowsALinkInTheWay) {
  folder_.emplace(root_);
  folder_->StartBatch();
  ASSERT_TRUE(Place({"docs"}, true, true));
  // Someone plants links inside the received folder while the batch runs.
  fs::create_directory_symlink(outside_, root_ / "docs" / "sub");
  fs::create_symlink(outside_ / "target.txt", root_ / "docs" / "file.txt");
  EXPECT_FALSE(Place({"docs", "sub", "x.txt"}, false, false));
  EXPECT_FALSE(Place({"docs", "sub"}, false, true));
  auto file = Place({"docs", "file.txt"}, false, false);
  ASSERT_TRUE(file) << problem_;
  EXPECT_EQ(file->path, root_ / "docs" / "file (2).txt");
  EXPECT_TRUE(fs::is_empty(outside_));
  // A link as the root itself is refused.
  fs::create_directory_symlink(outside_, tmp_.Path() / "link");
  // The constructor throws std::system_error when the root itself is a link.
  EXPECT_THROW(ReceiptFolder(tmp_.Path() / "link"), std::system_error);
}

TEST_F(ReceiptFolderTest, FilesAreCreatedPrivateAndWritable) {
  folder_.emplace(root_);
  folder_->StartBatch();
  auto file = Place({"a.bin"}, true, false);
  ASSERT_TRUE(file && file->file.Valid());
  ASSERT_EQ(::write(file->file.Get(), "xy", 2), 2);
  EXPECT_EQ(fs::file_size(root_ / "a.bin"), 2u);
  // The new file's mode is exactly owner read and write.
  EXPECT_EQ(fs::status(root_ / "a.bin").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Number 1 keeps the name. Higher numbers go before the last extension only, and a leading dot
// does not start an extension, so .profile gets its number at the end.
TEST(NumberedNameTest, NumbersBeforeTheExtension) {
  EXPECT_EQ(NumberedName("a.txt", 1), "a.txt");
  EXPECT_EQ(NumberedName("a.txt", 2), "a (2).txt");
  EXPECT_EQ(NumberedName("a.tar.gz", 3), "a.tar (3).gz");
  EXPECT_EQ(NumberedName(".profile", 2), ".profile (2)");
  EXPECT_EQ(NumberedName("docs", 2), "docs (2)");
}

}  // namespace
}  // namespace kx::collab::files
