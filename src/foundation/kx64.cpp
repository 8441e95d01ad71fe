/*
 * Builds and reads the "kx64" form by enciphering the text's Windows-1252 bytes with TextCipher
 * and writing them as hexadecimal after the prefix; decoding undoes each step in reverse order.
 */
#include "foundation/kx64.h"

#include "foundation/hex_text.h"
#include "foundation/text_cipher.h"
#include "foundation/win1252.h"

namespace kx::foundation {
namespace {

constexpr std::string_view kPrefix = "kx64";

}  // namespace

std::string EncodeKx64(std::string_view text, std::string_view keyText) {
  return std::string(kPrefix) + HexEncode(TextCipher(keyText).Encipher(Utf8ToWin1252(text)));
}

std::optional<std::string> DecodeKx64(std::string_view text, std::string_view keyText) {
  // Only the prefix and the hex digits are checked; the deciphered bytes are converted whatever
  // they are.
  if (!text.starts_with(kPrefix)) return std::nullopt;
  const auto enciphered = HexDecode(text.substr(kPrefix.size()));
  if (!enciphered) return std::nullopt;
  return Win1252ToUtf8(TextCipher(keyText).Decipher(*enciphered));
}

}  // namespace kx::foundation
