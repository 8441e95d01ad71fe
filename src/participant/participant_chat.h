#pragma once
// The participant's chat, scriptable for tests and demonstrations: every line the consultant
// sends is printed ("chat: <name>: <text>"), every pushed link too ("link: <name>: <link>");
// with a reply text each printed line is answered with it, and a text to say goes out once
// when the session runs.
//
// Records, as the consultant's program speaks them: a chat line (kind 24) is, below chat
// version 2, the sender name, the byte 0x02, the recipient name, 0x02 and the text; at version 2
// a little-endian 32-bit sender handle, the sender name, a 32-bit recipient handle, the
// recipient name and the text, each name and text as a 32-bit byte count and the bytes. A pushed
// link (kind 65) has both handles first, then the two names and the link. Texts are
// Windows-1252. This side's lines go to everybody: the recipient "$$&&77$$99%%KRAX$$", handle 0.
//
// The consultant sends every line it receives back with its next cycle, for the other
// participants behind it; this side recognises its own lines coming back (same sender,
// recipient and text, in the order sent) and neither prints nor answers them, so two scripted
// sides never talk in a loop.
//
// Limits: a name longer than kMaxNameBytes, a text longer than kMaxTextBytes or a record whose
// counts do not match its length is dropped with one line to the log. Printed lines hold no
// control characters, so the consultant cannot steer the terminal. At most kMaxQueued own lines
// wait to be sent and kMaxEchoes are remembered; older ones go first.
//
// Loop thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "session/connection/peer_protocol.h"

namespace kx::participant {

class ParticipantChat {
 public:
  static constexpr std::size_t kMaxNameBytes = 1024;
  static constexpr std::size_t kMaxTextBytes = 16 * 1024;
  static constexpr std::size_t kMaxQueued = 256;
  static constexpr std::size_t kMaxEchoes = 256;

  using LineSink = std::function<void(std::string_view line)>;
  // Adds one record to the answer; false when it does not fit.
  using Put =
      std::function<bool(session::connection::MsgKind kind, std::span<const std::uint8_t> data)>;

  struct Script {
    std::string name = "Teilnehmer";   // this side's sender name
    std::int32_t handle = -1;          // this side's participant handle
    std::optional<std::string> reply;  // answers every printed line
    std::optional<std::string> say;    // said once when the session runs
  };

  // output gets the printed lines, log the dropped records.
  ParticipantChat(Script script, LineSink output, LineSink log);

  void SessionRunning();
  void Received(session::connection::MsgKind kind, std::span<const std::uint8_t> data,
                std::int32_t version);
  // Adds the waiting lines in the form of version until one does not fit.
  void Send(std::int32_t version, const Put& put);

 private:
  struct Line {
    std::string sender;
    std::string recipient;
    std::string text;
    std::int32_t sender_handle = -1;
    std::int32_t recipient_handle = -1;
  };
  static std::optional<Line> ReadLine(std::span<const std::uint8_t> data, std::int32_t version);
  static std::optional<Line> ReadLink(std::span<const std::uint8_t> data);
  static std::string Printable(std::string_view text);
  void Queue(const std::string& text);
  bool IsOwnEcho(const Line& line);

  Script script_;
  LineSink output_;
  LineSink log_;
  bool said_ = false;
  std::deque<std::string> queued_;
  std::deque<Line> sent_;  // own lines the consultant may send back
};

}  // namespace kx::participant
