/*
 * Checks FileTypeFilter against names. Items are read in order, the last item that matches
 * decides, an empty filter allows everything, and only the name after the last path separator is
 * tested.
 */
#include "collab/files/file_type_filter.h"

#include <gtest/gtest.h>

namespace kx::collab::files {
namespace {

TEST(FileTypeFilterTest, DecidesByTheLastMatchingItemOnTheNameAlone) {
  const struct {
    const char* filter;
    const char* path;
    bool allowed;
  } cases[] = {
      {"", "C:\\any\\thing.exe", true},
      {"-/*.EXE/ +/*/", "setup.exe", true},
      {"+/*/ -/*.EXE/", "setup.exe", false},
      {"+/*/ -/*.EXE/", "Setup.Exe", false},
      {"+/*/ -/*.EXE/", "notes.txt", true},
      {"+/*/ -/*.EXE/", "/home/u/x.exe/readme", true},
      {"+/*/ -/*.EXE/", "dir.exe\\inner.txt", true},
      {"+/*/ -/*.EXE/", "dir\\inner.exe", false},
      {"+/*.TXT/", "a.doc", false},
      {"+/?.TXT/", "ab.txt", false},
      {"+/?.TXT/", "a.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileTypeFilter(c.filter).Allows(c.path), c.allowed) << c.filter << " " << c.path;
  }
}

}  // namespace
}  // namespace kx::collab::files
