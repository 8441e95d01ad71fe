#pragma once
// Sole owner of a file descriptor: closes it when destroyed. Move-only. Not thread-safe; one
// owner at a time, like the descriptor it holds.

#include <unistd.h>

#include <utility>

namespace kx::platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes ownership of fd; a negative value means "none".
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd() { Reset(); }

  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

  // Gives up ownership without closing; returns the descriptor.
  int Release() { return std::exchange(fd_, -1); }

  // Closes the descriptor now. Errors from close(2) are ignored: the descriptor is released
  // either way, and retrying could close one that another thread has just opened.
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace kx::platform
