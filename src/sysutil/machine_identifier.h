#pragma once
// An identifier of this computer for file names: the log writer puts it into the names of its
// files to recognise the ones this computer wrote.

#include <cstdint>
#include <string>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

// 20 characters: "C", 11 characters of [0-9A-Z] derived from this computer's identity, then the
// contract number as 8 upper-case hexadecimal digits (its 32-bit pattern, so -1 is "FFFFFFFF").
//
// The identity is the systemd machine ID (/etc/machine-id, else /var/lib/dbus/machine-id; only a
// well-formed ID of 32 hexadecimal digits counts), else the host name, else the empty text. It
// stays the same between program runs and across reboots. The machine ID is meant to stay private,
// so only a RIPEMD-256 digest of it under a tag of this program is used, and only about 57 bits of
// that: the characters reveal nothing of the ID and differ from what other programs derive from it.
std::string MachineIdentifier(const SystemFacts& facts, std::int32_t contract_number);

}  // namespace kx::sysutil
