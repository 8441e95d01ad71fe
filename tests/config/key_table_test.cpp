/*
 * Checks the key table. Each key must appear once, and the table has 295 rows. FindKey ignores
 * case but otherwise needs an exact match, and FindProperty maps a long property name to its short
 * key. SourceAllowed must keep each listed credential and local-path key from being set by the
 * server source, while ctot stays open to it.
 */
#include "config/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kx::config {
namespace {

TEST(KeyTable, HoldsEveryKeyOnceAndFindsItInAnyCase) {
  std::set<std::string_view> keys;
  for (const KeyDef& row : KeyTable()) EXPECT_TRUE(keys.insert(row.key).second) << row.key;
  EXPECT_EQ(KeyTable().size(), 295u);

  ASSERT_NE(FindKey("TiTl"), nullptr);
  EXPECT_EQ(FindKey("TiTl")->key, "titl");
  EXPECT_EQ(FindKey("else")->field, FieldKind::kBool);
  // A trailing blank is not trimmed, and the empty name finds nothing.
  EXPECT_EQ(FindKey("titl "), nullptr);
  EXPECT_EQ(FindKey(""), nullptr);
  EXPECT_EQ(FindProperty("fachchatsichtbar")->key, "fcsb");
}

TEST(KeyTable, KeepsCredentialsAndLocalPathsFromTheServer) {
  for (const char* key : {"bkng", "bpwd", "toke", "sinr", "sipw", "hsmo", "pgnr", "kyac",
                          "kycc", "kyas", "zlcv", "zlcd", "zlds", "zlsd", "kchl", "azvn",
                          "azdn", "dpfa", "snid", "plsu", "plcu", "rgcu", "rglm"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(SourceAllowed(*FindKey(key), source::kServer));
  }
  EXPECT_TRUE(SourceAllowed(*FindKey("ctot"), source::kServer));
}

}  // namespace
}  // namespace kx::config
