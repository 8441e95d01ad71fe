#pragma once
// Stepping to the next alternative address of a server after failed connections. The mediation
// servers of a deployment answer under "h1.<host>" .. "h98.<host>" as well as under "<host>";
// when a request cannot reach its server (time-out, name not resolved, cannot connect) the
// counter moves on, and later requests go to the next alternative.
//
// Rule. The counter runs 0..98 and starts at 0; a counted failure makes it (counter + 1) mod 99.
// While the switch is on and the counter is not 0, a host name h becomes "h<counter>." + h.
// Addresses written as numbers (dotted IPv4, IPv6 with or without brackets) are never
// prefixed, since a prefix would turn them into a name that cannot resolve. While the switch
// is off, failures are not counted and names are left alone.
//
// Threads. One object serves the whole process (HttpContext owns it); every member may be
// called from any thread. The counter is one atomic value: two requests failing at the same
// moment both count, and a request may see a counter that moves right after it was read, which
// only means it tries an alternative one step earlier or later.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

namespace kx::http {

class ServerFailover {
 public:
  // enabled reads the switch (the setting "stvb") at each use, so the proxy probe can turn it
  // off for a while; it must be callable from any thread. A null function counts as "off".
  explicit ServerFailover(std::function<bool()> enabled);

  int Counter() const { return counter_.load(); }

  // The host a request should use instead of host (the host itself when no prefix applies).
  std::string Apply(std::string_view host) const;

  // Counts the outcome of a request: the statuses 12002, 12007 and 12029 move the counter when
  // the switch is on; every other status leaves it.
  void NoteStatus(int status);

  // True for hosts written as an address: digits and dots only, or anything holding a ":"
  // (IPv6, bracketed or not).
  static bool IsAddressLiteral(std::string_view host);

 private:
  bool Enabled() const;

  std::function<bool()> enabled_;
  std::atomic<int> counter_{0};
};

}  // namespace kx::http
