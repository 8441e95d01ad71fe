/*
 * Connects the profile book to the session's configuration records. While connected, texts from
 * the book are checked for size and queued. Each answer cycle flushes the queue in order, and
 * received texts go straight to the book. The connected flag and the queue are reset when a
 * session starts and when its end is requested.
 */
#include "admin/profiles/session/profile_session_feature.h"

#include "session/connection/peer_protocol.h"
#include "session/connection/record_values.h"

namespace kx::profiles {

namespace connection = session::connection;

ProfileSessionFeature::ProfileSessionFeature(ProfileBook& book, LogSink log)
    : book_(book), log_(std::move(log)) {
  // With the feature as the book's sender, the book's later changes reach SendConfiguration. The
  // destructor clears the sender so the book never calls into a destroyed feature.
  book_.SetSender(this);
}

ProfileSessionFeature::~ProfileSessionFeature() { book_.SetSender(nullptr); }

void ProfileSessionFeature::GiveRecordHandlers(connection::SessionFunctions& functions) {
  functions.configuration = this;
  functions.configuration_source = this;
  connected_ = true;
  // Texts left over from an earlier session are dropped before the full option set for the peer is
  // queued.
  pending_.clear();
  SendConfiguration(book_.OptionsForPeer());
}

void ProfileSessionFeature::OnSessionEvent(session::sitzung::SessionEvent event) {
  // Only an end request disconnects; afterwards SendConfiguration refuses and queues nothing.
  if (event != session::sitzung::SessionEvent::kEndRequested) return;
  connected_ = false;
  pending_.clear();
}

bool ProfileSessionFeature::SendConfiguration(std::string_view text) {
  if (!connected_) return false;
  // The limit applies to the encoded bytes, while the log line reports the text's character count.
  if (connection::TextBytes(text).size() > connection::kMaxRecordData) {
    Log("Msg_Configuration of " + std::to_string(text.size()) + " bytes not sent (too long)");
    return false;
  }
  // An empty text counts as sent but queues nothing.
  if (!text.empty()) pending_.emplace_back(text);
  return true;
}

void ProfileSessionFeature::AppendChanges(connection::CycleAppender& answer) {
  for (const std::string& text : pending_) {
    answer.AppendRecord(connection::MsgKind::kConfiguration, connection::TextBytes(text));
  }
  pending_.clear();
}

// Always reports success; the book itself checks the text and deals with refusals.
bool ProfileSessionFeature::ConfigurationReceived(std::span<const std::uint8_t> text) {
  book_.ApplyReceived(connection::BytesText(text));
  return true;
}

void ProfileSessionFeature::Log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace kx::profiles
