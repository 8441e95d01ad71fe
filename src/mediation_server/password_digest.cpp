/*
 * Decodes a consultant's password digest text by trying the program's Base64 alphabet first and
 * then the MIME one, accepting the first decoding that yields exactly 32 bytes.
 */
#include "mediation_server/password_digest.h"

#include "foundation/mime_base64.h"

namespace kx::mediation_server {

std::optional<std::string> DecodePasswordDigest(std::string_view text) {
  for (const auto alphabet :
       {foundation::MimeBase64Alphabet::kProgram, foundation::MimeBase64Alphabet::kMime}) {
    auto bytes = foundation::MimeBase64Decode(text, alphabet);
    if (bytes && bytes->size() == kPasswordDigestBytes) return bytes;
  }
  return std::nullopt;
}

}  // namespace kx::mediation_server
