/*
 * Checks the round trip of file listings: WriteListing turns entries into lines of eight
 * semicolon-separated fields, each ended by a carriage return, and stops within a byte bound.
 * ReadListing parses such text back into entries, skips malformed lines and stops at
 * kMaxListingEntries.
 */
#include "collab/files/listing_entry.h"

#include <gtest/gtest.h>

namespace kx::collab::files {
namespace {

// Booleans are written as 1 and 0, and the last field is the parent text with its trailing
// backslash, empty here for the top-level folder.
const ListingEntry kFolder{"docs", 0, "Kunde", 0, true, 5, true, ""};
const ListingEntry kNested{"docs\\a.txt", 1200, "Kunde", 1000, false, 5, false, "docs\\"};

TEST(ListingEntryTest, WritesOneCrLineOfEightFieldsPerEntry) {
  const ListingEntry entries[] = {kFolder, kNested};
  EXPECT_EQ(WriteListing(entries, 1000),
            "docs;0;Kunde;0;1;5;1;\rdocs\\a.txt;1200;Kunde;1000;0;5;0;docs\\\r");
  EXPECT_EQ(WriteListing({}, 1000), "");
}

TEST(ListingEntryTest, ReadsBackWhatItWrote) {
  const ListingEntry entries[] = {kFolder, kNested};
  EXPECT_EQ(ReadListing(WriteListing(entries, 1000)), (std::vector<ListingEntry>{kFolder, kNested}));
}

TEST(ListingEntryTest, StaysWithinItsBoundWithWholeLines) {
  const ListingEntry entries[] = {kFolder, kNested};
  // The bound counts bytes. With exactly the first line's length only that line fits, and one byte
  // less gives an empty result, because a line is never cut short.
  const std::string first = WriteListing({&kFolder, 1}, 1000);
  EXPECT_EQ(WriteListing(entries, first.size()), first);
  EXPECT_EQ(WriteListing(entries, first.size() - 1), "");
}

// An entry with a semicolon or carriage return in a text field is dropped whole, while the entries
// after it are still written.
TEST(ListingEntryTest, LeavesOutEntriesWhoseTextsWouldBreakTheLine) {
  ListingEntry semicolon = kFolder;
  semicolon.name = "a;b";
  ListingEntry cr = kFolder;
  cr.owner = "x\ry";
  const ListingEntry entries[] = {semicolon, cr, kNested};
  EXPECT_EQ(ReadListing(WriteListing(entries, 1000)), (std::vector<ListingEntry>{kNested}));
}

// Only the first seven separators split fields, so a semicolon inside the parent survives reading.
TEST(ListingEntryTest, TakesTheRestAfterTheSeventhSeparatorAsTheParent) {
  EXPECT_EQ(ReadListing("n;1;o;1;1;0;0;p;q\r")[0].parent, "p;q");
}

TEST(ListingEntryTest, SkipsLinesThatAreNotWellFormed) {
  const char* bad[] = {
      "n;1;o;1;1;0;0",        // seven fields
      ";1;o;1;1;0;0;",        // no name
      "n;x;o;1;1;0;0;",       // size not a number
      "n;1;o;1;2;0;0;",       // flag not 0 or 1
      "n;1;o;1;1;99999999999;0;",  // handle beyond int32
      "n;1 ;o;1;1;0;0;",      // trailing blank
  };
  for (const char* line : bad) {
    EXPECT_TRUE(ReadListing(std::string(line) + "\r").empty()) << line;
  }
  // A bad line costs only itself: the well-formed line after the garbage is still read.
  EXPECT_EQ(ReadListing("garbage\rn;1;o;1;1;0;0;\r").size(), 1u);
}

TEST(ListingEntryTest, ReadsAtMostTheEntryBound) {
  std::string text;
  // The loop writes one line more than the bound, so exactly one well-formed line must be dropped.
  for (std::size_t i = 0; i <= kMaxListingEntries; ++i) text += "n;1;o;1;1;0;0;\r";
  EXPECT_EQ(ReadListing(text).size(), kMaxListingEntries);
}

}  // namespace
}  // namespace kx::collab::files
