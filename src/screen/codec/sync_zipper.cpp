/*
 * Holds a deflate and an inflate z_stream behind a pointer, keeping zlib types out of the header.
 * Both are set up in the constructor, which frees the deflater if the inflater fails, and both are
 * ended in the destructor. Each call resets its stream first, so no history carries over from one
 * update to the next.
 */
#include "screen/codec/sync_zipper.h"

#include <zlib.h>

#include <stdexcept>

namespace kx::screen {

struct tSyncZipper::Streams {
  z_stream deflater{};
  z_stream inflater{};
};

tSyncZipper::tSyncZipper() : streams_(std::make_unique<Streams>()) {
  if (deflateInit2(&streams_->deflater, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  if (inflateInit2(&streams_->inflater, 15) != Z_OK) {
    deflateEnd(&streams_->deflater);
    throw std::runtime_error("inflateInit2 failed");
  }
}

tSyncZipper::~tSyncZipper() {
  deflateEnd(&streams_->deflater);
  inflateEnd(&streams_->inflater);
}

std::optional<Bytes> tSyncZipper::Compress(std::span<const std::uint8_t> raw) {
  z_stream& z = streams_->deflater;
  if (deflateReset(&z) != Z_OK) return std::nullopt;
  // One spare byte tells "fits exactly" from "needs more room".
  Bytes out(kMaxDeflated + 1);
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_SYNC_FLUSH);
  // A full output buffer means the spare byte was reached, so the body would exceed kMaxDeflated.
  if (rc != Z_OK || z.avail_in != 0 || z.avail_out == 0) return std::nullopt;
  out.resize(out.size() - z.avail_out);
  if (out.size() > kMaxDeflated) return std::nullopt;
  return out;
}

std::optional<Bytes> tSyncZipper::Inflate(std::span<const std::uint8_t> body) {
  z_stream& z = streams_->inflater;
  if (inflateReset(&z) != Z_OK) return std::nullopt;
  Bytes out(kMaxInflated + 1);
  z.next_in = const_cast<Bytef*>(body.data());
  z.avail_in = static_cast<uInt>(body.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_SYNC_FLUSH);
  // Leftover input fails, and so does a full buffer with the spare byte included. Z_STREAM_END is
  // accepted as well as Z_OK.
  if ((rc != Z_OK && rc != Z_STREAM_END) || z.avail_in != 0 || z.avail_out == 0) {
    return std::nullopt;
  }
  out.resize(out.size() - z.avail_out);
  return out;
}

}  // namespace kx::screen
