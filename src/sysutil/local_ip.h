#pragma once
// The computer's IPv4 addresses, read from its network interfaces (getifaddrs), not by resolving
// the host name: a name lookup may wait on the network and on many systems answers only
// "127.0.1.1".

#include <string>
#include <string_view>
#include <vector>

#include "sysutil/system_facts.h"

namespace kx::sysutil {

// The hardware address that marks a loopback adapter; never chosen to give the local address.
inline constexpr std::string_view kLoopbackAdapterHardwareAddress = "02004C4F4F50";

// Every IPv4 address of the interfaces that are up and are not loopback interfaces, dotted, in the
// system's order; addresses in 127.0.0.0/8 are left out wherever they appear. Empty when there are
// none or the interfaces cannot be read.
std::vector<std::string> LocalIpList(const SystemFacts& facts);

// The address to report as this computer's. When LocalIpList() holds exactly one address, that
// one, without looking at the adapters; when it is empty, the empty text. Otherwise the
// interfaces that are up are walked in the system's order: one qualifies when its hardware address,
// written as upper-case hexadecimal pairs without separators (empty when it has none), passes the
// filter list (foundation/filter_list.h) given by macf and is not
// kLoopbackAdapterHardwareAddress. An empty macf passes every adapter ("/*/"). The result is the
// first address outside 127.0.0.0/8 of the first qualifying interface that has one; empty when
// none has.
std::string LocalIpAddress(const SystemFacts& facts, std::string_view macf);

// Where the direct listener listens: the address this computer reports and offers to the peer
// (LocalIpAddress), never every interface; 127.0.0.1 when there is none, so the listener then
// serves nobody but this computer.
std::string DirectListenAddress(const SystemFacts& facts, std::string_view macf);

}  // namespace kx::sysutil
