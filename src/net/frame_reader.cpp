/*
 * Cuts an incoming byte stream into length-prefixed frames and tracks the socket's receive and
 * send state alongside. Feed appends header bytes until the length field is known, then body bytes
 * up to the frame's end. It stops there, so the bytes left over go back to the caller. After a
 * delivered frame, BeginSend and EndSend move the state on, and bytes fed in the meantime are only
 * counted as junk.
 */
#include "net/frame_reader.h"

#include <algorithm>

#include "net/frame_format.h"
#include "net/socket_errors.h"

namespace kx::net {

namespace {
constexpr std::size_t kGrowStep = 8192;
}  // namespace

FrameReader::Result FrameReader::Feed(std::span<const std::uint8_t> bytes) {
  if (error_ != 0) return Result{Status::kFailed, 0, 0, error_};
  // While a frame is awaiting or sending its answer, incoming bytes are counted, not stored.
  if (state_ == SockState::kDelivered || state_ == SockState::kSending) {
    return TakeJunk(bytes.size());
  }
  if (bytes.empty()) return Result{};
  // Starting a new frame drops the previous frame's bytes, which ends the validity of Body().
  if (state_ == SockState::kIdle) {
    buffer_.clear();
    frame_bytes_ = 0;
    state_ = SockState::kReceiving;
  }

  std::size_t taken = 0;
  if (frame_bytes_ == 0) {
    // Only the missing part of the 4-byte header is taken: with 1 byte buffered and 10 offered, 3
    // are taken.
    const std::size_t header_part = std::min(kFrameHeaderBytes - buffer_.size(), bytes.size());
    Append(bytes.first(header_part));
    taken = header_part;
    if (buffer_.size() < kFrameHeaderBytes) return Result{Status::kNeedMore, taken, 0, 0};
    const std::int32_t length =
        ReadLengthField(std::span<const std::uint8_t, kFrameHeaderBytes>(buffer_.data(), 4));
    if (length < 0 || length > kMaxBodyLenField) return Fail(kErrBodyLenBad, taken, 0);
    frame_bytes_ = kFrameHeaderBytes + static_cast<std::size_t>(length);
  }

  // Never hold more than kMaxFrameBytes: a frame that needs more fails on the byte after that.
  const std::size_t room = std::min(frame_bytes_, kMaxFrameBytes) - buffer_.size();
  // Example: a field of 200000 makes frame_bytes_ 200004, but room stops growing once 131072 bytes
  // are buffered.
  const std::size_t body_part = std::min(room, bytes.size() - taken);
  Append(bytes.subspan(taken, body_part));
  taken += body_part;
  if (buffer_.size() == frame_bytes_) {
    state_ = SockState::kDelivered;
    return Result{Status::kFrame, taken, 0, 0};
  }
  // Leftover input here means the buffer is full but the frame is unfinished. consumed includes
  // the one byte that crossed the limit.
  if (taken < bytes.size()) return Fail(kErrChunkTooBig, taken + 1, 0);
  return Result{Status::kNeedMore, taken, 0, 0};
}

FrameReader::Result FrameReader::TakeJunk(std::size_t count) {
  if (error_ != 0) return Result{Status::kFailed, 0, 0, error_};
  junk_count_ += count;
  // On failure all count bytes are still reported as both consumed and junk.
  if (junk_count_ > kMaxJunkBytes) return Fail(kErrJunk, count, count);
  return Result{Status::kNeedMore, count, count, 0};
}

std::span<const std::uint8_t> FrameReader::Body() const {
  // The span is empty unless a whole frame is held. A zero-length frame also gives an empty span.
  if (frame_bytes_ == 0 || buffer_.size() != frame_bytes_) return {};
  return std::span<const std::uint8_t>(buffer_).subspan(kFrameHeaderBytes);
}

void FrameReader::SetConnected() {
  // Only from kIdle, so a socket that has already received a frame keeps its state.
  if (state_ == SockState::kIdle) state_ = SockState::kDelivered;
}

bool FrameReader::BeginSend() {
  if (error_ != 0 || state_ != SockState::kDelivered) return false;
  state_ = SockState::kSending;
  junk_count_ = 0;
  return true;
}

void FrameReader::EndSend() {
  if (state_ != SockState::kSending) return;
  state_ = SockState::kIdle;
  // A large frame's buffer goes back once it is answered, so a long session that once carried
  // a big frame does not keep its size for good.
  if (buffer_.capacity() > kKeptCapacity) std::vector<std::uint8_t>().swap(buffer_);
}

FrameReader::Result FrameReader::Fail(int error, std::size_t consumed, std::size_t junk) {
  error_ = error;
  return Result{Status::kFailed, consumed, junk, error};
}

void FrameReader::Append(std::span<const std::uint8_t> bytes) {
  const std::size_t needed = buffer_.size() + bytes.size();
  if (needed > buffer_.capacity()) {
    // Rounds up to a multiple of 8192, capped at 131072. For example, needing 8193 bytes reserves
    // 16384.
    const std::size_t stepped = (needed + kGrowStep - 1) / kGrowStep * kGrowStep;
    buffer_.reserve(std::min(stepped, kMaxFrameBytes));
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

}  // namespace kx::net
