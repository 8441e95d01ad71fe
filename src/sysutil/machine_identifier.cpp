/*
 * Builds a file-name identifier from a RIPEMD-256 digest of a tagged machine identity plus the
 * contract number: MachineId accepts only a well-formed systemd machine ID, Identity falls back to
 * the host name, and MachineIdentifier encodes part of the digest in base 36.
 */
#include "sysutil/machine_identifier.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

#include "foundation/ripemd256.h"
#include "foundation/text_trim.h"

namespace kx::sysutil {
namespace {

constexpr std::string_view kIdentityTag = "kavalonix machine identifier\n";
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t kDerivedLength = 11;

std::optional<std::string> MachineId(const SystemFacts& facts) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    const std::optional<std::string> content = facts.ReadSystemFile(path);
    if (!content) continue;
    const std::string_view id = foundation::TrimBlanks(*content);
    // Trimming first lets the file's trailing newline pass; any other length or a non-hex
    // character moves on to the next file.
    if (id.size() == 32 && std::ranges::all_of(id, [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        })) {
      return std::string(id);
    }
  }
  return std::nullopt;
}

std::string Identity(const SystemFacts& facts) {
  if (std::optional<std::string> id = MachineId(facts)) return *id;
  return facts.HostName().value_or(std::string());
}

}  // namespace

std::string MachineIdentifier(const SystemFacts& facts, std::int32_t contract_number) {
  std::string input(kIdentityTag);
  input += Identity(facts);
  const foundation::Ripemd256Digest digest = foundation::Ripemd256(input);

  std::uint64_t value = 0;
  // The first 8 digest bytes form a big-endian 64-bit value.
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | digest[i];
  std::string derived(kDerivedLength, '0');
  // Digits are written from the right; 36^11 is below 2^64, so the part of the value beyond 11
  // digits is dropped, leaving about 57 bits.
  for (std::size_t i = kDerivedLength; i-- > 0;) {
    derived[i] = kDigits[value % kDigits.size()];
    value /= kDigits.size();
  }

  char contract[9];
  // The unsigned cast prints a negative number's 32-bit pattern; 9 bytes hold 8 digits and the
  // terminator.
  std::snprintf(contract, sizeof contract, "%08X", static_cast<std::uint32_t>(contract_number));
  return "C" + derived + contract;
}

}  // namespace kx::sysutil
