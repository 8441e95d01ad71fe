#pragma once
// The deployment file: what one deploying organisation gives every copy of the program, kept
// out of the code because part of it is secret. It holds the deployment's configuration
// string (contract and key numbers, the mediation RPC key texts, proxy probing letters, the
// powered-by line and the organisation's defaults) and the two key texts of the settings store
// (the envelope key prefix and the "kx64" key text).
//
// Text format, UTF-8, one "name=value" per line (docs/configuration.md):
//
//   # comment
//   format=1
//   envelope-key-prefix=<text>
//   kx64-key-text=<text>
//   config.vtnr=9010
//   config.brkn=Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)
//
// The first line that is neither blank nor a comment must be "format=1". The value is all
// text after the first "=", blanks included; values cannot hold line breaks. Both key texts are
// required and not empty; "config." lines name a key of the key table, and their values form the
// deployment string in file order. Unknown names, repeated names and lines without "=" make the
// file invalid. Error messages name lines and names, never values.
//
// Reading happens once at start, before the log exists, so failures are exceptions with a
// German message for the user. The writer makes the file readable by its owner only (0400);
// the reader accepts a file others may read and says so, for the caller to warn about.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::config {

// A start-up failure caused by the deployment file; what() is German and names the path.
class EDeploymentException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Deployment {
  std::string envelope_key_prefix;
  std::string kx64_key_text;
  std::vector<std::pair<std::string, std::string>> entries;  // (key, value) in file order

  // The deployment string: every entry written with MakeEntry and ended by ";".
  std::string ConfigString() const;

  friend bool operator==(const Deployment&, const Deployment&) = default;
};

inline constexpr std::size_t kMaxDeploymentFileSize = 64 * 1024;

// The organisation defaults this build's deployments carry, in their usual order, without the
// identity values (vtnr, pgnr, kyac, kycc, kyas, prrf, lied) that each deployment makes its own.
std::vector<std::pair<std::string, std::string>> StandardDeploymentEntries();

// Parses the text of a deployment file. Throws EDeploymentException whose message gives the
// line number and the reason (in German, without the path).
Deployment ParseDeployment(std::string_view text);

// The file text for a deployment. Throws std::invalid_argument when a key text is empty, a key
// is not in the key table or appears twice, or a value holds a line break or a NUL byte.
std::string FormatDeployment(const Deployment& deployment);

struct LoadedDeployment {
  Deployment deployment;
  bool readable_by_others = false;  // group or world may read the file
};

// Reads and parses the file. Throws EDeploymentException naming the path when the file is
// missing, unreadable, not a regular file, larger than kMaxDeploymentFileSize or invalid.
LoadedDeployment ReadDeploymentFile(const std::filesystem::path& path);

// Writes the file atomically (a new file beside it, then a rename) with mode 0400. Throws
// std::invalid_argument as FormatDeployment, EDeploymentException naming the path when writing
// fails.
void WriteDeploymentFile(const std::filesystem::path& path, const Deployment& deployment);

// Where the deployment file is: the argument "--deployment=<path>" when given, else the
// environment variable KAVALONIX_DEPLOYMENT when set and not empty (pass its value, or
// std::nullopt), else the program's path with a final ".exe" removed and ".deployment" added.
std::filesystem::path DeploymentPath(std::span<const std::string> arguments,
                                     std::optional<std::string_view> environment_value,
                                     std::string_view program_path);

}  // namespace kx::config
