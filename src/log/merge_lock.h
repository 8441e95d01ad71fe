#pragma once
// The lock that serialises every merge into one shared log file, across all processes of the
// computer: an exclusive flock(2) on a lock file beside the log. Two processes ending at once, or
// one ending while another collects orphans, therefore never copy into the shared log at the same
// time, and no temporary file is merged twice.
//
// flock belongs to the open file, not to the process, so two MergeLock objects in one process
// exclude each other as well. The kernel drops the lock when its holder dies, so a crash never
// leaves the log locked.
//
// Waiting polls with LOCK_NB every 10 ms against the steady clock until max_wait has passed; this
// is real time, since the holder is another process that no fake clock could move. A wait of zero
// tries once. Not thread-safe itself: one object per waiting thread.

#include <chrono>
#include <filesystem>

#include "platform/unique_fd.h"

namespace kx::log {

class MergeLock {
 public:
  // Opens (creating, mode 0600) lock_file and tries to take the lock within max_wait. Failing to
  // open the file counts as not obtaining the lock.
  MergeLock(const std::filesystem::path& lock_file, std::chrono::milliseconds max_wait);

  // Releases the lock by closing the file; the lock file itself stays for the next holder.
  ~MergeLock() = default;

  MergeLock(const MergeLock&) = delete;
  MergeLock& operator=(const MergeLock&) = delete;

  bool Held() const { return fd_.Valid(); }

 private:
  platform::UniqueFd fd_;
};

}  // namespace kx::log
