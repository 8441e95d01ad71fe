/*
 * Reads and writes the server key file: a fixed header line followed by name=value lines.
 * ReadServerKeys loads at most 64 KiB, checks the header, collects every pair into a map, then
 * picks out the key number and the three keys, turning each fault into a std::runtime_error that
 * names the file. WriteServerKeys builds the same text as one string and writes it through a
 * descriptor opened for the owner only.
 */
#include "rpc_server/server_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/int_text.h"
#include "foundation/string_string_map.h"

namespace kx::rpc_server {
namespace {

constexpr std::string_view kHeader = "kavalonix-server-keys 1";
constexpr std::size_t kMaxFileSize = 64 * 1024;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw std::runtime_error("server keys " + file.string() + ": " + what);
}

}  // namespace

ServerKeys ReadServerKeys(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be opened");
  // The buffer holds one byte more than the limit, so a file of exactly 65536 bytes passes while
  // any larger one reads 65537 bytes and is refused below.
  std::string text(kMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileSize) Fail(file, "too large");

  std::istringstream lines(text);
  std::string line;
  // The header must match exactly; getline keeps a trailing carriage return, so a line ending in
  // CR fails this comparison.
  if (!std::getline(lines, line) || line != kHeader) Fail(file, "not a server key file");
  foundation::TStringStringMap values;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // Only the first '=' splits the line, so a value may itself contain '='; "a=b=c" stores "b=c"
    // under "a".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) Fail(file, "line without '='");
    values.Put(line.substr(0, eq), line.substr(eq + 1));
  }
  ServerKeys keys;
  // An absent or non-numeric key-number fails here; only the three keys are checked for emptiness
  // afterwards.
  const auto number = foundation::TryStrToInt(values.Lookup("key-number"));
  if (!number) Fail(file, "key-number missing or not a number");
  keys.key_number = *number;
  keys.server_private = values.Lookup("server-private");
  keys.client_public_cc = values.Lookup("client-public-cc");
  keys.client_public_as = values.Lookup("client-public-as");
  if (keys.server_private.empty() || keys.client_public_cc.empty() ||
      keys.client_public_as.empty()) {
    Fail(file, "a key is missing");
  }
  return keys;
}

void WriteServerKeys(const std::filesystem::path& file, const ServerKeys& keys) {
  const std::string text =
      std::string(kHeader) + "\nkey-number=" + foundation::IntToStr(keys.key_number) +
      "\nserver-private=" + keys.server_private + "\nclient-public-cc=" + keys.client_public_cc +
      "\nclient-public-as=" + keys.client_public_as + "\n";
  // O_NOFOLLOW refuses a symbolic link as the last path part and O_TRUNC replaces existing
  // content; the 0600 mode only applies when the file is created, which is why fchmod follows.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail(file, "cannot be created");
  // A short write counts as failure; the descriptor is closed in every case before an error is
  // thrown.
  const bool written = fchmod(fd, 0600) == 0 &&
                       write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed) Fail(file, "cannot be written");
}

}  // namespace kx::rpc_server
