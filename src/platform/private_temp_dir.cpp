/*
 * Creates the folder with mkdtemp under $TMPDIR or /tmp and removes it through RemoveTree, either
 * on demand in Remove or in the destructor. An empty path_ marks an object that owns nothing, and
 * both removal paths check it first.
 */
#include "platform/private_temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "platform/remove_tree.h"

namespace kx::platform {
namespace {

std::filesystem::path TempBase() {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR is treated as unset.
  return tmpdir != nullptr && *tmpdir != '\0' ? std::filesystem::path(tmpdir)
                                              : std::filesystem::path("/tmp");
}

}  // namespace

PrivateTempDir::PrivateTempDir(std::string_view prefix) {
  if (prefix.find('/') != std::string_view::npos) {
    throw std::invalid_argument("temporary folder prefix must not contain '/'");
  }
  // mkdtemp replaces the trailing XXXXXX in place, which is why the template is a mutable string
  // that later becomes path_. Making it absolute keeps path_ independent of any later change of
  // the working directory.
  std::string name_template = std::filesystem::absolute(TempBase() / prefix).string() + "XXXXXX";
  if (mkdtemp(name_template.data()) == nullptr) {
    throw std::system_error(errno, std::system_category(),
                            "creating temporary folder " + name_template);
  }
  path_ = name_template;
}

PrivateTempDir::~PrivateTempDir() {
  if (path_.empty()) return;
  try {
    RemoveTree(path_);
  } catch (const std::system_error&) {
    // Nothing more can be done from a destructor; see the header.
  }
}

PrivateTempDir::PrivateTempDir(PrivateTempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

void PrivateTempDir::Remove() {
  if (path_.empty()) return;
  RemoveTree(path_);
  // The path is cleared only after RemoveTree returns, so after a throw the object still owns the
  // folder.
  path_.clear();
}

}  // namespace kx::platform
