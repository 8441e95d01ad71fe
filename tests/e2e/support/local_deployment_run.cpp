/*
 * Runs the local deployment launcher as a child process with a fixed argument list and keeps its
 * output lines in lines_, which WaitForLine, Stop and WaitForEnd append to and After searches. The
 * log readers read files under the state folder. LeftoverProcesses scans /proc for processes whose
 * environment names this run's state folder.
 */
#include "support/local_deployment_run.h"

#include <fstream>
#include <sstream>

namespace kx::e2e {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

LocalDeploymentRun::LocalDeploymentRun(std::vector<std::string> extra)
    : state_(dir_.Path() / "state") {
  std::vector<std::string> argv = {"/bin/bash",  KX_LOCAL_DEPLOYMENT_SCRIPT,
                                   "--programs", KX_PROGRAMS_DIR,
                                   "--state",    state_.string(),
                                   "--headless"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  launcher_.emplace(argv);
}

LocalDeploymentRun::~LocalDeploymentRun() {
  if (launcher_) launcher_->Stop(std::chrono::seconds(90));
}

bool LocalDeploymentRun::WaitForLine(const std::string& prefix, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is recomputed for each line, so a launcher that keeps printing other lines
    // still ends the wait at the deadline.
    if (left.count() <= 0) return false;
    const auto line = launcher_->ReadLine(left);
    if (!line) return false;
    lines_.push_back(*line);
    if (line->starts_with(prefix)) return true;
  }
}

int LocalDeploymentRun::Stop() {
  const int status = launcher_->Stop(std::chrono::seconds(90));
  while (const auto line = launcher_->ReadLine(std::chrono::seconds(1))) lines_.push_back(*line);
  return status;
}

int LocalDeploymentRun::WaitForEnd(std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // The programs write into their log files, so the output closes when the launcher ends.
    const auto line = launcher_->ReadLine(left);
    if (!line) break;
    lines_.push_back(*line);
  }
  // Reached both when output ended and when the limit ran out; either way Stop reaps the launcher
  // with a five-second grace and gives its status.
  return launcher_->Stop(std::chrono::seconds(5));
}

std::string LocalDeploymentRun::After(const std::string& prefix) const {
  for (const std::string& line : lines_) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return "";
}

std::string LocalDeploymentRun::ConsultantLog() const {
  std::string text;
  const auto folder = state_ / "consultant/state/kavalonix";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Only files ending in "_log.txt" are joined, in directory order; a missing folder sets error,
    // the loop runs zero times and the result is "".
    if (entry.path().string().ends_with("_log.txt")) text += ReadWholeFile(entry.path());
  }
  return text;
}

std::string LocalDeploymentRun::LogFile(const std::string& name) const {
  return ReadWholeFile(state_ / "logs" / name);
}

std::vector<int> LocalDeploymentRun::LeftoverProcesses() const {
  const std::string mark = "KX_DEPLOYMENT_STATE=" + state_.string();
  std::vector<int> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit entries of /proc are processes; entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environment = ReadWholeFile(entry.path() / "environ");
    std::size_t at = 0;
    while (at < environment.size()) {
      const std::size_t end = environment.find('\0', at);
      // environ holds NUL-separated "NAME=value" entries, and each whole entry is compared, so
      // "KX_DEPLOYMENT_STATE=/tmp/a/state" matches only that exact path and not a longer one.
      // Without a trailing NUL, end is npos and the rest of the text is compared.
      if (environment.compare(at, end - at, mark) == 0) {
        found.push_back(std::stoi(name));
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  return found;
}

}  // namespace kx::e2e
