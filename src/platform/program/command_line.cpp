/*
 * Parses a program's arguments against its option table, reads configuration files into the same
 * CommandLine, and produces the help, version and error texts. ReadCommandLine first lets
 * AnswerHelpOrVersion handle --help, -h and --version, then turns each argument into an operand or
 * an option value. ReadConfiguration and ReadConfigFile put file settings in front through
 * Prepend, and CommandLine::Value searches from the back, so the command line wins. Errors are
 * returned as ProgramError or printed by Report, which writes one line and returns the exit
 * status. Nothing here ends the process.
 */
#include "platform/program/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#ifndef KX_VERSION
#error "KX_VERSION is set by the build"
#endif

namespace kx::platform::program {
namespace {

// These appear only in the help text. ReadCommandLine never looks them up, because
// AnswerHelpOrVersion handles them first.
constexpr OptionInfo kHelp{"--help", "", "show this help and end"};
constexpr OptionInfo kVersion{"--version", "", "show the version and end"};

const OptionInfo* Find(const ProgramInfo& program, std::string_view name) {
  for (const OptionInfo& option : program.options) {
    // Linear search in table order; with duplicate names the first entry wins.
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string_view Trim(std::string_view text) {
  // '\r' is blank so that CRLF files parse; '\n' is absent because lines are already split on it.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Names and values from a file or a terminal are shown without control characters.
std::string Shown(std::string_view text) {
  // The text is cut to 80 characters, and every byte below 0x20 or equal to 0x7F becomes '?', so
  // "a\tb" is shown as "a?b".
  std::string out(text.substr(0, 80));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

std::string_view ToString(ExitCode code) {
  switch (code) {
    case ExitCode::kOk:
      return "done, or ended by SIGTERM or SIGINT";
    case ExitCode::kFailure:
      return "a file missing or unreadable, an address in use, or a failure while running";
    case ExitCode::kUsage:
      return "a wrong command line or configuration file";
  }
  // Reached only for a value outside the enum, such as one made by a cast.
  return "unknown";
}

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  // The search runs from the back, so the last value added for a name wins, which is how the
  // command line overrides prepended file settings.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " (Kavalonix) " + KX_VERSION;
}

std::string HelpText(const ProgramInfo& program) {
  std::ostringstream text;
  std::string_view synopsis = program.synopsis;
  const char* lead = "usage: ";
  // Each '\n' in the synopsis starts another usage line. Later lines are indented by seven spaces
  // to align under the first.
  for (;;) {
    const std::size_t end = synopsis.find('\n');
    text << lead << program.name << ' ' << synopsis.substr(0, end) << '\n';
    if (end == std::string_view::npos) break;
    synopsis.remove_prefix(end + 1);
    lead = "       ";
  }
  text << '\n' << program.summary << '\n';
  if (!program.operands_help.empty()) text << '\n' << program.operands_help << '\n';
  text << "\noptions:\n";
  std::vector<OptionInfo> all(program.options.begin(), program.options.end());
  all.push_back(kHelp);
  all.push_back(kVersion);
  // width is the longest "name VALUE" head. With "--keys FILE" (11) as the longest, every help
  // text starts after 2 + 11 + 2 = 15 columns.
  std::size_t width = 0;
  for (const OptionInfo& option : all) {
    width =
        std::max(width, option.name.size() + (option.value.empty() ? 0 : option.value.size() + 1));
  }
  for (const OptionInfo& option : all) {
    std::string head(option.name);
    if (!option.value.empty()) head += ' ' + std::string(option.value);
    text << "  " << head << std::string(width - head.size() + 2, ' ') << option.help << '\n';
  }
  text << "\nexit status:\n";
  for (const ExitCode code : {ExitCode::kOk, ExitCode::kFailure, ExitCode::kUsage}) {
    text << "  " << Status(code) << "  " << ToString(code) << '\n';
  }
  return text.str();
}

std::optional<int> AnswerHelpOrVersion(const ProgramInfo& program,
                                       std::span<const std::string> arguments, std::ostream& out) {
  // They win wherever they stand, so that a broken command line still gets help.
  for (const std::string& argument : arguments) {
    // Only exact arguments count. "--help=1" is not answered here and goes on to be parsed as an
    // ordinary option.
    if (argument == "--help" || argument == "-h") {
      out << HelpText(program);
      return Status(ExitCode::kOk);
    }
    if (argument == "--version") {
      out << VersionText(program.name) << '\n';
      return Status(ExitCode::kOk);
    }
  }
  return std::nullopt;
}

std::variant<CommandLine, int> ReadCommandLine(const ProgramInfo& program,
                                               std::span<const std::string> arguments,
                                               std::ostream& out, std::ostream& err) {
  if (const auto status = AnswerHelpOrVersion(program, arguments, out)) return *status;
  const auto refuse = [&](std::string reason) {
    return Report(program, {ExitCode::kUsage, std::move(reason)}, err);
  };
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with("--")) {
      // With max_operands 0, the first operand is already refused.
      if (line.Operands().size() == program.max_operands) {
        return refuse("unexpected argument " + Shown(argument));
      }
      line.AddOperand(argument);
      continue;
    }
    const std::size_t equals = argument.find('=');
    // Without '=', substr takes the whole argument as the name.
    const std::string name = argument.substr(0, equals);
    const OptionInfo* option = Find(program, name);
    if (option == nullptr) return refuse("unknown option " + Shown(name));
    if (option->value.empty()) {
      // A switch is stored with an empty value, so Has tells it apart from an absent option.
      if (equals != std::string::npos) return refuse("option " + name + " takes no value");
      line.Add(name, "");
    } else if (equals != std::string::npos) {
      line.Add(name, argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value even when it starts with "--", so "--keys --port"
      // gives --keys the value "--port".
      line.Add(name, arguments[++i]);
    } else {
      return refuse("option " + name + " needs a value (" + std::string(option->value) + ")");
    }
  }
  return line;
}

std::optional<ProgramError> ReadConfigFile(const ProgramInfo& program, const std::string& path,
                                           CommandLine& line) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return ProgramError{ExitCode::kFailure,
                        "cannot read the configuration file " + path + ": " + std::strerror(errno)};
  }
  // One byte more than the limit is read, so ParseConfigText sees an oversized file as too large
  // without the whole file being read.
  std::string content(kMaxConfigFileBytes + 1, '\0');
  file.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (file.bad()) {
    return ProgramError{ExitCode::kFailure, "cannot read the configuration file " + path};
  }
  // Reaching the end sets failbit, which is expected. Only bad() counts as a failure, and gcount
  // gives the bytes actually read.
  content.resize(static_cast<std::size_t>(file.gcount()));
  return ParseConfigText(program, path, content, line);
}

std::optional<ProgramError> ParseConfigText(const ProgramInfo& program, const std::string& path,
                                            std::string_view content, CommandLine& line) {
  if (content.size() > kMaxConfigFileBytes) {
    return ProgramError{ExitCode::kUsage,
                        path + ": larger than " + std::to_string(kMaxConfigFileBytes) + " bytes"};
  }
  std::vector<std::pair<std::string, std::string>> settings;
  std::string_view rest = content;
  // number counts every line, including skipped ones, so error messages name the real line of the
  // file.
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    const std::string_view text = Trim(rest.substr(0, end));
    // A last line without '\n' is consumed whole, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (text.empty() || text.front() == '#') continue;
    const auto fail = [&](const std::string& reason) {
      return ProgramError{ExitCode::kUsage, path + ":" + std::to_string(number) + ": " + reason};
    };
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return fail("expected name = value");
    // The name is trimmed and prefixed with "--", so "keys = a.pem" matches "--keys".
    const std::string name = "--" + std::string(Trim(text.substr(0, equals)));
    const OptionInfo* option = Find(program, name);
    // A file can set neither a switch nor --config.
    if (option == nullptr || option->value.empty() || name == "--config") {
      return fail("unknown setting " + Shown(name.substr(2)));
    }
    // Only the first '=' splits the line, so the value may contain more '=' signs, and it may be
    // empty.
    settings.emplace_back(name, std::string(Trim(text.substr(equals + 1))));
  }
  // Settings are added only after the whole file has parsed, so on any error `line` stays
  // unchanged.
  line.Prepend(std::move(settings));
  return std::nullopt;
}

std::optional<ProgramError> ReadConfiguration(const ProgramInfo& program,
                                              const std::string& default_path, CommandLine& line) {
  const auto given = line.Value("--config");
  std::error_code ignored;
  // A missing default file is not an error, but a file named by --config that cannot be opened is
  // a kFailure. An error while checking existence counts as not existing.
  if (!given && !std::filesystem::exists(default_path, ignored)) return std::nullopt;
  return ReadConfigFile(program, given.value_or(default_path), line);
}

int Report(const ProgramInfo& program, const ProgramError& error, std::ostream& err) {
  err << program.name << ": " << error.message;
  // Only usage errors point to --help, since a failure while running is not fixed by reading it.
  if (error.code == ExitCode::kUsage) err << " (see " << program.name << " --help)";
  err << '\n';
  return Status(error.code);
}

}  // namespace kx::platform::program
