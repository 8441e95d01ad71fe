#include "session/sitzung/end_text_builder.h"

#include "foundation/int_text.h"
#include "http/error_numbers.h"
#include "net/transport/transport_packet.h"
#include "session/sitzung/sitzung_texts.h"

namespace kx::session::sitzung {

using foundation::IntToStr;
namespace transport_error = net::transport_error;

void EndTextBuilder::PeerError(std::int64_t code, bool from_listener) {
  if (code == transport_error::kRefused) {
    text_ += texts::kPeerRefused;
  } else if (code > transport_error::kAcknowledged &&
             (from_listener || code != transport_error::kNoConnection)) {
    text_ += std::string(texts::kPeerErrorCode) + IntToStr(code);
  }
}

void EndTextBuilder::SocketError(std::int64_t code) {
  if (code == 0 || code == transport_error::kAcknowledged) return;
  if (code == transport_error::kInactive || code == http::kErrorTimeout) {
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
