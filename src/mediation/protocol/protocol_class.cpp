/*
 * Keeps the factory an edition registers and hands out TVMSBaseProt::Create while none is
 * registered, so a protocol object can be made before or without registration.
 */
#include "mediation/protocol/protocol_class.h"

#include <atomic>

#include "mediation/protocol/vms_base_prot.h"

namespace kx::mediation {
namespace {

std::atomic<TVMSProtClass> registered{nullptr};

}  // namespace

void RegisterProtocolClass(TVMSProtClass create) { registered.store(create); }

TVMSProtClass RegisteredProtocolClass() {
  const TVMSProtClass create = registered.load();
  return create != nullptr ? create : &TVMSBaseProt::Create;
}

std::unique_ptr<tSMProt> CreateProtocolObject(const TProtocolDependencies& dependencies) {
  return RegisteredProtocolClass()(dependencies);
}

}  // namespace kx::mediation
