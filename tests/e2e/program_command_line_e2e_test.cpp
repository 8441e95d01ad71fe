// Every program as built, run without a display: --help, --version and a wrong option end at
// once with their documented status and first line; a missing file, a wrong configuration file
// and an address in use give one clear line and status 1 or 2.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/private_temp_dir.h"
#include "platform/unique_fd.h"
#include "testing/child_process.h"

namespace kx::e2e {
namespace {

// The outcome of one run: the exit status and every output line, standard error folded into the
// same stream by the shell.
struct ProgramRun {
  int status = -1;
  std::vector<std::string> lines;  // standard output and standard error together
};

// Runs the program with DISPLAY and WAYLAND_DISPLAY unset, to its end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  // The program path becomes the script's $0 and the arguments its "$@", so the shell never splits
  // or reinterprets them; env -u drops both display variables, exec replaces the shell so the
  // status is the program's own, and 2>&1 sends standard error into the one stream ReadLine reads.
  std::vector<std::string> argv = {
      "/bin/sh", "-c", "exec env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" \"$@\" 2>&1", program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing::ChildProcess child(argv);
  ProgramRun run;
  while (const auto line = child.ReadLine(std::chrono::seconds(30))) run.lines.push_back(*line);
  // Stop is called only after the output has ended, and its return is taken as the exit status.
  run.status = child.Stop();
  return run;
}

// Gives "" for a run with no output, so the checks compare a string instead of indexing an empty
// vector.
std::string FirstLine(const ProgramRun& run) { return run.lines.empty() ? "" : run.lines.front(); }

// name is what the program must call itself in its messages; path is the built binary to run.
struct Program {
  const char* name;
  const char* path;
};

// Built once, on the first call; the paths come from macros the build defines, and kavalonix joins
// the list only where its macro is defined.
const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"kx-keygen", KX_KEYGEN_PROGRAM},    {"kx-mediation", KX_MEDIATION_PROGRAM},
      {"kx-relay", KX_RELAY_PROGRAM},      {"kx-participant", KX_PARTICIPANT_PROGRAM},
      {"kx-kxl", KX_KXL_PROGRAM},
#ifdef KX_KAVALONIX_PROGRAM
      {"kavalonix", KX_KAVALONIX_PROGRAM},
#endif
  };
  return programs;
}

TEST(ProgramCommandLine, HelpVersionAndAWrongOptionWithoutADisplay) {
  for (const Program& program : Programs()) {
    const std::string name = program.name;
    const ProgramRun help = RunProgram(program.path, {"--help"});
    EXPECT_EQ(help.status, 0) << name;
    // For kx-relay, for example, the first line must begin with "usage: kx-relay ".
    EXPECT_TRUE(FirstLine(help).starts_with("usage: " + name + " ")) << FirstLine(help);
    bool exit_codes = false;
    // The flag is set only by a line that is exactly "exit status:"; a line with anything more
    // does not count.
    for (const std::string& line : help.lines) exit_codes |= line == "exit status:";
    EXPECT_TRUE(exit_codes) << name;

    const ProgramRun version = RunProgram(program.path, {"--version"});
    EXPECT_EQ(version.status, 0) << name;
    // rfind at position 0 tests for a prefix: "kx-relay (Kavalonix) " followed by anything passes.
    EXPECT_EQ(FirstLine(version).rfind(name + " (Kavalonix) ", 0), 0u) << FirstLine(version);
    EXPECT_EQ(version.lines.size(), 1u) << name;

    const ProgramRun wrong = RunProgram(program.path, {"--no-such-option"});
    // A usage error must end with status 2 and exactly one line that names the option and points
    // to --help.
    EXPECT_EQ(wrong.status, 2) << name;
    EXPECT_EQ(FirstLine(wrong),
              name + ": unknown option --no-such-option (see " + name + " --help)");
    EXPECT_EQ(wrong.lines.size(), 1u) << name;
  }
}

// A port on 127.0.0.1 held by the test for as long as the object lives.
class HeldPort {
 public:
  // No port is set, so bind takes a free port chosen by the kernel; listen then keeps it busy, and
  // a program told to listen on the same endpoint fails to bind.
  HeldPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname both reads and writes length, so it must start at the size of the buffer.
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_.Get(), 1), 0);
    ::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    endpoint_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  const std::string& Endpoint() const { return endpoint_; }

 private:
  // Closing this socket when the object is destroyed releases the port.
  platform::UniqueFd fd_;
  std::string endpoint_;
};

// kx-keygen runs first into a private folder; the later cases rely on the server.keys and
// kavalonix.deployment paths inside it.
TEST(ProgramCommandLine, FilesAndAddressesGiveOneClearLine) {
  const platform::PrivateTempDir dir;
  const std::string folder = dir.Path().string();
  const ProgramRun keygen = RunProgram(KX_KEYGEN_PROGRAM, {"--out", folder});
  ASSERT_EQ(keygen.status, 0) << FirstLine(keygen);
  const std::string keys = folder + "/server.keys";
  const std::string deployment = folder + "/kavalonix.deployment";
  const std::string bad_config = folder + "/bad.conf";
  std::ofstream(bad_config) << "# ok\nlisten-tcp 127.0.0.1:1\n";
  // Must outlive every case, so both listen attempts on its endpoint find the port taken.
  const HeldPort held;

  // Each case gives a program, its arguments, the expected status and the exact first line; the
  // second keygen run targets the same folder and must refuse to overwrite.
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string first_line;
  } cases[] = {
      {KX_KXL_PROGRAM,
       {folder + "/none.kxl"},
       1,
       "kx-kxl: " + folder + "/none.kxl: cannot open the file: No such file or directory"},
      {KX_KEYGEN_PROGRAM,
       {"--out", folder},
       1,
       "kx-keygen: " + deployment + " exists; not overwritten"},
      {KX_MEDIATION_PROGRAM,
       {"--keys", folder + "/none.keys", "--db", folder + "/m.db"},
       1,
       "kx-mediation: server keys " + folder + "/none.keys: cannot be opened"},
      {KX_MEDIATION_PROGRAM,
       {"--keys", keys, "--db", folder + "/m.db", "--listen", held.Endpoint()},
       1,
       "kx-mediation: cannot listen on " + held.Endpoint() + ": Address already in use"},
      {KX_RELAY_PROGRAM,
       {"--keys", keys, "--deployment", deployment, "--mediation", "http://127.0.0.1:1/kxserver",
        "--listen-tcp", held.Endpoint(), "--listen-http", "127.0.0.1:0"},
       1,
       "kx-relay: cannot listen on " + held.Endpoint() + ": address in use (error 10048)"},
      {KX_RELAY_PROGRAM,
       {"--config", folder + "/none.conf"},
       1,
       "kx-relay: cannot read the configuration file " + folder +
           "/none.conf: No such file or directory"},
      {KX_RELAY_PROGRAM,
       {"--config", bad_config},
       2,
       "kx-relay: " + bad_config + ":2: expected name = value (see kx-relay --help)"},
      {KX_MEDIATION_PROGRAM,
       {"--db", folder + "/m.db"},
       2,
       "kx-mediation: --keys is missing (see kx-mediation --help)"},
      {KX_PARTICIPANT_PROGRAM,
       {"--deployment", deployment, "--session", "5", "--password-file", folder + "/none"},
       1,
       "kx-participant: cannot read the password file " + folder + "/none"},
  };
  // Only the first line is compared, so extra lines after it do not fail a case.
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(c.program, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.first_line;
    EXPECT_EQ(FirstLine(run), c.first_line);
  }
}

// A datagram socket standing in for the service manager's.
class NotifySocket {
 public:
  explicit NotifySocket(std::string path)
      : path_(std::move(path)), fd_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes no terminator; the zero-initialised address supplies it, and any path longer
    // than sun_path minus one is cut short.
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  const std::string& Path() const { return path_; }
  // The next message, or "" when none came within 20 s.
  std::string Next() {
    pollfd p{fd_.Get(), POLLIN, 0};
    // A timeout or a poll error both yield "", so a missing notification fails the comparison
    // instead of blocking.
    if (::poll(&p, 1, 20000) != 1) return "";
    char buffer[256];
    // Each recv takes one datagram, and a message over 256 bytes is cut to 256.
    const ssize_t n = ::recv(fd_.Get(), buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  }

 private:
  std::string path_;
  platform::UniqueFd fd_;
};

TEST(ProgramCommandLine, ServersTellTheServiceManagerWhenReadyAndWhenStopping) {
  const platform::PrivateTempDir dir;
  const std::string folder = dir.Path().string();
  ASSERT_EQ(RunProgram(KX_KEYGEN_PROGRAM, {"--out", folder}).status, 0);
  const std::vector<std::vector<std::string>> servers = {
      {KX_MEDIATION_PROGRAM, "--keys", folder + "/server.keys", "--db", folder + "/m.db",
       "--listen", "127.0.0.1:0"},
      {KX_RELAY_PROGRAM, "--keys", folder + "/server.keys", "--deployment",
       folder + "/kavalonix.deployment", "--mediation", "http://127.0.0.1:1/kxserver",
       "--listen-tcp", "127.0.0.1:0", "--listen-http", "127.0.0.1:0"},
  };
  for (const auto& server : servers) {
    NotifySocket notify(folder + "/notify");
    // The socket path is passed as $0 so that it lands in NOTIFY_SOCKET unchanged.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec env NOTIFY_SOCKET=\"$0\" \"$@\"",
                                     notify.Path()};
    argv.insert(argv.end(), server.begin(), server.end());
    testing::ChildProcess child(argv);
    // The server's first output line must announce listening before any notification is read.
    const auto ready = child.ReadLine(std::chrono::seconds(20));
    ASSERT_TRUE(ready && ready->starts_with("listening on ")) << server[0];
    std::string message = notify.Next();
    // The relay reports its load as well; only the order of ready and stopping matters here.
    while (message.starts_with("STATUS=")) message = notify.Next();
    EXPECT_EQ(message, "READY=1") << server[0];
    // After a clean exit with status 0, the STOPPING=1 datagram is still waiting in the socket's
    // buffer.
    EXPECT_EQ(child.Stop(), 0) << server[0];
    message = notify.Next();
    while (message.starts_with("STATUS=")) message = notify.Next();
    EXPECT_EQ(message, "STOPPING=1") << server[0];
    // Binding fails on a path that already exists, so the file is removed before the next server's
    // socket binds the same path.
    std::filesystem::remove(notify.Path());
  }
}

}  // namespace
}  // namespace kx::e2e
