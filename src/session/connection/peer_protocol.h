#pragma once
// The values both programs of a session share for their peer exchange: record kinds, the cycle
// framing, the end marker, the hello layout and the oldest peer build accepted. The
// consultant's tClientConnection and the participant's ParticipantConnection both include this
// header, so they can never disagree. docs/protocol.md ("Peer cycles") describes the wire form.
//
// A cycle is zero or more records (kind: 1 byte, data length n: 2 bytes little-endian, n data
// bytes) followed by the 4-byte end marker. Enciphered, it is the byte 7 followed by the whole
// plain form under the session cipher. No record kind is 7, so the first byte tells the forms
// apart; the end marker's first byte is not 7 either, so a cycle without records is never
// mistaken for an enciphered one.

#include <array>
#include <cstddef>
#include <cstdint>

#include "net/transport/transport_packet.h"

namespace kx::session::connection {

// Record kinds.
enum class MsgKind : std::uint8_t {
  kHello = 1,
  kHelloAnswer = 2,
  kStartShowing = 3,
  kStartWatching = 4,
  kScreenData = 5,
  kWatcherData = 6,
  kTransferData = 9,
  kUserName = 12,
  kUserNumber = 13,
  kPeerRestarting = 15,
  kCodeRequest = 16,
  kCode = 17,
  kComputerName = 18,
  kPermissions = 19,
  kBlockInput = 20,
  kFeatures = 21,
  kFileConfirm = 22,
  kFileSenderA = 23,
  kChat = 24,
  kCodeCancelled = 26,
  kCodeRetry = 27,
  kFileServerCommand = 28,
  kVoiceData = 29,
  kFileServerData = 34,
  kFileServerListing = 35,
  kFileSenderB = 36,
  kRemoteControl = 38,
  kWhiteboardPointer = 39,
  kConfiguration = 40,
  kVideoData = 44,
  kVideoDataIn = 45,
  kVideoControl = 46,
  kVersionOffer = 47,
  kVersionList = 48,
  kVersionAgreed = 49,
  kCodeWrong = 50,
  kSysInfoReport = 51,
  kSysInfoRequest = 52,
  kFileTypeFilter = 54,
  kRefreshScreen = 57,
  kShowerOption = 58,
  kFileConfirmB = 62,
  kFileSenderC = 63,
  kVoiceFormat = 64,
  kChatLink = 65,
  kRecording = 66,
  kRestartComputer = 67,
  kRecordingCheck = 68,
};

// The first byte of an enciphered cycle.
inline constexpr std::uint8_t kEncipheredMark = 7;

// The end marker, as it stands on the wire ("KXCE"). Its first byte is not kEncipheredMark.
inline constexpr std::array<std::uint8_t, 4> kEndMarker = {0x4B, 0x58, 0x43, 0x45};
static_assert(kEndMarker[0] != kEncipheredMark);

// A whole cycle, enciphered form included, must fit one data packet of the transport.
inline constexpr std::size_t kMaxCycleBytes = net::kMaxDataPayloadBytes;
inline constexpr std::size_t kRecordHeaderBytes = 3;
// The largest record data that fits an otherwise empty enciphered cycle; a longer record could
// never be sent, so it is refused when it is made.
inline constexpr std::size_t kMaxRecordData =
    kMaxCycleBytes - 1 - kEndMarker.size() - kRecordHeaderBytes;
// Queued records are appended only while the answer holds fewer bytes than this, so the screen
// update and the file channels still find room in the same packet.
inline constexpr std::size_t kQueueStopBytes = 60000;

// Msg_Hello: four 32-bit version numbers, the 16-byte check block, 4 reserved bytes.
inline constexpr std::size_t kHelloBytes = 36;
inline constexpr std::size_t kCheckBlockBytes = 16;
// Msg_HelloAnswer: status, key check, initial direction (1 byte each), agreed build (4 bytes).
inline constexpr std::size_t kHelloAnswerBytes = 7;
// A peer whose build is at most this is refused.
inline constexpr std::int32_t kNewestRefusedBuild = 476;

// Msg_Recording values: 1 recording, 2 paused; 3 asks the showing side for a whole picture to
// start a recording from, which it confirms with 1.
inline constexpr std::uint32_t kRecordingRunning = 1;
inline constexpr std::uint32_t kRecordingPaused = 2;
inline constexpr std::uint32_t kRecordingNeedsPicture = 3;

// Hello answer status values.
inline constexpr std::uint8_t kHelloRefused = 0;
inline constexpr std::uint8_t kHelloAccepted = 1;
inline constexpr std::uint8_t kHelloAcceptedWithFileFeature = 3;

// Records of the session's functions (screen, chat, files, voice, video, whiteboard, system
// information, configuration). None is acted on before the peer's key was checked, and after
// the check a cycle holding one always goes out enciphered.
constexpr bool IsFunctionRecord(std::uint8_t kind) {
  switch (static_cast<MsgKind>(kind)) {
    case MsgKind::kScreenData:
    case MsgKind::kWatcherData:
    case MsgKind::kTransferData:
    case MsgKind::kFileConfirm:
    case MsgKind::kFileSenderA:
    case MsgKind::kChat:
    case MsgKind::kFileServerCommand:
    case MsgKind::kVoiceData:
    case MsgKind::kFileServerData:
    case MsgKind::kFileServerListing:
    case MsgKind::kFileSenderB:
    case MsgKind::kWhiteboardPointer:
    case MsgKind::kConfiguration:
    case MsgKind::kVideoData:
    case MsgKind::kVideoDataIn:
    case MsgKind::kVideoControl:
    case MsgKind::kSysInfoReport:
    case MsgKind::kSysInfoRequest:
    case MsgKind::kFileTypeFilter:
    case MsgKind::kRefreshScreen:
    case MsgKind::kShowerOption:
    case MsgKind::kFileConfirmB:
    case MsgKind::kFileSenderC:
    case MsgKind::kVoiceFormat:
    case MsgKind::kChatLink:
      return true;
    default:
      return false;
  }
}

// Records of the opening handshake. A cycle that holds one is answered plain (unless the answer
// carries a function record after the key check), because the hello's check block is
// enciphered on its own while the record is built.
constexpr bool IsHandshakeRecord(std::uint8_t kind) {
  return kind == 1 || kind == 2 || kind == 47 || kind == 48 || kind == 49;
}

// Records the handshake sends in plain cycles: the version records, hello and hello answer, and
// what follows the hello answer in either direction (permissions, computer name, features, user
// name and number, file type filter, and the participant's code request). After the key check
// these are the only records a plain cycle may carry: anyone on the path can write one, so an
// end, a restart, a direction switch or any function record counts only when enciphered.
constexpr bool IsPlainHandshakeRecord(std::uint8_t kind) {
  switch (static_cast<MsgKind>(kind)) {
    case MsgKind::kHello:
    case MsgKind::kHelloAnswer:
    case MsgKind::kVersionOffer:
    case MsgKind::kVersionList:
    case MsgKind::kVersionAgreed:
    case MsgKind::kPermissions:
    case MsgKind::kComputerName:
    case MsgKind::kFeatures:
    case MsgKind::kUserName:
    case MsgKind::kUserNumber:
    case MsgKind::kFileTypeFilter:
    case MsgKind::kCodeRequest:
      return true;
    default:
      return false;
  }
}

// Whether an answer goes out enciphered: never when it holds only the end marker; otherwise
// unless the received cycle held a handshake record, and always after the key check when it
// holds a function record or any other record the handshake does not send plain.
constexpr bool EncipherAnswer(bool holds_records, bool received_handshake, bool key_checked,
                              bool holds_record_needing_key) {
  if (!holds_records) return false;
  if (key_checked && holds_record_needing_key) return true;
  return !received_handshake;
}

}  // namespace kx::session::connection
