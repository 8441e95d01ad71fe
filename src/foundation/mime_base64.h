#pragma once
// Standard Base64 (RFC 4648: most significant bits first, "=" padding to a multiple of four
// characters) over two alphabets: the MIME one ("+" and "/" as the digits 62 and 63), used for
// stored password hashes, and the program's own (base64.h: "(" and ")" in their places), used
// where a digest is written into an RPC data object.

#include <optional>
#include <string>
#include <string_view>

namespace kx::foundation {

enum class MimeBase64Alphabet {
  kMime,     // "A".."Z", "a".."z", "0".."9", "+", "/"
  kProgram,  // "A".."Z", "a".."z", "0".."9", "(", ")"
};

// Bytes (one char per byte) to padded Base64 text.
std::string MimeBase64Encode(std::string_view bytes, MimeBase64Alphabet alphabet);

// Strict decoding: the length must be a multiple of four, every character must belong to the
// alphabet except one or two "=" at the very end, and the bits a padded group leaves over must
// be zero. Anything else (including line breaks and blanks) gives std::nullopt, so only texts
// that MimeBase64Encode can produce are accepted.
std::optional<std::string> MimeBase64Decode(std::string_view text, MimeBase64Alphabet alphabet);

}  // namespace kx::foundation
