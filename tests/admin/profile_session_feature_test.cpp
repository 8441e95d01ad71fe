/*
 * Tests ProfileSessionFeature, which links a ProfileBook to a session. GiveRecordHandlers installs
 * the configuration handler and the configuration source; from then on the book's outgoing texts
 * queue in Pending until AppendChanges hands them to the session's answer. The first queued text
 * is the full set of options the peer takes, and after an end request SendConfiguration refuses.
 */
#include "admin/profiles/session/profile_session_feature.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/registered_options.h"
#include "session/connection/record_values.h"

namespace kx::profiles {
namespace {

using session::connection::MsgKind;

// Keeps only configuration records, as text; other records and the own-text log are ignored.
class CollectedAnswer final : public session::connection::CycleAppender {
 public:
  void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) override {
    if (kind == MsgKind::kConfiguration) texts.push_back(session::connection::BytesText(data));
  }
  void RecordOwnText(MsgKind, std::string_view) override {}
  std::size_t AnswerSize() const override { return 0; }
  std::vector<std::string> texts;
};

class ProfileSessionFeatureTest : public ::testing::Test {
 protected:
  ProfileSessionFeatureTest() {
    RegisterProgramOptions(registry_);
    book_.BuildStandardProfile();
  }

  OptionRegistry registry_;
  config::TClientProgrammKonfig running_{config::ConfigEnvironment{}};
  ProfileBook book_{registry_, running_, {}};
  ProfileSessionFeature feature_{book_, {}};
};

TEST_F(ProfileSessionFeatureTest, ASessionStartsWithEveryOptionThePeerTakesThenTheChanges) {
  // No handlers have been given yet, so this change queues nothing.
  book_.SetOption("fcst", 1);  // before the session: nothing to send to
  EXPECT_TRUE(feature_.Pending().empty());

  session::connection::SessionFunctions functions;
  feature_.GiveRecordHandlers(functions);
  ASSERT_NE(functions.configuration, nullptr);
  ASSERT_NE(functions.configuration_source, nullptr);
  book_.SetOption("fcst", 2);
  CollectedAnswer answer;
  functions.configuration_source->AppendChanges(answer);
  ASSERT_EQ(answer.texts.size(), 2u);
  // The opening set was taken when the handlers were given, while fcst was 1 and so fcsb:0;
  // OptionsForPeer now reads fcsb:1, so the test swaps that back to build the expected text.
  EXPECT_EQ(answer.texts[0],
            book_.OptionsForPeer().replace(book_.OptionsForPeer().find("fcsb:1"), 6, "fcsb:0"));
  EXPECT_EQ(answer.texts[1], "fcsb:1;");
  EXPECT_TRUE(feature_.Pending().empty());

  // A received configuration is checked and applied.
  const std::string text = "fwbs:1;hosi:1";
  EXPECT_TRUE(functions.configuration->ConfigurationReceived(session::connection::TextBytes(text)));
  EXPECT_EQ(running_.Get(config::IntKey::fwbs), 1);

  // After an end request a send is refused and nothing is queued.
  feature_.OnSessionEvent(session::sitzung::SessionEvent::kEndRequested);
  EXPECT_FALSE(feature_.SendConfiguration("fcsb:1;"));
  EXPECT_TRUE(feature_.Pending().empty());
}

TEST_F(ProfileSessionFeatureTest, AConfigurationTooLongForARecordIsNotSent) {
  session::connection::SessionFunctions functions;
  feature_.GiveRecordHandlers(functions);
  // The 70000-character text is refused for its length and not queued.
  EXPECT_FALSE(feature_.SendConfiguration(std::string(70000, 'x')));
  EXPECT_EQ(feature_.Pending().size(), 1u);  // the opening set only
}

}  // namespace
}  // namespace kx::profiles
