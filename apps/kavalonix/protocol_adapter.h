#pragma once
// The start-up's view of the protocol object (mediation::tSMProt), which it owns; on_freed runs
// when the object is freed, so that whoever hands the object on knows it is gone.

#include <functional>
#include <memory>

#include "mediation/protocol/sm_prot.h"
#include "startup/mediation_protocol.h"

namespace kx::app {

class ProtocolAdapter final : public startup::MediationProtocol {
 public:
  ProtocolAdapter(std::unique_ptr<mediation::tSMProt> protocol, std::function<void()> on_freed)
      : protocol_(std::move(protocol)), on_freed_(std::move(on_freed)) {}
  ~ProtocolAdapter() override {
    protocol_.reset();  // signs out
    on_freed_();
  }

  void SetConfigurationCompleteEvent(std::function<void()> event) override {
    protocol_->on_configuration_complete = std::move(event);
  }
  bool SignOn() override { return protocol_->SignOn(); }
  void NotifyClosing() override { protocol_->NotifyClosing(); }
  std::int32_t SessionNumber() const override { return protocol_->session_number; }

 private:
  std::unique_ptr<mediation::tSMProt> protocol_;
  std::function<void()> on_freed_;
};

}  // namespace kx::app
