/*
 * Table tests for LiveOptions::Apply, which reads a text of key:value entries separated by ';'.
 * Its Outcome lists, in order, each value it changed and each key it refused. Numeric values are
 * held to a range, some values may be given by name, and keys the consultant may not change are
 * refused one at a time. A text that cannot be read is refused whole and changes nothing. Value
 * reads the current setting.
 */
#include "participant/live/live_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::participant {
namespace {

// One table row. The name labels the generated test, and changes and refusals are the exact
// expected lists, in order.
struct ApplyCase {
  const char* name;
  const char* text;
  std::vector<std::string> changes;
  std::vector<std::string> refusals;
};

class LiveOptionsTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(LiveOptionsTest, TakesOnlyWhatTheConsultantMayChange) {
  LiveOptions options;
  // Every row starts from a fresh LiveOptions, so the defaults decide what counts as a change.
  const LiveOptions::Outcome outcome = options.Apply(GetParam().text);
  EXPECT_EQ(outcome.changes, GetParam().changes);
  EXPECT_EQ(outcome.refusals, GetParam().refusals);
}

// "fcsb:2;azim:0;tmsf:0" changes nothing because those values are already held. "FCSB:-4" is read
// in spite of its case and held to 0, and "ikvf:7" is held to 3. "kf_KN1" names ikvf value 2,
// while an unknown name refuses only that entry. In the quoted entry the doubled quotes keep ';'
// inside the value "<a/>;". A bad number, an open quote or an entry without a colon refuses the
// whole text.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveOptionsTest,
    ::testing::Values(
        ApplyCase{"CompartmentsAndRecording",
                  "fcsb:0;ffts:1;azim:1;fcst:0",
                  {"option: fcsb=0", "option: ffts=1", "option: azim=1", "option: fcst=0"},
                  {}},
        ApplyCase{"UnchangedValuesAreNoChange", "fcsb:2;azim:0;tmsf:0", {}, {}},
        ApplyCase{"NumbersHeldToTheirRange",
                  "FCSB:-4;fwbs:9;ikvf:7",
                  {"option: fcsb=0", "option: ikvf=3"},
                  {}},
        ApplyCase{
            "MethodByName", "ikvf:kf_KN1;tmwf:15060", {"option: ikvf=2", "option: tmwf=15060"}, {}},
        ApplyCase{"UnknownMethodName",
                  "ikvf:kf_fast;fcsb:1",
                  {"option: fcsb=1"},
                  {"configuration: option 'ikvf' refused (unknown name)"}},
        ApplyCase{"ConsultantSideAndUnknownKeysRefused",
                  "infs:1;inbs:0;hosi:1;fcsb:1",
                  {"option: fcsb=1"},
                  {"configuration: option 'infs' refused (not changeable by the consultant)",
                   "configuration: option 'inbs' refused (not changeable by the consultant)",
                   "configuration: option 'hosi' refused (not changeable by the consultant)"}},
        ApplyCase{"TemplateText", "\"sixl:\"\"<a/>;\"\"\"", {"option: sixl=<a/>;"}, {}},
        ApplyCase{
            "MalformedRefusedWhole", "fcsb:0;fcst:x", {}, {"configuration: refused (unreadable)"}},
        ApplyCase{"OpenQuoteRefusedWhole",
                  "fcsb:0;\"fcst:1",
                  {},
                  {"configuration: refused (unreadable)"}},
        ApplyCase{"EntryWithoutColonRefusedWhole",
                  "fcsb:0;fcst",
                  {},
                  {"configuration: refused (unreadable)"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LiveOptions, AMalformedTextChangesNothingAndALaterOneApplies) {
  LiveOptions options;
  options.Apply("fcsb:0;tmsf:abc");
  // "tmsf:abc" makes the whole text unreadable, so fcsb keeps its default "2".
  EXPECT_EQ(options.Value("fcsb"), "2");
  options.Apply("fcsb:0");
  EXPECT_EQ(options.Value("fcsb"), "0");
  // infs, which the consultant may not change, reads as an empty string.
  EXPECT_EQ(options.Value("infs"), "");
  const std::string huge = "sixl:" + std::string(LiveOptions::kMaxTemplateBytes + 1, 'x');
  // A template value one byte over kMaxTemplateBytes marks the text malformed.
  EXPECT_TRUE(options.Apply(huge).malformed);
}

}  // namespace
}  // namespace kx::participant
