/*
 * Exercises OptionRegistry, which maps registered option keys to configuration properties and
 * reads, writes, copies and serializes them. RegisterProgramOptions fills it in the order of
 * kRegisteredOptions; WriteOption converts or clamps each value the way its property keeps it and
 * reports kChanged, kUnchanged or kRefused. Writes made with notification reach each listener once
 * per data value, and writes made under a BeginChange position are recorded for ChangesToText
 * until EndChange. FollowRules maps steering keys to the participant's keys when text is built for
 * the other side, and OptionsToText output reads back through ApplyConfigString.
 */
#include "admin/profiles/option_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/profiles/registered_options.h"

namespace kx::profiles {
namespace {

using config::ConfigValue;
using config::TClientProgrammKonfig;

// Keeps every notification in arrival order so a test can compare the whole sequence at once.
class RecordingListener final : public OptionListener {
 public:
  void OptionChanged(std::string_view key, std::int64_t data, const ConfigValue& value) override {
    calls.push_back({std::string(key), data, value});
  }
  struct Call {
    std::string key;
    std::int64_t data;
    ConfigValue value;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of recorded calls.
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

class OptionRegistryTest : public ::testing::Test {
 protected:
  OptionRegistryTest() { RegisterProgramOptions(registry_); }

  OptionRegistry registry_;
  TClientProgrammKonfig konfig_{config::ConfigEnvironment{}};
};

// Besides the count and order, each registered entry's row must carry the same key as its table
// entry.
TEST_F(OptionRegistryTest, RegistersTheThirtySevenOptionsInOrder) {
  ASSERT_EQ(registry_.Options().size(), 37u);
  for (std::size_t i = 0; i < kRegisteredOptions.size(); ++i) {
    EXPECT_EQ(registry_.Options()[i].key, kRegisteredOptions[i].key) << i;
    EXPECT_EQ(registry_.Options()[i].row->key, kRegisteredOptions[i].key) << i;
  }
  EXPECT_EQ(registry_.Options().front().key, "ftks");
  EXPECT_EQ(registry_.Options().back().key, "tmwf");
  // Registering fails for a property name that does not exist and for a key already registered,
  // and neither failure adds an entry.
  EXPECT_FALSE(registry_.RegisterOption("inra", "KeinSolchesProperty"));
  EXPECT_FALSE(registry_.RegisterOption("fcsb", "FachChatSichtbar"));
  EXPECT_EQ(registry_.Options().size(), 37u);
}

struct WriteCase {
  const char* name;
  const char* key;
  ConfigValue value;
  WriteResult result;
  // Stays std::nullopt for keys the registry does not hold, since ReadOption then has nothing to
  // read.
  std::optional<ConfigValue> stored;  // what ReadOption gives afterwards
};

class WriteOptionTest : public OptionRegistryTest,
                        public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteOptionTest, KeepsTheValueAsThePropertyDoes) {
  const WriteCase& c = GetParam();
  // kNoChange writes without recording a change, and false writes without notifying listeners.
  EXPECT_EQ(registry_.WriteOption(OptionRegistry::kNoChange, konfig_, c.key, c.value, false),
            c.result);
  EXPECT_EQ(registry_.ReadOption(konfig_, c.key), c.stored);
}

// fcsb keeps 0 to 2, so 7 is clamped to 2; that is reported kUnchanged because the configuration
// already holds 2, while -3 clamps to 0 and is a change. Booleans become 1 or 0, numbers become
// true, compression names match without regard to case and clamp to 2, and an unknown name or a
// mistyped value is refused and leaves the stored value as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteOptionTest,
    ::testing::Values(
        WriteCase{"CompartmentAboveRangeStoresMaximum", "fcsb", 7, WriteResult::kUnchanged, 2},
        WriteCase{"CompartmentBelowRangeStoresMinimum", "fcsb", -3, WriteResult::kChanged, 0},
        WriteCase{"BooleanToCompartmentIsOne", "ffts", true, WriteResult::kChanged, 1},
        WriteCase{"BooleanFalseToCompartmentIsZero", "ffts", false, WriteResult::kChanged, 0},
        WriteCase{"NumberToBoolean", "infs", 5, WriteResult::kChanged, true},
        WriteCase{"CompressionByName", "ikvf", std::string("kf_KN1"), WriteResult::kChanged, 2},
        WriteCase{"CompressionNameIgnoresCase", "ikvf", std::string("KF_256_colors"),
                  WriteResult::kChanged, 1},
        WriteCase{"CompressionBeyondWhatIsShownStoresMaximum", "ikvf", std::string("kf_KN2"),
                  WriteResult::kChanged, 2},
        WriteCase{"UnknownCompressionName", "ikvf", std::string("kf_KN9"), WriteResult::kRefused,
                  0},
        WriteCase{"TextToCompartment", "fcsb", std::string("2"), WriteResult::kRefused, 2},
        WriteCase{"NumberToText", "sixl", 3, WriteResult::kRefused, std::string()},
        WriteCase{"TextKept", "sixl", std::string("<a b=\"1;2\"/>"), WriteResult::kChanged,
                  std::string("<a b=\"1;2\"/>")},
        WriteCase{"LargeInteger", "tmsf", 15060, WriteResult::kChanged, 15060},
        WriteCase{"KeyCaseIgnored", "TMWF", 42, WriteResult::kChanged, 42},
        WriteCase{"UnregisteredKey", "inra", 1, WriteResult::kRefused, std::nullopt},
        WriteCase{"UnregisteredEvenWithAProperty", "fsyt", 1, WriteResult::kRefused, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

// Adding the same listener with the same data twice registers it once; with data 4 and 7 it is
// called once for each.
TEST_F(OptionRegistryTest, ListenersAreCalledOncePerChangeAndDataValue) {
  RecordingListener chat, other;
  registry_.AddOptionListener("fcsb", chat, 4);
  registry_.AddOptionListener("fcsb", chat, 4);  // no duplicate
  registry_.AddOptionListener("fcsb", chat, 7);
  registry_.AddOptionListener("ffts", other, 1);

  // The first write changes fcsb to 0 and notifies; the second finds 0 already stored, so nobody
  // is called; the third changes the value to 1 but is written without notification.
  registry_.WriteOption(OptionRegistry::kNoChange, konfig_, "fcsb", 0, true);
  registry_.WriteOption(OptionRegistry::kNoChange, konfig_, "fcsb", 0, true);   // unchanged
  registry_.WriteOption(OptionRegistry::kNoChange, konfig_, "fcsb", 1, false);  // silent
  using Call = RecordingListener::Call;
  EXPECT_EQ(chat.calls, (std::vector<Call>{{"fcsb", 4, 0}, {"fcsb", 7, 0}}));
  EXPECT_TRUE(other.calls.empty());

  // With data 4 removed, the change to 2 reaches only the registration with 7, making three calls
  // in all.
  registry_.RemoveOptionListener("fcsb", chat, 4);
  registry_.WriteOption(OptionRegistry::kNoChange, konfig_, "fcsb", 2, true);
  EXPECT_EQ(chat.calls.back(), (Call{"fcsb", 7, 2}));
  EXPECT_EQ(chat.calls.size(), 3u);
  registry_.RemoveOptionListener("fcsb", chat, 7);
  EXPECT_TRUE(registry_.Find("fcsb")->listeners.empty());
}

// A change record holds only real changes to the configuration given to BeginChange, in the order
// written; repeats and writes to another configuration are skipped.
TEST_F(OptionRegistryTest, ChangeRecordsHoldTheChangesOfTheirConfigurationInOrder) {
  TClientProgrammKonfig other{config::ConfigEnvironment{}};
  const int position = registry_.BeginChange(konfig_);
  registry_.WriteOption(position, konfig_, "fcst", 1, false);
  registry_.WriteOption(position, konfig_, "fcst", 1, false);  // unchanged: not recorded
  registry_.WriteOption(position, other, "fftt", 1, false);    // another object: not recorded
  registry_.WriteOption(position, konfig_, "azsb", true, false);
  registry_.WriteOption(position, konfig_, "fcsb", 0, false);
  const TKXConfigChangeTransaction* record = registry_.Change(position);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->changes,
            (std::vector<TKXOptionValuePair>{{"fcst", 1}, {"azsb", true}, {"fcsb", 0}}));
  // Written for the participant: rules applied, this side's compartment left out.
  EXPECT_EQ(registry_.ChangesToText(position, LocalOnlyKeys(), true), "fcsb:0;azim:1;");
  EXPECT_EQ(registry_.ChangesToText(position, {}, false), "fcst:1;azsb:1;fcsb:0;");

  // After EndChange the position no longer names a record, ChangesToText yields an empty string,
  // and ending a stale or negative position does nothing.
  registry_.EndChange(position);
  EXPECT_EQ(registry_.Change(position), nullptr);
  EXPECT_EQ(registry_.ChangesToText(position, {}, false), "");
  registry_.EndChange(position);  // out of range now: ignored
  registry_.EndChange(-5);
}

struct RuleCase {
  TKXOptionValuePair entry;
  TKXOptionValuePair written;
};

TEST_F(OptionRegistryTest, ValueRulesTranslateSteerableValuesForTheOtherSide) {
  // Steering keys map to the peer's key with a shifted value, e.g. fcst 2 gives fcsb 1 and fvst 2
  // gives fvsi 1; fcst 0 and fcsb have no rule and pass through unchanged.
  const std::vector<RuleCase> cases{
      {{"fcst", 1}, {"fcsb", 0}},       {{"fcst", 2}, {"fcsb", 1}},
      {{"fcst", 0}, {"fcst", 0}},       {{"ftst", 1}, {"ftks", 0}},
      {{"fvst", 2}, {"fvsi", 1}},       {{"fabt", 1}, {"fabs", 0}},
      {{"azsb", true}, {"azim", true}}, {{"azsb", false}, {"azim", false}},
      {{"fcsb", 1}, {"fcsb", 1}},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(registry_.FollowRules(c.entry), c.written) << c.entry.key;
  }
  // A second rule for a source replaces the first.
  registry_.AddValueRule({"fcst", 1}, {"fcsb", 2});
  EXPECT_EQ(registry_.FollowRules({"fcst", 1}), (TKXOptionValuePair{"fcsb", 2}));
}

// The chain tmsf to tmwf to ikvf leads back to tmsf, so following it from tmsf stops at ikvf and
// from tmwf stops at tmsf; a rule mapping easc to itself leaves it unchanged.
TEST_F(OptionRegistryTest, RuleChainsStopBeforeComingBackAround) {
  registry_.AddValueRule({"tmsf", 1}, {"tmwf", 1});
  registry_.AddValueRule({"tmwf", 1}, {"ikvf", 1});
  registry_.AddValueRule({"ikvf", 1}, {"tmsf", 1});
  registry_.AddValueRule({"easc", true}, {"easc", true});
  EXPECT_EQ(registry_.FollowRules({"tmsf", 1}), (TKXOptionValuePair{"ikvf", 1}));
  EXPECT_EQ(registry_.FollowRules({"tmwf", 1}), (TKXOptionValuePair{"tmsf", 1}));
  EXPECT_EQ(registry_.FollowRules({"easc", true}), (TKXOptionValuePair{"easc", true}));
}

TEST_F(OptionRegistryTest, OptionsTextReadsBackIntoAnotherConfiguration) {
  // The text value holds quotes, a semicolon and a colon so the round trip has to escape them.
  registry_.WriteOption(-1, konfig_, "sixl", std::string("<t a=\"x;y\">\"q\": z</t>"), false);
  registry_.WriteOption(-1, konfig_, "fcst", 1, false);
  registry_.WriteOption(-1, konfig_, "ikvf", 1, false);
  registry_.WriteOption(-1, konfig_, "tmwf", -1, false);
  registry_.WriteOption(-1, konfig_, "inbs", false, false);
  const std::string text = registry_.OptionsToText(konfig_, {}, false);
  // The text starts with the first registered keys at their defaults, in registration order.
  EXPECT_EQ(text.rfind("ftks:2;fasb:2;", 0), 0u) << text;

  TClientProgrammKonfig copy{config::ConfigEnvironment{}};
  copy.ApplyConfigString(config::source::kFixed, text, "test");
  for (const TKXProfileOptionInfo& option : registry_.Options()) {
    EXPECT_EQ(registry_.ReadOption(copy, option.key), registry_.ReadOption(konfig_, option.key))
        << option.key;
  }
  // Serializing the copy gives the identical text, so quoting and order survive a full read and
  // write.
  EXPECT_EQ(registry_.OptionsToText(copy, {}, false), text);
  // Excluded keys are left out; rules write the other side's keys.
  const std::string for_peer = registry_.OptionsToText(konfig_, LocalOnlyKeys(), true);
  EXPECT_EQ(for_peer.find("inbs:"), std::string::npos);
  EXPECT_NE(for_peer.find("fcsb:0;"), std::string::npos) << for_peer;
}

// Only registered options are copied: ctot stays behind even when its value differs.
TEST_F(OptionRegistryTest, CopyOptionsCopiesEveryRegisteredOptionAndNotifiesOnRequest) {
  TClientProgrammKonfig source{config::ConfigEnvironment{}};
  registry_.WriteOption(-1, source, "fwbs", 0, false);
  registry_.WriteOption(-1, source, "sixl", std::string("<x/>"), false);
  source.Set(config::IntKey::ctot, 5);  // not registered: stays behind
  RecordingListener listener;
  registry_.AddOptionListener("fwbs", listener, 0);

  registry_.CopyOptions(-1, source, konfig_, false);
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_EQ(registry_.OptionsToText(konfig_, {}, false),
            registry_.OptionsToText(source, {}, false));
  EXPECT_NE(konfig_.Get(config::IntKey::ctot), 5);

  // Making fwbs differ from the source leaves exactly one option for the notifying copy to change,
  // so one listener call and one recorded change follow.
  registry_.WriteOption(-1, konfig_, "fwbs", 2, false);
  const int position = registry_.BeginChange(konfig_);
  registry_.CopyOptions(position, source, konfig_, true);
  EXPECT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(registry_.ChangesToText(position, {}, false), "fwbs:0;");
  registry_.EndChange(position);
}

}  // namespace
}  // namespace kx::profiles
