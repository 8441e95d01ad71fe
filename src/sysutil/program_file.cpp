/*
 * Unlinks the file with unlink(2) and turns a failure into a generic error code built from errno.
 */
#include "sysutil/program_file.h"

#include <unistd.h>

#include <cerrno>

namespace kx::sysutil {

std::error_code RemoveProgramFile(const std::filesystem::path& program_path) {
  if (::unlink(program_path.c_str()) != 0) return {errno, std::generic_category()};
  return {};
}

}  // namespace kx::sysutil
