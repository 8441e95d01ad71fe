/*
 * Picks this computer's IPv4 addresses from SystemFacts::NetworkAdapters: AddressesOf gives the
 * plain list, and LocalIpAddress, when that list has more than one entry, walks the adapters again
 * under the macf filter applied to their hardware address. DirectListenAddress adds a loopback
 * fallback.
 */
#include "sysutil/local_ip.h"

#include <string_view>

#include "foundation/filter_list.h"
#include "foundation/hex_text.h"

namespace kx::sysutil {
namespace {

bool IsLoopbackAddress(std::string_view address) { return address.starts_with("127."); }

std::vector<std::string> AddressesOf(const std::vector<NetworkAdapter>& adapters) {
  std::vector<std::string> addresses;
  for (const NetworkAdapter& adapter : adapters) {
    if (!adapter.up || adapter.loopback) continue;
    for (const std::string& address : adapter.ipv4_addresses) {
      if (!IsLoopbackAddress(address)) addresses.push_back(address);
    }
  }
  return addresses;
}

std::string HardwareAddressText(const NetworkAdapter& adapter) {
  return foundation::HexEncode(
      std::string_view(reinterpret_cast<const char*>(adapter.hardware_address.data()),
                       adapter.hardware_address.size()));
}

}  // namespace

std::vector<std::string> LocalIpList(const SystemFacts& facts) {
  return AddressesOf(facts.NetworkAdapters());
}

std::string LocalIpAddress(const SystemFacts& facts, std::string_view macf) {
  // One snapshot of the adapters serves both the count and the walk, so the two agree.
  const std::vector<NetworkAdapter> adapters = facts.NetworkAdapters();
  const std::vector<std::string> addresses = AddressesOf(adapters);
  if (addresses.size() <= 1) return addresses.empty() ? std::string() : addresses.front();

  // The loopback exclusion is checked apart from the list rather than appended to macf: a
  // malformed macf ends its list early and would swallow an appended item.
  const foundation::tFilterList filter(macf.empty() ? std::string_view("/*/") : macf);
  for (const NetworkAdapter& adapter : adapters) {
    if (!adapter.up) continue;
    const std::string hardware = HardwareAddressText(adapter);
    // An adapter without a hardware address gives empty text, which the filter judges like any
    // other.
    if (hardware == kLoopbackAdapterHardwareAddress || !filter.Matches(hardware)) continue;
    for (const std::string& address : adapter.ipv4_addresses) {
      if (!IsLoopbackAddress(address)) return address;
    }
  }
  return {};
}

std::string DirectListenAddress(const SystemFacts& facts, std::string_view macf) {
  std::string address = LocalIpAddress(facts, macf);
  // The fallback keeps the listener reachable from this computer only.
  return address.empty() ? "127.0.0.1" : address;
}

}  // namespace kx::sysutil
