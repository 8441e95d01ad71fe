/*
 * Tests CheckReceivedConfiguration, which parses a received configuration string against the
 * registry, a locked set and a further set of keys, and sorts each entry into accepted pairs or
 * refusals with a reason. RefusalLogLines turns the result into log lines. A string that fails to
 * parse is marked malformed, and then nothing of it is accepted.
 */
#include "admin/profiles/received_configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/profiles/registered_options.h"
#include "config/key_table.h"

namespace kx::profiles {
namespace {

class ReceivedConfigurationTest : public ::testing::Test {
 protected:
  ReceivedConfigurationTest() { RegisterProgramOptions(registry_); }

  ReceivedConfiguration Check(std::string_view text) {
    // Every check here uses the locked set below and the keys fftt and azsb; none of the table's
    // entries uses those two keys.
    return CheckReceivedConfiguration(text, registry_, locked_, {"fftt", "azsb"});
  }

  OptionRegistry registry_;
  KeySet locked_{"fcsb", "infs"};
};

// Every key in the program's key table that is not registered is refused as not a live option, and
// well-formed text is never counted as malformed.
TEST_F(ReceivedConfigurationTest, EveryKeyThatIsNotARegisteredOptionIsRefused) {
  for (const config::KeyDef& row : config::KeyTable()) {
    if (registry_.Find(row.key) != nullptr) continue;
    const ReceivedConfiguration checked = Check(std::string(row.key) + ":1");
    EXPECT_FALSE(checked.malformed) << row.key;
    EXPECT_TRUE(checked.accepted.empty()) << row.key;
    ASSERT_EQ(checked.refused.size(), 1u) << row.key;
    EXPECT_EQ(checked.refused[0].reason, EntryRefusal::kNotLiveOption) << row.key;
  }
}

struct EntryCase {
  const char* name;
  const char* text;
  std::vector<TKXOptionValuePair> accepted;
  std::vector<std::string> log;
};

class ReceivedEntryTest : public ReceivedConfigurationTest,
                          public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ReceivedEntryTest, AcceptsOnlyUnlockedRegisteredOptions) {
  const EntryCase& c = GetParam();
  const ReceivedConfiguration checked = Check(c.text);
  EXPECT_EQ(checked.accepted, c.accepted);
  EXPECT_EQ(RefusalLogLines(checked), c.log);
}

// Accepted values are kept the way the property keeps them: FFTS:9 is taken as ffts 2 with its key
// lowered, and easc:5 as true. Repeated keys give one entry each, an unknown compression name is
// refused with its own reason while the other entries are taken, text values are quoted with
// doubled quotes, bytes that cannot be printed appear as '?' in the log, and empty entries are
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ReceivedEntryTest,
    ::testing::Values(
        EntryCase{"RegisteredOptionsTaken",
                  "fcst:1;ffts:0;azim:1;tmsf:15060",
                  {{"fcst", 1}, {"ffts", 0}, {"azim", true}, {"tmsf", 15060}},
                  {}},
        EntryCase{
            "ValuesKeptAsThePropertyKeepsThem", "FFTS:9;easc:5", {{"ffts", 2}, {"easc", true}}, {}},
        EntryCase{"UnknownKeyRefusedOthersTaken",
                  "inra:1;ffts:1;hosi:2",
                  {{"ffts", 1}},
                  {"Msg_Configuration: option 'inra' refused (not a live option)",
                   "Msg_Configuration: option 'hosi' refused (not a live option)"}},
        EntryCase{"LockedOptionRefused",
                  "fcsb:2;infs:1;fcst:2",
                  {{"fcst", 2}},
                  {"Msg_Configuration: option 'fcsb' refused (locked)",
                   "Msg_Configuration: option 'infs' refused (locked)"}},
        EntryCase{
            "CompressionByNumberOrKnownName", "ikvf:1;ikvf:kf_KN1", {{"ikvf", 1}, {"ikvf", 2}}, {}},
        EntryCase{"UnknownCompressionNameRefused",
                  "ikvf:kf_TURBO;tmwf:3",
                  {{"tmwf", 3}},
                  {"Msg_Configuration: option 'ikvf' refused (unknown name)"}},
        EntryCase{"TextUnquoted",
                  "\"sixl:\"\"<a b=\"\"\"\"1;2\"\"\"\"/>\"\"\"",
                  {{"sixl", std::string("<a b=\"1;2\"/>")}},
                  {}},
        EntryCase{"UnprintableKeyLoggedSafely",
                  "k\x01\xff"
                  "y:1",
                  {},
                  {"Msg_Configuration: option 'k??y' refused (not a live option)"}},
        EntryCase{"EmptyStringChangesNothing", ";;", {}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A bad number, a missing colon, an unclosed or stray quote, an empty value or a number too large
// makes the whole string malformed, so the ffts:0 in front of it is not taken either, and one log
// line is written.
TEST_F(ReceivedConfigurationTest, AMalformedStringIsRefusedWhole) {
  for (const char* text : {"ffts:0;fcst:abc", "ffts:0;broken", "ffts:0;\"fcst:1",
                           "ffts:0;tmsf:", "ffts:0;tmsf:99999999999", "ffts:0;sixl:\"a\"b\""}) {
    const ReceivedConfiguration checked = Check(text);
    EXPECT_TRUE(checked.malformed) << text;
    EXPECT_TRUE(checked.accepted.empty()) << text;
    EXPECT_EQ(RefusalLogLines(checked),
              std::vector<std::string>{
                  "Msg_Configuration refused: the configuration string is malformed"})
        << text;
  }
}

// Whatever OptionsToText writes, quoted text included, reads back with nothing locked as one
// accepted pair per registered option with its stored value.
TEST_F(ReceivedConfigurationTest, WhatTheOptionMapWritesIsAcceptedAsWritten) {
  config::TClientProgrammKonfig konfig{config::ConfigEnvironment{}};
  registry_.WriteOption(-1, konfig, "sixl", std::string("<t x=\"a;b\">\"q\"</t>"), false);
  registry_.WriteOption(-1, konfig, "fcst", 1, false);
  const ReceivedConfiguration checked =
      CheckReceivedConfiguration(registry_.OptionsToText(konfig, {}, false), registry_, {});
  ASSERT_FALSE(checked.malformed);
  EXPECT_TRUE(checked.refused.empty());
  ASSERT_EQ(checked.accepted.size(), registry_.Options().size());
  for (const TKXOptionValuePair& pair : checked.accepted) {
    EXPECT_EQ(registry_.ReadOption(konfig, pair.key), pair.value) << pair.key;
  }
}

}  // namespace
}  // namespace kx::profiles
