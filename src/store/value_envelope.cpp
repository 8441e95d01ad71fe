/*
 * Builds the cipher key text for a value's location and wraps values in the envelope or unwraps
 * them; an envelope opens correctly only with the key text of the location it was sealed for.
 */
#include "store/value_envelope.h"

#include <cstdint>

#include "foundation/text_cipher.h"
#include "store/name_case.h"

namespace kx::store {

std::string EnvelopeKeyText(std::string_view key_prefix, const ValueLocation& location) {
  std::string where(RootPrefix(location.root));
  where += location.key;
  where += '\\';
  where += location.name;
  return std::string(key_prefix) + UpperCaseName(where);
}

StoredValue SealValue(const StoredValue& plain, std::string_view key_text) {
  StoredValue sealed{kRegBinary, std::string(kEnvelopeMagic)};
  // The plain type follows the magic as four bytes, least significant first, and these two parts
  // make up the kEnvelopeHeaderSize header.
  for (int i = 0; i < 4; ++i) sealed.data += static_cast<char>((plain.type >> (8 * i)) & 0xFF);
  sealed.data += foundation::TextCipher(key_text).Encipher(plain.data);
  return sealed;
}

std::optional<StoredValue> OpenValue(const StoredValue& stored, std::string_view key_text) {
  const std::string_view data = stored.data;
  if (stored.type != kRegBinary || !data.starts_with(kEnvelopeMagic)) return stored;
  if (data.size() < kEnvelopeHeaderSize) return std::nullopt;
  std::uint32_t type = 0;
  // Walks header bytes 7 down to 4 to rebuild the little-endian type. Example: bytes 01 00 00 00
  // give kRegSz.
  for (std::size_t i = kEnvelopeHeaderSize; i-- > kEnvelopeMagic.size();) {
    type = (type << 8) | static_cast<std::uint8_t>(data[i]);
  }
  return StoredValue{type,
                     foundation::TextCipher(key_text).Decipher(data.substr(kEnvelopeHeaderSize))};
}

}  // namespace kx::store
