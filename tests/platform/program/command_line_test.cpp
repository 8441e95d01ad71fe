// The programs' shared command line and configuration file: what is taken, what is refused
// with which status, and that the command line overrides the file.
#include "platform/program/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/private_temp_dir.h"

namespace kx::platform::program {
namespace {

// Three options take a value named by the second field, as in "--listen HOST:PORT" in the help;
// --verbose, with an empty value name, is a switch that refuses a value.
constexpr OptionInfo kOptions[] = {
    {"--config", "FILE", "settings"},
    {"--keys", "FILE", "keys"},
    {"--listen", "HOST:PORT", "where"},
    {"--verbose", "", "more"},
};
constexpr ProgramInfo kProgram{"kx-test", "--keys FILE", "A test program.", kOptions, 1};

struct Outcome {
  // Holds the parsed line, or the exit status when reading ends early: 0 after help or version, 2
  // for a refused line.
  std::variant<CommandLine, int> read;
  std::string out;
  std::string err;
};

// Captures both streams so each test can check that help goes to out, refusals go to err, and the
// other stream stays empty.
Outcome Read(std::vector<std::string> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  auto read = ReadCommandLine(kProgram, arguments, out, err);
  return {std::move(read), out.str(), err.str()};
}

TEST(CommandLine, HelpAndVersionWinWhereverTheyStandAndEndWithStatusZero) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"--bogus", "-h"}, {"--keys", "--help"}}) {
    const Outcome outcome = Read(arguments);
    ASSERT_EQ(std::get<int>(outcome.read), 0);
    EXPECT_TRUE(outcome.out.starts_with("usage: kx-test --keys FILE\n")) << outcome.out;
    EXPECT_NE(outcome.out.find("  --listen HOST:PORT  where\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("  2  a wrong command line"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
  }
  const Outcome version = Read({"--keys", "k", "--version"});
  EXPECT_EQ(std::get<int>(version.read), 0);
  EXPECT_EQ(version.out, VersionText("kx-test") + "\n");
  EXPECT_TRUE(version.out.starts_with("kx-test (Kavalonix) "));
}

TEST(CommandLine, TakesBothValueFormsSwitchesAndOperandsTheLastValueCounting) {
  // --keys appears twice and the later value b=c counts, split only at the first '='. --listen
  // takes "--x" as its value because a value option consumes the next argument whatever it looks
  // like. The lone "file" is an operand.
  const Outcome outcome =
      Read({"--keys", "a", "file", "--verbose", "--keys=b=c", "--listen", "--x"});
  const auto& line = std::get<CommandLine>(outcome.read);
  EXPECT_EQ(line.Value("--keys"), "b=c");
  EXPECT_EQ(line.Value("--listen"), "--x");
  EXPECT_TRUE(line.Has("--verbose"));
  EXPECT_FALSE(line.Has("--config"));
  EXPECT_EQ(line.Operands(), std::vector<std::string>{"file"});
}

TEST(CommandLine, RefusesWithOneLineAndStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "kx-test: unknown option --bogus (see kx-test --help)\n"},
      {{"--bogus=1"}, "kx-test: unknown option --bogus (see kx-test --help)\n"},
      {{"--keys"}, "kx-test: option --keys needs a value (FILE) (see kx-test --help)\n"},
      {{"--verbose=1"}, "kx-test: option --verbose takes no value (see kx-test --help)\n"},
      {{"a", "b"}, "kx-test: unexpected argument b (see kx-test --help)\n"},
      {{"--\x1b[2J"}, "kx-test: unknown option --?[2J (see kx-test --help)\n"},
  };
  // Each refusal writes exactly one line naming the program and pointing to --help; as the last
  // case shows, a control byte in the argument is printed as '?'.
  for (const auto& c : cases) {
    const Outcome outcome = Read(c.arguments);
    EXPECT_EQ(std::get<int>(outcome.read), 2) << c.error;
    EXPECT_EQ(outcome.err, c.error);
    EXPECT_EQ(outcome.out, "");
  }
}

class ConfigFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& content) {
    const std::string path = (dir_.Path() / "kx-test.conf").string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  PrivateTempDir dir_;
};

TEST_F(ConfigFile, SettingsComeBeforeTheCommandLineWhichOverridesThem) {
  // Blank lines, # comments, spaces around names and values and a trailing \r are ignored; of the
  // two listen lines, the later one counts.
  const std::string path = Write(
      "# the test's settings\n\n  keys = /etc/k.keys \r\nlisten=0.0.0.0:80\nlisten = 1.2.3.4:5\n");
  auto line = std::get<CommandLine>(Read({"--listen", "127.0.0.1:9"}).read);
  ASSERT_EQ(ReadConfigFile(kProgram, path, line), std::nullopt);
  EXPECT_EQ(line.Value("--keys"), "/etc/k.keys");
  EXPECT_EQ(line.Value("--listen"), "127.0.0.1:9");

  auto file_only = std::get<CommandLine>(Read({"--config", path}).read);
  // With --config set, the named file is read instead of the default, which does not exist here.
  ASSERT_EQ(ReadConfiguration(kProgram, "/nonexistent/default.conf", file_only), std::nullopt);
  EXPECT_EQ(file_only.Value("--listen"), "1.2.3.4:5");
}

TEST_F(ConfigFile, AMissingDefaultIsNoErrorButAMissingNamedFileIs) {
  CommandLine line;
  EXPECT_EQ(ReadConfiguration(kProgram, (dir_.Path() / "none.conf").string(), line), std::nullopt);
  line.Add("--config", (dir_.Path() / "none.conf").string());
  const auto error = ReadConfiguration(kProgram, "/nonexistent/default.conf", line);
  ASSERT_TRUE(error.has_value());
  // A missing file that was named explicitly ends with kFailure, not the kUsage status that bad
  // content gets below.
  EXPECT_EQ(error->code, ExitCode::kFailure);
  EXPECT_TRUE(error->message.starts_with("cannot read the configuration file ")) << error->message;
}

TEST_F(ConfigFile, BadContentIsRefusedNamingTheLine) {
  const struct {
    std::string content;
    std::string error;  // after "<path>:"
  } cases[] = {
      {"keys = a\nlisten\n", "2: expected name = value"},
      {"bogus = 1\n", "1: unknown setting bogus"},
      {"verbose = 1\n", "1: unknown setting verbose"},  // a switch is no setting
      {"config = other.conf\n", "1: unknown setting config"},
      {std::string(kMaxConfigFileBytes + 1, '#'), " larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.content);
    CommandLine line;
    const auto error = ReadConfigFile(kProgram, path, line);
    ASSERT_TRUE(error.has_value()) << c.error;
    EXPECT_EQ(error->code, ExitCode::kUsage);
    EXPECT_EQ(error->message, path + ":" + c.error);
    // A refused file adds no values at all, not even the keys line that came before the bad second
    // line.
    EXPECT_TRUE(line.Values().empty());
  }
}

}  // namespace
}  // namespace kx::platform::program
