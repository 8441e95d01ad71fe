#pragma once
// What the peer exchange needs of the session's other functions: chat, file transfer, voice,
// video, system information, the whiteboard and the live configuration. One interface per
// direction: the ...Functions take what arrives from the peer (and the file workers answer what
// they are given), the
// ...Source interfaces add what a function produces to each answer. Each interface has empty
// defaults, which are what runs until its module exists: received records are dropped, nothing
// is produced. The session collects them from its registered features
// (session/sitzung/session_feature.h). Main thread only; spans are valid only during the call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "session/connection/cycle_appender.h"
#include "session/connection/peer_protocol.h"
#include "session/connection/screen_sides.h"

namespace kx::session::connection {

// What the chat's records depend on, as the connection knows it at the call: the agreed
// "CHATVERS" version (0 until agreed), this side's participant handle and the peer's display
// name (empty until the peer sent it).
struct ChatTerms {
  std::int32_t version = 0;
  std::int32_t own_handle = -1;
  std::string_view peer_name;
};

class ChatFunctions {
 public:
  virtual ~ChatFunctions() = default;
  // A chat line arrived (Msg_Chat). Returns what the recording keeps of it ("name: text"), or
  // nothing when the line was refused.
  virtual std::optional<std::string> LineReceived(std::span<const std::uint8_t> /*line*/,
                                                  const ChatTerms& /*terms*/) {
    return std::nullopt;
  }
};

class FileFunctions {
 public:
  virtual ~FileFunctions() = default;
  // The text records of the transfer workers, the store and the confirmation dialog
  // (kinds 22, 23, 28, 36, 62, 63) and the peer's file type filter (54).
  virtual void TextRecord(MsgKind /*kind*/, std::span<const std::uint8_t> /*text*/) {}
  // Transfer worker (9) and store worker (34) channels: the received data in, the answer out.
  virtual std::vector<std::uint8_t> TransferAnswer(std::span<const std::uint8_t> /*data*/,
                                                   std::size_t /*budget*/) {
    return {};
  }
  virtual std::vector<std::uint8_t> StoreAnswer(std::span<const std::uint8_t> /*data*/,
                                                std::size_t /*budget*/) {
    return {};
  }
  virtual void ListingReceived(std::span<const std::uint8_t> /*listing*/) {}
};

class VoiceFunctions {
 public:
  virtual ~VoiceFunctions() = default;
  // The payloads of voice data records that came one after another in a cycle, in order.
  virtual void BurstReceived(std::span<const std::span<const std::uint8_t>> /*items*/) {}
  virtual void FormatReceived(std::uint8_t /*format*/) {}
};

class VideoFunctions {
 public:
  virtual ~VideoFunctions() = default;
  virtual void DataInReceived(std::span<const std::uint8_t> /*data*/) {}
  virtual void ControlReceived(std::span<const std::uint8_t> /*data*/) {}
};

class SystemInfoFunctions {
 public:
  virtual ~SystemInfoFunctions() = default;
  virtual void ReportReceived(std::span<const std::uint8_t> /*text*/) {}
};

class WhiteboardFunctions {
 public:
  virtual ~WhiteboardFunctions() = default;
  virtual void PointerReceived(std::span<const std::uint8_t> /*data*/) {}
};

class ConfigurationFunctions {
 public:
  virtual ~ConfigurationFunctions() = default;
  // A Msg_Configuration from the peer. Returns whether a function took it; the connection logs
  // the keys of one nobody took.
  virtual bool ConfigurationReceived(std::span<const std::uint8_t> /*text*/) { return false; }
};

class WhiteboardSource {
 public:
  virtual ~WhiteboardSource() = default;
  // Appends the whiteboard records (Msg_WhiteboardPointer) waiting since the last cycle.
  virtual void AppendPointerRecords(CycleAppender& /*answer*/) {}
};

class ChatSource {
 public:
  virtual ~ChatSource() = default;
  // Appends every line typed or forwarded since the last cycle (Msg_Chat) and the pushed links
  // (Msg_ChatLink); the typed lines also go to the recording (CycleAppender::RecordOwnText).
  virtual void AppendTypedLines(CycleAppender& /*answer*/, const ChatTerms& /*terms*/) {}
};

class FileListingSource {
 public:
  virtual ~FileListingSource() = default;
  // The own file-server listing, sent in every answer and applied to the own client too.
  // Nothing while the file module is not connected.
  virtual std::optional<std::vector<std::uint8_t>> OwnListing() { return std::nullopt; }
  // Appends the file records waiting to go (offers, answers, download and delete requests).
  virtual void AppendFileRecords(CycleAppender& /*answer*/) {}
};

class VoiceSource {
 public:
  virtual ~VoiceSource() = default;
  // Appends the captured voice records and adapts the quality.
  virtual void AppendCaptured(CycleAppender& /*answer*/) {}
};

class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Appends the captured video records (at most every 120 ms; the connection times it).
  virtual void AppendCaptured(CycleAppender& /*answer*/) {}
};

class ConfigurationSource {
 public:
  virtual ~ConfigurationSource() = default;
  // Appends the configuration changes made since the last cycle (Msg_Configuration).
  virtual void AppendChanges(CycleAppender& /*answer*/) {}
};

// The function modules a connection talks to. A null member (or screen side) stands for a
// function the program does not have (yet): the connection uses the empty default in its place.
// Each given member must outlive the connection.
struct SessionFunctions {
  ScreenSides screen;
  ChatFunctions* chat = nullptr;
  FileFunctions* files = nullptr;
  VoiceFunctions* voice = nullptr;
  VideoFunctions* video = nullptr;
  SystemInfoFunctions* system_info = nullptr;
  WhiteboardFunctions* whiteboard = nullptr;
  ConfigurationFunctions* configuration = nullptr;
  ChatSource* chat_source = nullptr;
  FileListingSource* file_listing = nullptr;
  VoiceSource* voice_source = nullptr;
  VideoSource* video_source = nullptr;
  ConfigurationSource* configuration_source = nullptr;
  WhiteboardSource* whiteboard_source = nullptr;
};

// The same functions with every null member replaced by the function's empty default.
SessionFunctions WithEmptyDefaults(SessionFunctions functions);

}  // namespace kx::session::connection
