#pragma once
// One run of scripts/local_deployment.sh, the launcher behind "./kx demo", with the programs of
// this build tree and a state folder in a private temporary folder: it starts the whole
// deployment headless, waits for its "ready:" line and stops it with SIGTERM, as Ctrl+C would.
//
// The launcher prints one line per step; the run keeps them and reads from them what the other
// checks need (session number, the two displays). Every wait has a time limit, so a deployment
// that does not come up fails the test instead of hanging it.
//
// Ownership: the run owns the launcher and the temporary folder (removed when the run goes).
// Threads: one thread at a time.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/private_temp_dir.h"
#include "testing/child_process.h"

namespace kx::e2e {

class LocalDeploymentRun {
 public:
  // extra: launcher options beyond --programs, --state and --headless (--way, --record, ...).
  explicit LocalDeploymentRun(std::vector<std::string> extra);
  ~LocalDeploymentRun();
  LocalDeploymentRun(const LocalDeploymentRun&) = delete;
  LocalDeploymentRun& operator=(const LocalDeploymentRun&) = delete;

  // Reads the launcher's lines until one starts with `prefix`; false when the launcher ended
  // or the time ran out first.
  bool WaitForLine(const std::string& prefix, std::chrono::seconds limit);
  // SIGTERM, then the exit status (the launcher ends its programs before it ends itself).
  int Stop();
  // Reads the remaining lines until the launcher ends; its exit status (after `limit` it is
  // stopped, and the status says so).
  int WaitForEnd(std::chrono::seconds limit);

  const std::vector<std::string>& Lines() const { return lines_; }
  // The text after `prefix` on the first line that starts with it; "" when there is none.
  std::string After(const std::string& prefix) const;

  const std::filesystem::path& State() const { return state_; }
  std::filesystem::path Scratch() const { return dir_.Path(); }
  // Everything the consultant's program logged (its log folder's files, joined).
  std::string ConsultantLog() const;
  std::string LogFile(const std::string& name) const;
  // Processes still marked with this run's state folder.
  std::vector<int> LeftoverProcesses() const;

 private:
  platform::PrivateTempDir dir_;
  std::filesystem::path state_;
  std::optional<testing::ChildProcess> launcher_;
  std::vector<std::string> lines_;
};

// The whole text of a file; "" when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace kx::e2e
