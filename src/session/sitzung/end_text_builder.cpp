/*
 * Builds the end text by appending either a fixed text or a code number for each reported error.
 * An unreachable server replaces everything, and an empty end becomes one space.
 */
#include "session/sitzung/end_text_builder.h"

#include <optional>

#include "foundation/int_text.h"
#include "http/error_numbers.h"
#include "net/transport/transport_error.h"
#include "session/sitzung/sitzung_texts.h"

namespace kx::session::sitzung {

using foundation::CodeNumber;
using foundation::IntToStr;
using foundation::IsCode;
using net::TransportError;

void EndTextBuilder::PeerError(std::int64_t code, bool from_listener) {
  // The peer may report any number; only the transport's own codes are told apart.
  const std::optional<TransportError> known = foundation::KnownCode<TransportError>(code);
  // A refusal gets its text whether the server or the listener reports it.
  if (known == TransportError::kRefused) {
    text_ += texts::kPeerRefused;
    return;
  }
  // This also drops any negative code, because such codes compare below kAcknowledged.
  if (code <= CodeNumber(TransportError::kAcknowledged)) return;
  if (known == TransportError::kNoConnection && !from_listener) return;
  text_ += std::string(texts::kPeerErrorCode) + IntToStr(code);
}

void EndTextBuilder::SocketError(std::int64_t code) {
  // Only zero and kAcknowledged add nothing here. Unlike in PeerError, other small or negative
  // codes are written out.
  if (code == 0 || IsCode(code, TransportError::kAcknowledged)) return;
  if (IsCode(code, TransportError::kInactive) || code == http::kErrorTimeout) {
    text_ += texts::kConnectionLost;
  } else {
    text_ += std::string(texts::kErrorCode) + IntToStr(code);
  }
}

void EndTextBuilder::NoServer() { text_ = texts::kUnusableSystem; }

void EndTextBuilder::Closed() {
  if (text_.empty()) text_.push_back(' ');
}

}  // namespace kx::session::sitzung
