#pragma once
// TVMSProtBeraterDUO: the consultant's protocol object of this program's edition. It offers the
// computer's own address for a direct connection when ptpb is on (the address it reports,
// where the direct listener listens, as "<ip>:2000/TCP(8)" and "<ip>:80/HTTP(8)") and registers
// at the communication server in the role "O".

#include <memory>
#include <string>

#include "mediation/protocol/vms_prot_berater.h"

namespace kx::mediation {

class TVMSProtBeraterDUO final : public TVMSProtBerater {
 public:
  explicit TVMSProtBeraterDUO(const ProtocolDependencies& dependencies)
      : TVMSProtBerater(dependencies) {}

  // The virtual constructor of this class (protocol_class.h).
  static std::unique_ptr<tSMProt> Create(const ProtocolDependencies& dependencies);

 protected:
  std::string RegistrationRole() const override { return "O"; }
  TVerbindungsDaten2 OwnConnectionData() override;
};

}  // namespace kx::mediation
