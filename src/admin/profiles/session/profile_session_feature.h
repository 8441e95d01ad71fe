#pragma once
// The live configuration in a session: what the profiles change reaches the participant, and
// what the participant sends is applied through the profile book's whitelist.
//
// When the peer connection is made the feature queues every option the participant takes (the
// profile chosen before the session included); later changes (a profile applied, an option set)
// are queued as they come and go out with the next answer, in order. A received
// Msg_Configuration goes to ProfileBook::ApplyReceived. A configuration text too long for one
// record is logged and dropped, in either direction.
//
// It sets itself as the book's sender for its lifetime. Main thread only; it must outlive every
// session it is registered with.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/configuration_sender.h"
#include "admin/profiles/profile_book.h"
#include "session/sitzung/session_feature.h"

namespace kx::profiles {

class ProfileSessionFeature final : public session::sitzung::SessionFeature,
                                    public ConfigurationSender,
                                    private session::connection::ConfigurationFunctions,
                                    private session::connection::ConfigurationSource {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  ProfileSessionFeature(ProfileBook& book, LogSink log);
  ~ProfileSessionFeature() override;

  void OnSessionEvent(session::sitzung::SessionEvent event) override;
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;

  bool SendConfiguration(std::string_view text) override;

  // The texts waiting for the next answer.
  const std::vector<std::string>& Pending() const { return pending_; }

 private:
  bool ConfigurationReceived(std::span<const std::uint8_t> text) override;
  void AppendChanges(session::connection::CycleAppender& answer) override;
  void Log(const std::string& line) const;

  ProfileBook& book_;
  LogSink log_;
  bool connected_ = false;
  std::vector<std::string> pending_;
};

}  // namespace kx::profiles
