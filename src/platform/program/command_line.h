#pragma once
// The command line every Kavalonix program shares: --help (-h) and --version answered before
// anything else is touched, options as "--name VALUE" or "--name=VALUE" checked against the
// program's table, settings from a configuration file under the command line's, and one-line
// errors with the exit status kUsage.
//
//   constexpr OptionInfo kOptions[] = {{"--keys", "FILE", "the service key file"}, ...};
//   const ProgramInfo program{"kx-relay", "--keys FILE ...", "The communication server.",
//   kOptions}; auto read = ReadCommandLine(program, {argv + 1, argv + argc}, std::cout, std::cerr);
//   if (const int* status = std::get_if<int>(&read)) return *status;  // help, version, error
//   const CommandLine& line = std::get<CommandLine>(read);
//
// Arguments that do not start with "--" are operands; a program takes at most max_operands.

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kx::platform::program {

// The exit statuses of every program; each program's help and man page list them.
enum class ExitCode : int {
  kOk = 0,       // done, or ended by SIGTERM/SIGINT
  kFailure = 1,  // a file missing or unreadable, an address in use, a failure while running
  kUsage = 2,    // a wrong command line or configuration file
};
std::string_view ToString(ExitCode code);
inline int Status(ExitCode code) { return static_cast<int>(code); }

struct OptionInfo {
  std::string_view name;   // "--keys"
  std::string_view value;  // "FILE"; empty for a switch
  std::string_view help;   // one line
};

struct ProgramInfo {
  std::string_view name;      // "kx-relay"
  std::string_view synopsis;  // what follows the program's name in the usage line(s), '\n' between
  std::string_view summary;   // a paragraph for --help
  std::span<const OptionInfo> options;
  std::size_t max_operands = 0;
  std::string_view operands_help = {};  // a paragraph on the operands, when there are any
};

// What the command line (and a configuration file) gave, in order; the last value of an option
// counts, so a configuration file read first is overridden by the command line.
class CommandLine {
 public:
  std::optional<std::string> Value(std::string_view name) const;
  bool Has(std::string_view name) const { return Value(name).has_value(); }
  const std::vector<std::string>& Operands() const { return operands_; }
  // The settings, each as its option name and value, in the order given.
  const std::vector<std::pair<std::string, std::string>>& Values() const { return values_; }

  void Add(std::string name, std::string value) {
    values_.emplace_back(std::move(name), std::move(value));
  }
  // Puts `settings` in front of what was given, so that what was given wins.
  void Prepend(std::vector<std::pair<std::string, std::string>> settings) {
    settings.insert(settings.end(), std::make_move_iterator(values_.begin()),
                    std::make_move_iterator(values_.end()));
    values_ = std::move(settings);
  }
  void AddOperand(std::string operand) { operands_.push_back(std::move(operand)); }

 private:
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> operands_;
};

// The parsed command line, or the exit status to end with at once: kOk after --help or
// --version (written to `out`), kUsage after a one-line error (written to `err`).
std::variant<CommandLine, int> ReadCommandLine(const ProgramInfo& program,
                                               std::span<const std::string> arguments,
                                               std::ostream& out, std::ostream& err);

// Only the first step of ReadCommandLine, for programs that read the rest themselves: after
// --help (-h) or --version anywhere, writes the answer to `out` and returns kOk's status.
std::optional<int> AnswerHelpOrVersion(const ProgramInfo& program,
                                       std::span<const std::string> arguments, std::ostream& out);

std::string HelpText(const ProgramInfo& program);
std::string VersionText(std::string_view program);  // "kx-relay (Kavalonix) 0.1.0"

// Reads a configuration file of "name = value" lines (blank lines and lines starting with '#'
// are skipped; names are the options without their "--") into `line`, in front of what the
// command line gave. Only options of the table taking a value may appear. The file may hold
// at most kMaxConfigFileBytes. Returns nothing when all was read, else a one-line error naming
// the file (and the line): kFailure for a missing or unreadable file, kUsage for its content.
inline constexpr std::size_t kMaxConfigFileBytes = 64 * 1024;
struct ProgramError {
  ExitCode code;
  std::string message;
};
std::optional<ProgramError> ReadConfigFile(const ProgramInfo& program, const std::string& path,
                                           CommandLine& line);
// The content of a configuration file read as above; `path` names it in the error.
std::optional<ProgramError> ParseConfigText(const ProgramInfo& program, const std::string& path,
                                            std::string_view text, CommandLine& line);
// The content of a configuration file read as above; `path` names it in the errors.
std::optional<ProgramError> ParseConfigText(const ProgramInfo& program, const std::string& path,
                                            std::string_view content, CommandLine& line);
// The file named by --config, else `default_path` when that file exists, read as above.
std::optional<ProgramError> ReadConfiguration(const ProgramInfo& program,
                                              const std::string& default_path, CommandLine& line);

// Writes "<program>: <message>" (for kUsage with a pointer to --help) to `err` and returns the
// error's exit status.
int Report(const ProgramInfo& program, const ProgramError& error, std::ostream& err);

}  // namespace kx::platform::program
