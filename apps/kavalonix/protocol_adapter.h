#pragma once
// The start-up's view of a protocol object of the registered class (mediation::tSMProt).

#include <memory>

#include "mediation/protocol/sm_prot.h"
#include "startup/mediation_protocol.h"

namespace kx::app {

class ProtocolAdapter final : public startup::MediationProtocol {
 public:
  explicit ProtocolAdapter(std::unique_ptr<mediation::tSMProt> protocol)
      : protocol_(std::move(protocol)) {}

  void SetConfigurationCompleteEvent(std::function<void()> event) override {
    protocol_->on_configuration_complete = std::move(event);
  }
  bool SignOn() override { return protocol_->SignOn(); }
  void NotifyClosing() override { protocol_->NotifyClosing(); }
  std::int32_t SessionNumber() const override { return protocol_->session_number; }

  // For the session object, which reads the connection data and reports through it.
  mediation::tSMProt& Object() { return *protocol_; }

 private:
  std::unique_ptr<mediation::tSMProt> protocol_;
};

}  // namespace kx::app
