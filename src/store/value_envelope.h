#pragma once
// The envelope the program wraps around the values it writes itself.
//
// An envelope is a REG_BINARY value: the four characters "KXCR", the plain value's type as four
// bytes least significant first, then the plain value's bytes enciphered with
// foundation::TextCipher (as many bytes as the plain value has). The cipher's key text is the
// deployment's prefix followed by the value's location in upper case: root prefix, key, "\",
// value name (e.g. "CU\SOFTWARE\KAVALONIX\77\CONSULTANT\KONFIGSTRING"). An envelope copied to
// another location therefore deciphers to nonsense there.
//
// The key prefix is a deployment secret and is always passed in by the caller.

#include <optional>
#include <string>
#include <string_view>

#include "store/settings_path.h"
#include "store/value_data.h"

namespace kx::store {

inline constexpr std::string_view kEnvelopeMagic = "KXCR";
inline constexpr std::size_t kEnvelopeHeaderSize = 8;

std::string EnvelopeKeyText(std::string_view key_prefix, const ValueLocation& location);

// The REG_BINARY envelope of a plain value.
StoredValue SealValue(const StoredValue& plain, std::string_view key_text);

// The plain value behind a stored one. A REG_BINARY value starting with "KXCR" is opened (when
// shorter than the envelope header it is unreadable: nothing); every other value is plain
// already and comes back unchanged.
std::optional<StoredValue> OpenValue(const StoredValue& stored, std::string_view key_text);

}  // namespace kx::store
