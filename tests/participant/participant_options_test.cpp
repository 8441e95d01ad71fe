/*
 * Tests the participant program's command-line parsing, the reading of a password file, and the
 * choice of mediation URL from a deployment. Parse forwards to ParseParticipantOptions, which
 * returns either the filled options or a refusal text. Tests build argument lists from kRequired
 * and check the read values, the defaults, and that each refusal starts with the expected text and
 * never contains the password. Password files are written into a private temporary folder, and
 * ReadPasswordFile must return the first line or throw a runtime_error that names the path but not
 * the content.
 */
#include "participant/participant_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "config/deployment_file.h"
#include "participant/mediation_url.h"
#include "platform/private_temp_dir.h"

namespace kx::participant {
namespace {

// Takes the arguments by value, so both brace lists and copies of kRequired can be passed; the
// variant comes back unchanged.
std::variant<ParticipantOptions, std::string> Parse(std::vector<std::string> args) {
  return ParseParticipantOptions(args);
}

// The three options every valid line needs. The refusal test searches each message for "pw", so
// this password must be a text that no expected reason contains.
const std::vector<std::string> kRequired = {"--deployment", "d.dep",      "--session",
                                            "4711",         "--password", "pw"};

TEST(ParticipantOptions, ReadsEveryOption) {
  std::vector<std::string> args = kRequired;
  // Every optional option is given once, so a single parse must set all fields; value-less flags
  // sit between options that take values, so a flag that consumed a value would shift the rest.
  args.insert(args.end(),
              {"--direct", "10.0.0.5:2000", "--peks", "2", "--ask-code", "--grant-control",
               "--synthetic", "--name", "Frau Meier", "--send-config", "hosi:1;fcsb:0",
               "--whiteboard-allow", "--whiteboard-still", "--whiteboard-draw", "pen1 1,1 5,5",
               "--audio-in", "speech.wav", "--audio-out", "heard.wav", "--files", "/srv/share",
               "--chat-reply", "Danke", "--chat-say", "Hallo"});
  const auto parsed = Parse(args);
  // The refusal text is streamed only when the assertion fails, which is the only case where
  // std::get<std::string> is valid.
  ASSERT_TRUE(std::holds_alternative<ParticipantOptions>(parsed)) << std::get<std::string>(parsed);
  const auto& options = std::get<ParticipantOptions>(parsed);
  EXPECT_EQ(options.deployment, "d.dep");
  EXPECT_EQ(options.session, 4711);
  EXPECT_EQ(options.password, "pw");
  // direct is tested for presence before host and port are dereferenced.
  ASSERT_TRUE(options.direct);
  EXPECT_EQ(options.direct->host, "10.0.0.5");
  EXPECT_EQ(options.direct->port, 2000);
  EXPECT_EQ(options.peks, 2);
  EXPECT_TRUE(options.ask_code && options.grant_control && options.synthetic);
  EXPECT_EQ(options.name, "Frau Meier");
  EXPECT_EQ(options.send_config, "hosi:1;fcsb:0");
  EXPECT_TRUE(options.whiteboard_allow && options.whiteboard_still);
  EXPECT_EQ(options.whiteboard_draw, "pen1 1,1 5,5");
  EXPECT_EQ(options.audio_in, "speech.wav");
  EXPECT_EQ(options.audio_out, "heard.wav");
  EXPECT_EQ(options.files, "/srv/share");
  EXPECT_EQ(options.chat_reply, "Danke");
  EXPECT_EQ(options.chat_say, "Hallo");
}

TEST(ParticipantOptions, DefaultsLeaveEverythingOff) {
  // std::get throws if the required line alone were refused, and that fails the test.
  const auto options = std::get<ParticipantOptions>(Parse(kRequired));
  EXPECT_FALSE(options.direct);
  EXPECT_EQ(options.peks, 0);
  EXPECT_FALSE(options.ask_code || options.grant_control || options.synthetic);
  EXPECT_TRUE(options.files.empty());
  // chat_reply and chat_say are compared with texts above and tested as booleans here, so "not
  // given" means empty.
  EXPECT_FALSE(options.chat_reply || options.chat_say);
}

TEST(ParticipantOptions, RefusesBadCommandLinesWithoutEchoingThePassword) {
  // A case uses whole as the entire line when it is non-empty and otherwise appends extra to
  // kRequired; reason only has to be a prefix of the message. For example, "--session 1" appended
  // to kRequired gives a session given twice, and "h:65536" is one past the largest port.
  const struct {
    std::vector<std::string> extra;  // appended to the required options
    std::vector<std::string> whole;  // or the whole line
    const char* reason;
  } cases[] = {
      {{"--direct", "10.0.0.5"}, {}, "--direct needs HOST:PORT"},
      {{"--direct", ":2000"}, {}, "--direct needs HOST:PORT"},
      {{"--direct", "h:0"}, {}, "--direct needs HOST:PORT"},
      {{"--direct", "h:65536"}, {}, "--direct needs HOST:PORT"},
      {{"--direct", "h:+80"}, {}, "--direct needs HOST:PORT"},
      {{"--peks", "4"}, {}, "--peks needs"},
      {{"--peks"}, {}, "option --peks needs a value"},
      {{"--verbose"}, {}, "unknown option --verbose"},
      {{"--send-config", ""}, {}, "--send-config needs"},
      {{"--send-config", std::string(4097, 'x')}, {}, "--send-config needs"},
      {{"--files", ""}, {}, "--files needs a folder"},
      {{"--chat-say", ""}, {}, "--chat-say needs a text"},
      {{"--chat-reply", ""}, {}, "--chat-reply needs a text"},
      {{"--session", "1"}, {}, "option --session given twice"},
      {{}, {"--deployment", "d", "--session", "0", "--password", "pw"}, "--session needs"},
      {{}, {"--deployment", "d", "--session", "-5", "--password", "pw"}, "--session needs"},
      {{}, {"--deployment", "d", "--session", "$10", "--password", "pw"}, "--session needs"},
      {{},
       {"--deployment", "d", "--session", "99999999999", "--password", "pw"},
       "--session needs"},
      {{}, {"--session", "1", "--password", "pw"}, "--deployment is missing"},
      {{}, {"--deployment", "d", "--password", "pw"}, "--session is missing"},
      {{}, {"--deployment", "d", "--session", "1", "--password", ""}, "--password or"},
      {{"--password-file", "f"}, {}, "give either --password or --password-file"},
      {{"--whiteboard-draw", "brush 1,1 2,2"}, {}, "--whiteboard-draw: unknown whiteboard tool"},
  };
  for (const auto& c : cases) {
    // whole takes precedence, and extra is then ignored.
    std::vector<std::string> args = c.whole.empty() ? kRequired : c.whole;
    if (c.whole.empty()) args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto parsed = Parse(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.reason;
    const std::string& reason = std::get<std::string>(parsed);
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    // The password must be missing from every refusal, including those about unrelated options.
    EXPECT_EQ(reason.find("pw"), std::string::npos) << reason;
  }
}

TEST(ParticipantOptions, PasswordFileGivesItsFirstLineAndRefusesWithoutShowingIt) {
  const platform::PrivateTempDir dir;
  const auto write = [&](const std::string& name, const std::string& content) {
    // The temporary ofstream is closed at the end of the full expression, so the content is on
    // disk before the path is returned.
    std::ofstream(dir.Path() / name, std::ios::binary) << content;
    return (dir.Path() / name).string();
  };
  // Both the \r and the \n of a CRLF ending are dropped, and only the first line counts.
  EXPECT_EQ(ReadPasswordFile(write("crlf", "geheim\r\nsecond line\n")), "geheim");
  EXPECT_EQ(ReadPasswordFile(write("bare", "geheim")), "geheim");
  // Three refusals: a file holding only an empty line, a single line of 1025 characters, and a
  // path that does not exist.
  for (const std::string& path : {write("empty", "\n"), write("long", std::string(1025, 'g')),
                                  (dir.Path() / "missing").string()}) {
    try {
      ReadPasswordFile(path);
      // This is reached only when ReadPasswordFile did not throw.
      ADD_FAILURE() << path;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      // The long file consists only of 'g', so "ggg" would show up if any of its content were
      // echoed.
      EXPECT_EQ(std::string(e.what()).find("ggg"), std::string::npos);
    }
  }
}

TEST(MediationUrl, TakesTheFirstUrlOfVmsu) {
  config::Deployment deployment;
  deployment.entries = {{"pgnr", "1"}, {"vmsu", "||http://a/kxserver|http://b/kxserver"}};
  EXPECT_EQ(MediationUrl(deployment), "http://a/kxserver");
}

// Both a missing vmsu entry and one with only empty fields ("|") must throw.
TEST(MediationUrl, RefusesADeploymentWithoutOne) {
  config::Deployment deployment;
  deployment.entries = {{"pgnr", "1"}};
  EXPECT_THROW(MediationUrl(deployment), std::runtime_error);
  deployment.entries.emplace_back("vmsu", "|");
  EXPECT_THROW(MediationUrl(deployment), std::runtime_error);
}

}  // namespace
}  // namespace kx::participant
