/*
 * Decides by scheme prefix which addresses may be opened or fetched. Both checks share
 * HasSchemeOf, which rejects control characters and requires text after the scheme.
 */
#include "uikit/link_policy.h"

#include <array>

namespace kx::uikit {
namespace {

// Only text is lower-cased, so prefix must be given in lower case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up, as in UTF-8 text, pass.
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

template <std::size_t N>
bool HasSchemeOf(std::string_view address, const std::array<std::string_view, N>& schemes) {
  if (HasControlCharacter(address)) return false;
  for (const std::string_view scheme : schemes) {
    if (StartsWithIgnoringCase(address, scheme) && address.size() > scheme.size()) return true;
  }
  return false;
}

}  // namespace

bool IsOpenableLink(std::string_view address) {
  static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
  return HasSchemeOf(address, kSchemes);
}

bool IsLoadablePicture(std::string_view source) {
  static constexpr std::array<std::string_view, 2> kSchemes{"http://", "https://"};
  return HasSchemeOf(source, kSchemes);
}

bool OpenClickedLink(const std::string& address, LinkOpener& opener) {
  if (!IsOpenableLink(address)) return false;
  opener.Open(address);
  return true;
}

}  // namespace kx::uikit
