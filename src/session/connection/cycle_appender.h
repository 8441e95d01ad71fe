#pragma once
// How a function module adds its records to the answer that is being built (voice, video and
// chat in the per-cycle steps). Only valid during the call that hands it out.

#include <cstdint>
#include <span>
#include <string_view>

#include "session/connection/peer_protocol.h"

namespace kx::session::connection {

class CycleAppender {
 public:
  virtual ~CycleAppender() = default;
  // Adds the record, or queues it behind the messages already waiting when it does not fit.
  virtual void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) = 0;
  // Writes a text of this side's to the session recording under kind, as sent: the chat's own
  // lines, which the recording keeps as "name: text" rather than as their record.
  virtual void RecordOwnText(MsgKind kind, std::string_view utf8) = 0;
  // Bytes of records in the answer so far, for budgets.
  virtual std::size_t AnswerSize() const = 0;
};

}  // namespace kx::session::connection
