/*
 * Fills a buffer from getrandom, looping over short reads and retrying calls interrupted by
 * signals.
 */
#include "platform/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace kx::platform {

void SystemRandom::Fill(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::system_category(), "getrandom");
    }
    // n is the byte count of this call, so the next call starts at the first unfilled byte.
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace kx::platform
