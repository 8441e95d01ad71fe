#pragma once
// Reading the small system files behind the local system data. Every function takes the file's
// text as it was read (possibly cut short by the bounded reader) and never fails: a line that does
// not have the expected form is skipped. Pure text work; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sysinfo/report/local_system_data.h"

namespace kx::sysinfo {

// The first processor of /proc/cpuinfo: its "model name" (else the machine name of uname), and
// on x86 an identifier in the form "x86_64 Family 6 Model 158 Stepping 10, GenuineIntel" (else
// the machine name).
TProcessor CpuInfoProcessor(std::string_view cpuinfo, std::string_view machine);

// The "nameserver" addresses of resolv.conf(5), in order.
std::vector<std::string> ResolvConfNameServers(std::string_view text);

// The default gateways of an interface in /proc/net/route (destination 0 with the gateway flag),
// dotted.
std::vector<std::string> RouteGateways(std::string_view proc_net_route,
                                       std::string_view interface_name);

// The DHCP server of a lease file that systemd-networkd or NetworkManager writes
// ("SERVER_ADDRESS=192.168.1.1"), or nothing.
std::optional<std::string> KeyValueLeaseServer(std::string_view text);

// The DHCP server of the last lease of an interface in a dhclient lease file
// ("option dhcp-server-identifier 192.168.1.1;"), or nothing.
std::optional<std::string> DhclientLeaseServer(std::string_view text,
                                               std::string_view interface_name);

// What dpkg's status file says about an installed package.
struct PackageFacts {
  std::string version;
  std::string maintainer;
  std::string summary;  // the first line of the description
  std::string homepage;
};

// The stanza of a package in /var/lib/dpkg/status, or nothing when it is not there.
std::optional<PackageFacts> DpkgPackageFacts(std::string_view status, std::string_view package);

// Whether a dpkg file list (/var/lib/dpkg/info/<package>.list) has a line equal to path.
bool FileListHolds(std::string_view list, std::string_view path);

// A proxy from a proxy URL of the environment ("http://user:pw@proxy.example:3128/"): the host,
// the port (0 when missing or not a number) and enabled when there is a host.
TProxy ProxyFromUrl(std::string_view url);

}  // namespace kx::sysinfo
