/*
 * Tests FavouritesModel against a fake settings store and an existence check backed by existing_.
 * Stored() reads the persisted values prefix+0 to prefix+9, and Listed() gives the model's entries
 * in order. Most checks compare both, so the in-memory list and the saved list must agree after
 * every change. The tests cover loading, dropping paths at an index, the kinds of click selection,
 * removal with the row height that follows, and the caption helper.
 */
#include "collab/favourites/favourites_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/testing/fake_settings_store.h"

namespace kx::collab::favourites {
namespace {

using Paths = std::vector<std::string>;

class FavouritesModelTest : public ::testing::Test {
 protected:
  Paths Stored() {
    Paths paths;
    // Unlike Load, this scan skips empty slots and goes on to slot 9. A saved list with a gap
    // therefore shows its later entries here.
    for (int n = 0; n < 10; ++n) {
      const std::string path =
          store_.RegReadString(std::string(kFavouriteValuePrefix) + std::to_string(n), "");
      if (!path.empty()) paths.push_back(path);
    }
    return paths;
  }
  Paths Listed() const {
    Paths paths;
    for (const auto& entry : model_.Entries()) paths.push_back(entry.path);
    return paths;
  }

  testing::FakeSettingsStore store_;
  // "/gone" is missing on purpose, and "/B" differs from "/b" only in case.
  std::set<std::string> existing_{"/a", "/b", "/c", "/d", "/B"};
  FavouritesModel model_{store_,
                         [this](const std::string& path) { return existing_.contains(path); }};
};

TEST_F(FavouritesModelTest, LoadStopsAtTheFirstMissingOrEmptyValue) {
  store_.RegWriteString("kxcu\\agenda\\item0", "/a");
  store_.RegWriteString("kxcu\\agenda\\item1", "/b");
  // item2 is absent, so Load stops before item3 and lists only "/a" and "/b".
  store_.RegWriteString("kxcu\\agenda\\item3", "/d");
  model_.Load();
  EXPECT_EQ(Listed(), (Paths{"/a", "/b"}));
}

TEST_F(FavouritesModelTest, DropsInsertMoveDuplicatesAndSkipMissingPaths) {
  struct Case {
    const char* name;
    Paths before;
    Paths dropped;
    std::size_t index;
    Paths after;
  };
  // Example: in DuplicateMovesDown, dropping "/a" at index 3 into {"/a","/b","/c"} takes out the
  // old "/a" and places it last, giving {"/b","/c","/a"}. IndexPastTheEnd shows that index 9
  // simply appends.
  for (const Case& c : {
           Case{"IntoEmpty", {}, {"/a", "/b"}, 0, {"/a", "/b"}},
           Case{"AtTheTop", {"/a"}, {"/b"}, 0, {"/b", "/a"}},
           Case{"DuplicateMovesDown", {"/a", "/b", "/c"}, {"/a"}, 3, {"/b", "/c", "/a"}},
           Case{"DuplicateMovesUp", {"/a", "/b", "/c"}, {"/c"}, 0, {"/c", "/a", "/b"}},
           Case{"CaseMatters", {"/b"}, {"/B"}, 1, {"/b", "/B"}},
           Case{"MissingPathSkipped", {"/a"}, {"/gone", "/b"}, 1, {"/a", "/b"}},
           Case{"IndexPastTheEnd", {"/a"}, {"/b"}, 9, {"/a", "/b"}},
       }) {
    // Each case clears the saved values and reloads, so no list carries over from the previous
    // case.
    store_.RegDeleteKeyTree("kxcu\\agenda");
    model_.Load();
    // The before list is dropped into the empty model at index 0, which sets up the starting
    // order.
    model_.Drop(c.before, 0);
    model_.Drop(c.dropped, c.index);
    EXPECT_EQ(Listed(), c.after) << c.name;
    EXPECT_EQ(Stored(), c.after) << c.name;
  }
}

TEST_F(FavouritesModelTest, SelectionFollowsTheClicks) {
  model_.Drop({"/a", "/b", "/c", "/d"}, 0);
  model_.Click(2, ClickKind::kPlain);
  EXPECT_EQ(model_.SelectedPaths(), (Paths{"/c"}));
  model_.Click(0, ClickKind::kToggle);
  EXPECT_EQ(model_.SelectedPaths(), (Paths{"/a", "/c"}));
  model_.Click(1, ClickKind::kRange);  // from the first other selected (/a) to /b
  EXPECT_EQ(model_.SelectedPaths(), (Paths{"/a", "/b"}));
  model_.Click(1, ClickKind::kContext);  // already selected: stays as it is
  EXPECT_EQ(model_.SelectedPaths(), (Paths{"/a", "/b"}));
  model_.Click(3, ClickKind::kContext);
  EXPECT_EQ(model_.SelectedPaths(), (Paths{"/d"}));
  model_.SelectAll();
  EXPECT_EQ(model_.SelectedPaths().size(), 4U);
}

TEST_F(FavouritesModelTest, RemovingSavesTheShorterList) {
  model_.Drop({"/a", "/b", "/c"}, 0);
  model_.Click(1, ClickKind::kPlain);
  model_.RemoveSelected();
  EXPECT_EQ(Stored(), (Paths{"/a", "/c"}));
  // With two rows left, the row height is kRowHeight; with one row left it becomes twice that.
  EXPECT_EQ(model_.RowHeight(), kRowHeight);
  model_.SelectAll();
  // SelectAll followed by a toggle on row 0 deselects "/a", so only "/a" survives the removal.
  model_.Click(0, ClickKind::kToggle);
  model_.RemoveSelected();
  EXPECT_EQ(Stored(), (Paths{"/a"}));
  EXPECT_EQ(model_.RowHeight(), 2 * kRowHeight);
}

TEST(FavouriteCaption, IsTheNameWithoutLinkExtensions) {
  // Only the .URL and .lnk extensions are stripped, and .URL is matched in upper case. A trailing
  // slash is dropped, and the root path stays "/".
  EXPECT_EQ(FavouriteCaption("/home/u/Bericht.pdf"), "Bericht.pdf");
  EXPECT_EQ(FavouriteCaption("/home/u/Portal.URL"), "Portal");
  EXPECT_EQ(FavouriteCaption("/home/u/start.lnk"), "start");
  EXPECT_EQ(FavouriteCaption("/home/u/Ordner/"), "Ordner");
  EXPECT_EQ(FavouriteCaption("/"), "/");
}

}  // namespace
}  // namespace kx::collab::favourites
