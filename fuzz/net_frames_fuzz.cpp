// The frame reader on arbitrary byte streams cut into arbitrary pieces, as a socket feeds it:
// optionally behind a proxy's answer to CONNECT, answering each frame after the piece that
// completed it. Checks that nothing is buffered beyond the frame limit and that every verdict
// is one the reader may give.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/connect_handshake.h"
#include "net/frame_format.h"
#include "net/frame_reader.h"
#include "net/socket_errors.h"

namespace {

using kx::net::FrameReader;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Feeds one piece the way a socket does; false once the reader failed.
bool FeedPiece(FrameReader& reader, std::span<const std::uint8_t> piece) {
  while (!piece.empty()) {
    const FrameReader::Result result = reader.Feed(piece);
    Check(result.consumed <= piece.size());
    Check(reader.Capacity() <= kx::net::kMaxFrameBytes);
    if (result.status == FrameReader::Status::kFailed) {
      Check(result.error == kx::net::kErrJunk || result.error == kx::net::kErrChunkTooBig ||
            result.error == kx::net::kErrBodyLenBad);
      return false;
    }
    piece = piece.subspan(result.consumed);
    if (result.status != FrameReader::Status::kFrame) continue;
    Check(reader.Body().size() <= kx::net::kMaxBodyBytes);
    if (!piece.empty() && reader.TakeJunk(piece.size()).status == FrameReader::Status::kFailed) {
      return false;
    }
    Check(reader.BeginSend());
    reader.EndSend();
    return true;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool through_proxy = in.ConsumeBool();
  std::vector<std::size_t> pieces(in.ConsumeIntegralInRange<std::size_t>(0, 32));
  for (std::size_t& piece : pieces) piece = in.ConsumeIntegralInRange<std::size_t>(1, 9000);
  const std::string stream = in.ConsumeRemainingBytesAsString();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());

  FrameReader reader;
  bool established = !through_proxy;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= pieces.size() && start < stream.size(); ++i) {
    const std::size_t end =
        i < pieces.size() ? std::min(stream.size(), start + pieces[i]) : stream.size();
    std::size_t from = start;
    if (!established) {
      const kx::net::ConnectReply reply =
          kx::net::ParseConnectReply(std::string_view(stream).substr(0, end));
      if (reply.status == kx::net::ConnectReply::Status::kNeedMore) {
        start = end;
        continue;
      }
      if (reply.status != kx::net::ConnectReply::Status::kEstablished) return 0;
      Check(reply.header_bytes <= end && reply.header_bytes <= kx::net::kMaxReplyHeaderBytes);
      Check(reply.code >= 200 && reply.code <= 299);
      established = true;
      from = reply.header_bytes;
    }
    if (!FeedPiece(reader, std::span<const std::uint8_t>(bytes + from, end - from))) return 0;
    start = end;
  }
  return 0;
}
