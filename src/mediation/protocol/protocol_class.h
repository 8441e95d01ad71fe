#pragma once
// The class of the program's protocol object, chosen at start: an edition registers its class
// before the start-up sequence creates the object; without a registration TVMSBaseProt is used.
// A class is its factory (its virtual constructor), e.g. &TVMSProtBeraterDUO::Create.
//
// Threads: register before any other thread asks (the start-up runs on the main thread).

#include <memory>

#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/sm_prot.h"

namespace kx::mediation {

using TVMSProtClass = std::unique_ptr<tSMProt> (*)(const TProtocolDependencies& dependencies);

// Replaces the registered class; nullptr returns to the default.
void RegisterProtocolClass(TVMSProtClass create);
TVMSProtClass RegisteredProtocolClass();

// A new protocol object of the registered class.
std::unique_ptr<tSMProt> CreateProtocolObject(const TProtocolDependencies& dependencies);

}  // namespace kx::mediation
