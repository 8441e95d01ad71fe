// The built program as a whole: started without a screen (QT_QPA_PLATFORM=offscreen), in a
// private home, with standard error joined to standard output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/private_temp_dir.h"
#include "testing/child_process.h"

namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Builds the command for the program under test. env -i drops the inherited environment and sets
// only the variables listed, with every XDG folder pointing into the private home. sh then execs
// the program with stderr joined to stdout, so both streams arrive on one pipe.
std::vector<std::string> ProgramCommand(const std::filesystem::path& home,
                                        const std::string& deployment,
                                        std::vector<std::string> arguments = {}) {
  const std::string h = home.string();
  // In the sh -c script, "$0" is the program path that follows it and "$@" is everything after
  // that, so the extra arguments reach the program unchanged.
  std::vector<std::string> argv = {"/usr/bin/env",
                                   "-i",
                                   "QT_QPA_PLATFORM=offscreen",
                                   "HOME=" + h,
                                   "XDG_CONFIG_HOME=" + h + "/config",
                                   "XDG_STATE_HOME=" + h + "/state",
                                   "XDG_RUNTIME_DIR=" + h,
                                   "KAVALONIX_DEPLOYMENT=" + deployment,
                                   "/bin/sh",
                                   "-c",
                                   "exec \"$0\" \"$@\" 2>&1",
                                   KX_KAVALONIX_PROGRAM};
  // Extra arguments go after the program path, which makes them the script's "$@".
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

// Everything the program's log files hold so far.
std::string LogText(const std::filesystem::path& home) {
  std::string text;
  // The program's log folder, under the XDG_STATE_HOME that ProgramCommand sets to home/state.
  const auto folder = home / "state" / "kavalonix";
  // The error_code overload turns a folder that does not exist yet into an empty result instead of
  // an exception, so polling may start before the program has written anything.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Only .txt files count; their contents are joined in directory order, which is unspecified.
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    text += std::string(std::istreambuf_iterator<char>(in), {});
  }
  return text;
}

// Runs a program that ends by itself; its exit status.
int RunToEnd(const std::vector<std::string>& argv) {
  kx::testing::ChildProcess program(argv);
  // Reads and discards output lines, allowing up to 30 seconds for each, until ReadLine yields
  // none.
  while (program.ReadLine(30s)) {
  }
  return program.Stop(5s);
}

// A deployment path that does not exist must end the program with status 1 and with a message that
// carries the program prefix and the missing path.
TEST(KavalonixProgramTest, MissingDeploymentEndsWithMessageAndFailureStatus) {
  kx::platform::PrivateTempDir home;
  const std::string missing = (home.Path() / "fehlt.deployment").string();
  kx::testing::ChildProcess program(ProgramCommand(home.Path(), missing));
  std::string output;
  while (auto line = program.ReadLine(30s)) output += *line + "\n";
  EXPECT_EQ(program.Stop(5s), 1);
  EXPECT_THAT(output, HasSubstr("kavalonix: "));
  EXPECT_THAT(output, HasSubstr(missing));
}

// Signs in at a real mediation service on loopback, creates the session and, on SIGTERM, ends
// cleanly and signs out.
TEST(KavalonixLoopbackTest, SignsInCreatesSessionAndSignsOutOnStop) {
  kx::platform::PrivateTempDir home;
  const auto dir = home.Path();
  // Writes the keys for contract 77, key number 1, into the private folder; later steps read
  // server.keys and kavalonix.deployment from there.
  ASSERT_EQ(
      RunToEnd({KX_KEYGEN_PROGRAM, "--out", dir.string(), "--contract", "77", "--key-number", "1"}),
      0);
  const std::string db = (dir / "m.db").string();
  // Registers contract 77 in a fresh database, with auth type 0 and roles 0 to 3 open, so the
  // program's sign-in can be accepted.
  ASSERT_EQ(RunToEnd({KX_MEDIATION_PROGRAM, "add-contract", "--db", db, "--number", "77",
                      "--auth-type", "0", "--open-roles", "0,1,2,3"}),
            0);
  // Port 0 lets the system choose a free port; the service reports the address it actually uses as
  // its first output line.
  kx::testing::ChildProcess mediation({KX_MEDIATION_PROGRAM, "--keys",
                                       (dir / "server.keys").string(), "--db", db, "--listen",
                                       "127.0.0.1:0"});
  const auto ready = mediation.ReadLine(30s);
  ASSERT_TRUE(ready && ready->starts_with("listening on ")) << ready.value_or("(nothing)");
  const std::string url = "http://" + ready->substr(13) + "/kxserver";

  kx::testing::ChildProcess program(
      ProgramCommand(dir, (dir / "kavalonix.deployment").string(), {"/vmsu:" + url, "/flog:1"}));
  // The start waits four seconds after the first show; the sign-in follows.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Polls the logs every 100 ms, for at most 60 seconds, until the session preparation line
  // appears.
  while (LogText(dir).find("Prepare Session:") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_THAT(LogText(dir), HasSubstr("Prepare Session:")) << LogText(dir);
  // Once the session exists, stopping must end the program with status 0 within 30 seconds, and
  // the log must show both the stop and the sign-out.
  EXPECT_EQ(program.Stop(30s), 0);
  const std::string log = LogText(dir);
  EXPECT_THAT(log, HasSubstr("Stop signal received"));
  EXPECT_THAT(log, HasSubstr("End Session:"));
  // The service is stopped last, so it can still take the program's sign-out.
  EXPECT_EQ(mediation.Stop(), 0);
}

}  // namespace
