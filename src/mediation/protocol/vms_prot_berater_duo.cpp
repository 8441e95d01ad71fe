/*
 * Builds the direct-connection addresses this edition's consultant protocol offers in
 * OwnConnectionData and provides the Create factory that makes the object. Both addresses come
 * from the local IP that sysutil picks with the macf setting.
 */
#include "mediation/protocol/vms_prot_berater_duo.h"

#include "net/socket_address.h"
#include "sysutil/local_ip.h"

namespace kx::mediation {
namespace {

constexpr std::int32_t kOwnAddressFlags = 8;
constexpr std::uint16_t kOwnTcpPort = 2000;
constexpr std::uint16_t kOwnHttpPort = 80;

}  // namespace

std::unique_ptr<tSMProt> TVMSProtBeraterDUO::Create(const ProtocolDependencies& dependencies) {
  return std::make_unique<TVMSProtBeraterDUO>(dependencies);
}

TVerbindungsDaten2 TVMSProtBeraterDUO::OwnConnectionData() {
  TVerbindungsDaten2 own;
  // With ptpb off, the empty connection data is returned, so no direct address is offered.
  if (!deps_.konfig.Get(config::BoolKey::ptpb)) return own;
  // Only the address the direct listener listens on (sysutil::DirectListenAddress).
  const std::string ip =
      sysutil::LocalIpAddress(deps_.facts, deps_.konfig.Get(config::TextKey::macf));
  // When no local address is found, nothing is offered rather than an address without an IP.
  if (ip.empty()) return own;
  own.addresses.push_back(
      net::tSocketAddress(ip, kOwnAddressFlags, net::tProtokoll::TCP, kOwnTcpPort).Text());
  own.addresses.push_back(
      net::tSocketAddress(ip, kOwnAddressFlags, net::tProtokoll::HTTP, kOwnHttpPort).Text());
  return own;
}

}  // namespace kx::mediation
