#pragma once
// The names of this computer, its user and the user's domain, as reported to the mediation server,
// written into the system information report and used in log file paths. None of them fails: a
// name that cannot be read gives the documented fallback text.

#include <string>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

// The host name up to its first ".", cut to at most 15 bytes (the length of a NetBIOS name, which
// peers and reports expect) without splitting a UTF-8 character. "Unknown" when the host name
// cannot be read or has nothing before its first ".".
std::string ComputerName(const SystemFacts& facts);

// The effective user's name from the password database, trimmed; empty when there is none.
std::string WindowsUserName(const SystemFacts& facts);

struct DomainInfo {
  std::string domain;
  bool on_domain = false;  // the user belongs to a directory domain, not to this computer

  friend bool operator==(const DomainInfo&, const DomainInfo&) = default;
};

// The domain the effective user belongs to. A directory account is recognised by the name forms
// that winbind ("DOMAIN\user") and sssd with qualified names ("user@domain") give such accounts;
// its domain is the part before the first "\" or after the last "@". Any other account is a local
// one, whose domain is the computer itself: ComputerName(). on_domain is set when the domain is
// not empty and differs from ComputerName() regardless of case. Without a user name the domain is
// empty and on_domain false. No domain GUID is looked up.
DomainInfo WindowsDomain(const SystemFacts& facts);

}  // namespace kx::sysutil
