#pragma once
// The class of the program's protocol object, chosen at program start: an edition names its
// class (this build TVMSProtBeraterDUO) to the factory that makes the object; TVMSBaseProt is
// the class of an edition without one of its own. A class is its factory (its virtual
// constructor), e.g. &TVMSProtBeraterDUO::Create.

#include <memory>

#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/sm_prot.h"

namespace kx::mediation {

using ProtocolCreateFunction =
    std::unique_ptr<tSMProt> (*)(const ProtocolDependencies& dependencies);

}  // namespace kx::mediation
