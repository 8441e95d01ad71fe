/*
 * Builds the log file names from fixed pieces and parses temporary names back into owner process
 * id and machine id. ParseTempLogFileName undoes TempLogFileName: it checks the program prefix,
 * strips "_tmp" and "_log.txt", and splits the rest at the first "$p".
 */
#include "log/log_file_names.h"

#include <algorithm>

#include "foundation/int_text.h"

namespace kx::log {
namespace {

constexpr std::string_view kLogSuffix = "_log.txt";
constexpr std::string_view kTempMarker = "_tmp";
constexpr std::string_view kPidEnd = "$p";

bool EndsWithExe(std::string_view name) {
  constexpr std::string_view kExe = ".exe";
  // A name that is only ".exe" is kept whole, so this rule never leaves an empty program name.
  if (name.size() <= kExe.size()) return false;
  return std::equal(kExe.begin(), kExe.end(), name.end() - kExe.size(), [](char a, char b) {
    // Only the name's side is folded to lower case, so ".EXE" and ".Exe" match as well.
    return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
  });
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string LogProgramName(std::string_view program_file_name) {
  // Everything up to the last slash is dropped, so "/opt/app/run.EXE" gives "run".
  if (const std::size_t slash = program_file_name.rfind('/'); slash != std::string_view::npos) {
    program_file_name.remove_prefix(slash + 1);
  }
  if (EndsWithExe(program_file_name)) program_file_name.remove_suffix(4);
  return std::string(program_file_name);
}

std::string SharedLogFileName(std::string_view program) {
  return std::string(program) + std::string(kLogSuffix);
}

std::string TempLogFileName(std::string_view program, int pid, std::string_view machine_id) {
  return std::string(program) + std::string(kTempMarker) + foundation::IntToStr(pid) +
         std::string(kPidEnd) + std::string(machine_id) + std::string(kLogSuffix);
}

std::string MergeLockFileName(std::string_view program) {
  return std::string(program) + "_log.lock";
}

std::optional<TempLogOwner> ParseTempLogFileName(std::string_view file_name,
                                                 std::string_view program) {
  if (!file_name.starts_with(program)) return std::nullopt;
  std::string_view rest = file_name.substr(program.size());
  // The size check keeps the substr below in range. For example, "p_tmp12$pm1_log.txt" with
  // program "p" leaves "12$pm1". A program "pq" does not match for "p", because its rest starts
  // with "q", not "_tmp".
  if (rest.size() < kTempMarker.size() + kLogSuffix.size() || !rest.starts_with(kTempMarker) ||
      !rest.ends_with(kLogSuffix)) {
    return std::nullopt;
  }
  rest = rest.substr(kTempMarker.size(), rest.size() - kTempMarker.size() - kLogSuffix.size());

  // The split is at the first "$p". Since digits cannot contain it, a machine id that does contain
  // "$p" still parses back unchanged: "12$pm1" gives "12" and "m1".
  const std::size_t pid_end = rest.find(kPidEnd);
  if (pid_end == std::string_view::npos) return std::nullopt;
  const std::string_view pid_text = rest.substr(0, pid_end);
  const std::string_view machine_id = rest.substr(pid_end + kPidEnd.size());
  if (!AllDigits(pid_text) || machine_id.empty()) return std::nullopt;
  const auto pid = foundation::TryStrToInt(pid_text);
  // A failed conversion and zero are both refused, so "p_tmp0$pm_log.txt" yields nothing.
  if (!pid || *pid <= 0) return std::nullopt;
  return TempLogOwner{*pid, std::string(machine_id)};
}

}  // namespace kx::log
