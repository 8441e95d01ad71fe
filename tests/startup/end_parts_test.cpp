// The start page opener and the plain end sequence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "startup/browser_shell_opener.h"
#include "startup/logging_exit_sequence.h"

namespace kx::startup {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingLauncher final : public sysutil::ProcessLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> started;
};

// Only http and https addresses, with the scheme matched regardless of case, reach the launcher;
// mail and file schemes, plain paths, script schemes and a scheme with nothing after it are
// refused, and nothing is launched for them.
TEST(BrowserShellOpenerTest, OpensOnlyWebAddresses) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://example.org/start", true},
      {"HTTPS://example.org/", true},
      {"mailto:info@example.org", false},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"https://example.org/\nrm", false},  // control characters are refused below us
      {"http://", false},
  };
  for (const auto& [address, opens] : cases) {
    SCOPED_TRACE(address);
    // A fresh launcher per case keeps launches from earlier cases out of each check.
    RecordingLauncher launcher;
    BrowserShellOpener opener(launcher);
    EXPECT_EQ(opener.OpenWebPage(address), opens);
    if (opens) {
      // The address must go to xdg-open unchanged, as its only argument.
      EXPECT_THAT(launcher.started, ElementsAre(ElementsAre("xdg-open", address)));
    } else {
      EXPECT_THAT(launcher.started, IsEmpty());
    }
  }
}

// The display text passed at the end wins over the stored text when it is non-empty, and the
// chosen text is trimmed of surrounding blanks and line breaks; a blank result or a lone "*" shows
// nothing, and the message callback is then never called.
TEST(LoggingExitSequenceTest, ChoosesExitMessage) {
  struct Case {
    std::string stored;
    std::string display;
    std::string shown;  // empty: nothing shown
  };
  const std::vector<Case> cases = {
      {"", "  Verbindung wurde unterbrochen \r\n", "Verbindung wurde unterbrochen"},
      {"Anmeldung abgelehnt", "", "Anmeldung abgelehnt"},
      {"Anmeldung abgelehnt", "Fehlercode: 5", "Fehlercode: 5"},
      {"  ", "", ""},  // an aborted sign-in leaves two blanks: nothing to show
      {"", "*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + "|" + c.display);
    std::vector<std::string> shown;
    // The callback collects every message the sequence shows; the empty first argument leaves the
    // log sink unset.
    LoggingExitSequence sequence({}, [&](const std::string& m) { shown.push_back(m); });
    sequence.SetExitText(c.stored, "");
    // Setting the text alone does not finish anything; only RunExitSequence marks the exit as
    // done.
    EXPECT_FALSE(sequence.ExitDone());
    sequence.RunExitSequence(true, "reason", c.display);
    EXPECT_TRUE(sequence.ExitDone());
    EXPECT_EQ(sequence.ExitMessage(), c.shown);
    if (c.shown.empty()) {
      EXPECT_THAT(shown, IsEmpty());
    } else {
      EXPECT_THAT(shown, ElementsAre(c.shown));
    }
  }
}

// A self-removal callback that reports an error is called exactly once, and the error produces one
// log line rather than an exception or a shown message.
TEST(LoggingExitSequenceTest, SelfRemovalFailureIsLoggedOnly) {
  std::vector<std::string> lines;
  int removals = 0;
  LoggingExitSequence sequence([&](std::string_view line) { lines.emplace_back(line); }, {},
                               [&] {
                                 ++removals;
                                 return std::make_error_code(std::errc::permission_denied);
                               });
  sequence.StartSelfRemoval();
  EXPECT_EQ(removals, 1);
  ASSERT_EQ(lines.size(), 1u);
  // The line starts with a fixed text and a literal "<tab>" marker, followed by the error
  // description.
  EXPECT_THAT(lines[0], ::testing::StartsWith("Removing the program file failed:<tab>"));
}

}  // namespace
}  // namespace kx::startup
