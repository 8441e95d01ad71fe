#include "log/proc_process_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "foundation/int_text.h"
#include "platform/unique_fd.h"

namespace kx::log {
namespace {

// The target of an exe link without the mark of a replaced file; empty when unreadable.
std::string ReadExe(const std::filesystem::path& link) {
  char target[4096];
  const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target) return {};
  std::string_view exe(target, static_cast<std::size_t>(size));
  constexpr std::string_view kDeleted = " (deleted)";
  if (exe.ends_with(kDeleted)) exe.remove_suffix(kDeleted.size());
  return std::string(exe);
}

// The command name without its line end; empty when unreadable. The kernel keeps at most 15
// characters, so 64 bytes are plenty.
std::string ReadComm(const std::filesystem::path& file) {
  const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return {};
  char text[64];
  const ssize_t size = ::read(fd.Get(), text, sizeof text);
  if (size <= 0) return {};
  std::string_view comm(text, static_cast<std::size_t>(size));
  while (!comm.empty() && comm.back() == '\n') comm.remove_suffix(1);
  return std::string(comm);
}

}  // namespace

ProcProcessProbe::ProcProcessProbe(std::filesystem::path proc_root)
    : proc_root_(std::move(proc_root)),
      own_exe_(ReadExe(proc_root_ / "self" / "exe")),
      own_comm_(ReadComm(proc_root_ / "self" / "comm")) {}

bool ProcProcessProbe::IsRunningSameProgram(int pid) const {
  if (pid <= 0) return false;
  const std::filesystem::path process = proc_root_ / foundation::IntToStr(pid);
  struct stat info {};
  // Only "no such entry" proves the process gone; any other failure leaves the doubt.
  if (::stat(process.c_str(), &info) != 0) return errno != ENOENT;

  const std::string exe = ReadExe(process / "exe");
  if (!exe.empty() && exe == own_exe_) return true;
  const std::string comm = ReadComm(process / "comm");
  if (comm.empty() || own_comm_.empty()) return true;
  return comm == own_comm_;
}

}  // namespace kx::log
