/*
 * Reads, checks, writes and locates the deployment file. ReadDeploymentFile loads the bytes with a
 * size limit and hands them to ParseDeployment. ParseDeployment walks the text line by line and
 * fills a Deployment whose config entries must each name a key-table row exactly. FormatDeployment
 * produces text that ParseDeployment reads back, and WriteDeploymentFile stores that text through
 * a temporary file and a rename. DeploymentPath chooses the file from an argument, the environment
 * or the program's own path. Parse errors carry a line number, and the file readers put the path
 * in front.
 */
#include "config/deployment_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "config/bounded_file.h"
#include "config/config_string.h"
#include "config/key_table.h"
#include "config/process_config_sources.h"
#include "platform/unique_fd.h"

namespace kx::config {
namespace {

// The names the file may use. kConfigPrefix is stripped from "config." lines to leave the key, and
// kPathOption is the argument DeploymentPath looks for.
constexpr std::string_view kFormatName = "format";
constexpr std::string_view kFormatVersion = "1";
constexpr std::string_view kEnvelopeName = "envelope-key-prefix";
constexpr std::string_view kKx64Name = "kx64-key-text";
constexpr std::string_view kConfigPrefix = "config.";
constexpr std::string_view kPathOption = "--deployment=";

// Names come from the file and may be long; a message shows the start only.
std::string Shown(std::string_view name) {
  // Example: a 50-character name shows as its first 40 characters followed by ... inside the
  // quotes, so a message never grows with the file's content.
  constexpr std::size_t kMax = 40;
  return "\"" + std::string(name.substr(0, kMax)) + (name.size() > kMax ? "...\"" : "\"");
}

// Every parse failure goes through here, so each message starts with the line number;
// ReadDeploymentFile later puts the path in front of it.
[[noreturn]] void Fail(std::size_t line, const std::string& reason) {
  throw EDeploymentException("Zeile " + std::to_string(line) + ": " + reason);
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The row of a "config." key, written exactly as in the table.
const KeyDef* ConfigKey(std::string_view key) {
  // FindKey ignores case, so this exact comparison rejects "config.VTNR" even though vtnr is a
  // row; the file must spell keys as the table does.
  const KeyDef* row = FindKey(key);
  return row != nullptr && row->key == key ? row : nullptr;
}

std::string PathMessage(const std::filesystem::path& path, std::string_view what) {
  return "Die Bereitstellungsdatei \"" + path.string() + "\" " + std::string(what);
}

}  // namespace

// Entries are joined in stored order, each followed by ";"; with no entries the result is empty.
std::string Deployment::ConfigString() const {
  std::string text;
  for (const auto& [key, value] : entries) text += MakeEntry(key, value) + ";";
  return text;
}

// Fixed pairs in a fixed order. If they are placed in a Deployment's entries, each key must be an
// exact table row for FormatDeployment to accept it.
std::vector<std::pair<std::string, std::string>> StandardDeploymentEntries() {
  return {{"stvb", "1"},     {"brkn", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"},
          {"ctoo", "3000"},  {"ctot", "10000"},
          {"htgv", "1"},     {"peks", "0"},
          {"rnsi", "20000"}, {"rnsa", "3"},
          {"prox", ""},      {"prxs", "1"},
          {"prpk", "0"},     {"prps", "1"},
          {"prak", "0"},     {"prst", "1"},
          {"stmo", "0"},     {"titl", "Kavalonix"},
          {"sdan", "1"},     {"pwds", "1"},
          {"hpii", "0"},     {"bpvi", "30"},
          {"ulcs", "1"},     {"tvpb", "0"},
          {"stos", "0"},     {"cpms", "0"},
          {"cpmw", "0"},     {"cpuw", "0"},
          {"cpmi", "0"},     {"cpul", "0"},
          {"eula", "0"},     {"eult", ""},
          {"eulc", ""},      {"upps", ""},
          {"uppe", ""}};
}

Deployment ParseDeployment(std::string_view text) {
  // Three specific leading bytes are dropped so that the first line can still match "format=1".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Deployment deployment;
  std::set<std::string, std::less<>> seen;
  bool format_seen = false;
  std::size_t line_number = 0;
  // The loop runs while start <= size, so text after the last newline forms a line of its own. For
  // "a\n" the second pass sees an empty line at start == size, skips it as blank, and start then
  // moves past the end.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Removing a final "\r" lets files with CRLF line ends parse the same as LF files.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsBlankLine(line) || line.starts_with('#')) continue;

    // The line is split at the first "=", so a value may hold "=" and keeps its blanks: "a= b=c"
    // gives name "a" and value " b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) Fail(line_number, "Angabe ohne \"=\"");
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    // The first meaningful line must be exactly "format=1". It is never put in seen, so the check
    // below catches a second format line by name.
    if (!format_seen) {
      if (name != kFormatName) Fail(line_number, "die erste Angabe muss \"format=1\" sein");
      if (value != kFormatVersion) Fail(line_number, "Format " + Shown(value) + " unbekannt");
      format_seen = true;
      continue;
    }
    // Any repeated name fails, and so does a later "format" line.
    if (!seen.emplace(name).second || name == kFormatName) {
      Fail(line_number, "Name " + Shown(name) + " doppelt");
    }
    if (name == kEnvelopeName) {
      deployment.envelope_key_prefix = value;
    } else if (name == kKx64Name) {
      deployment.kx64_key_text = value;
    } else if (name.starts_with(kConfigPrefix) &&
               ConfigKey(name.substr(kConfigPrefix.size())) != nullptr) {
      // The "config." prefix is removed and entries keep file order, which ConfigString later
      // follows.
      deployment.entries.emplace_back(name.substr(kConfigPrefix.size()), value);
    } else {
      Fail(line_number, "Name " + Shown(name) + " unbekannt");
    }
  }
  // Text that is empty or holds only comments ends here, with line_number set to the count of
  // lines read.
  if (!format_seen) Fail(line_number, "die Angabe \"format=1\" fehlt");
  // Presence alone is not enough: "envelope-key-prefix=" with nothing after it fails as missing.
  if (deployment.envelope_key_prefix.empty()) {
    Fail(line_number, "\"" + std::string(kEnvelopeName) + "\" fehlt oder ist leer");
  }
  if (deployment.kx64_key_text.empty()) {
    Fail(line_number, "\"" + std::string(kKx64Name) + "\" fehlt oder ist leer");
  }
  return deployment;
}

// The output parses back into an equal Deployment. The comment line is skipped, the format line
// comes first, then the two key texts, then one "config." line per entry. Keys are four table
// characters, so they cannot hold "=".
std::string FormatDeployment(const Deployment& deployment) {
  auto check_value = [](std::string_view what, std::string_view value) {
    // The view is built with length 3 so that the NUL is among the searched characters; a plain
    // literal would stop before it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
      throw std::invalid_argument(std::string(what) + " holds a line break or NUL byte");
    }
  };
  // Empty key texts are refused here because ParseDeployment would reject the file they produce.
  if (deployment.envelope_key_prefix.empty() || deployment.kx64_key_text.empty()) {
    throw std::invalid_argument("deployment key texts must not be empty");
  }
  check_value(kEnvelopeName, deployment.envelope_key_prefix);
  check_value(kKx64Name, deployment.kx64_key_text);

  std::string text = "# Kavalonix deployment. Secret: keep this file readable by its owner only.\n";
  text += std::string(kFormatName) + "=" + std::string(kFormatVersion) + "\n";
  text += std::string(kEnvelopeName) + "=" + deployment.envelope_key_prefix + "\n";
  text += std::string(kKx64Name) + "=" + deployment.kx64_key_text + "\n";
  std::set<std::string, std::less<>> keys;
  for (const auto& [key, value] : deployment.entries) {
    if (ConfigKey(key) == nullptr) throw std::invalid_argument("unknown key " + key);
    // A repeated key is refused because ParseDeployment fails on repeated names.
    if (!keys.insert(key).second) throw std::invalid_argument("key " + key + " given twice");
    check_value(key, value);
    text += std::string(kConfigPrefix) + key + "=" + value + "\n";
  }
  return text;
}

// Any bit in mode & 077 marks the file: 0640 gives readable_by_others true, and 0400 gives false.
LoadedDeployment ReadDeploymentFile(const std::filesystem::path& path) {
  BoundedFile file = ReadBoundedFile(path, kMaxDeploymentFileSize);
  switch (file.status) {
    case BoundedFile::Status::kMissing:
      throw EDeploymentException(PathMessage(path, "wurde nicht gefunden."));
    case BoundedFile::Status::kError:
      throw EDeploymentException(
          PathMessage(path, "kann nicht gelesen werden (" + file.error + ")."));
    case BoundedFile::Status::kOk:
      break;
  }
  try {
    return LoadedDeployment{ParseDeployment(file.content), (file.mode & 077) != 0};
  } catch (const EDeploymentException& e) {
    throw EDeploymentException(PathMessage(path, "ist ungültig: ") + e.what());
  }
}

// The text is formatted first, so invalid input throws before any file is created.
void WriteDeploymentFile(const std::filesystem::path& path, const Deployment& deployment) {
  const std::string text = FormatDeployment(deployment);
  std::string temp = path.string() + ".XXXXXX";
  // mkostemp replaces the XXXXXX and creates the file beside the target, in the same directory, so
  // the final rename stays within one file system.
  const platform::UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  auto fail = [&](bool created) {
    // errno is taken before unlink, which may change it.
    const std::string reason = std::strerror(errno);
    if (created) ::unlink(temp.c_str());
    throw EDeploymentException(
        PathMessage(path, "kann nicht geschrieben werden (" + reason + ")."));
  };
  if (!fd.Valid()) fail(false);
  // The mode drops to owner-read before any byte is written. Writing still works because
  // permission was checked when the descriptor was opened.
  if (::fchmod(fd.Get(), S_IRUSR) != 0) fail(true);
  // write may write fewer bytes than asked or be interrupted, so the loop resumes from done until
  // every byte is out.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd.Get(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) fail(true);
    done += static_cast<std::size_t>(wrote);
  }
  // fsync makes the data reach the disk before the name is switched over to the new file.
  if (::fsync(fd.Get()) != 0) fail(true);
  // Only the rename replaces an existing file, so a reader sees either the old content or the new.
  // On any failure after creation, the temporary file is removed.
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(true);
}

// The first matching argument wins. "--deployment=" with nothing after it is skipped, and an empty
// environment value counts as unset. Example: with no argument and no variable,
// "/opt/kx/kavalonix.EXE" gives "/opt/kx/kavalonix.deployment".
std::filesystem::path DeploymentPath(std::span<const std::string> arguments,
                                     std::optional<std::string_view> environment_value,
                                     std::string_view program_path) {
  for (std::string_view argument : arguments) {
    if (argument.starts_with(kPathOption) && argument.size() > kPathOption.size()) {
      return std::filesystem::path(argument.substr(kPathOption.size()));
    }
  }
  if (environment_value && !environment_value->empty()) {
    return std::filesystem::path(*environment_value);
  }
  return ProgramBasePath(program_path) + ".deployment";
}

}  // namespace kx::config
