#pragma once
// The program's own Base64 form, used by the HTTP RPC (and, through its group codec, by the
// HTTP tunnel's text encoding).
//
// Alphabet "A".."Z", "a".."z", "0".."9", "(", ")" for the digit values 0 to 63. Each group of
// three bytes b0, b1, b2 (a short last group is filled with zero bytes) is the number
// v = b0 + 256*b1 + 65536*b2, written as four digits, least significant first:
// v mod 64, v/64 mod 64, v/4096 mod 64, v/262144 mod 64.
//
// Base64Encode appends one final digit telling how many bytes the last group really holds:
// "B" = 1, "C" = 2, "D" = 3 (also for no bytes at all). The text of n bytes therefore has
// 4*ceil(n/3) + 1 digits.
//
// Malformed input throws EBase64Exception with one of these messages:
//   "Unmoegliche Base64-Stringlaenge"       length not 1 more than a multiple of 4
//   "Unmoegliches Base64-Abschlusszeichen"  final digit not "B", "C" or "D", or one that
//                                           would give fewer than no bytes ("B" alone)
//   "Falsche Pufferlaenge"                  not the byte count the caller expects
//   "Ungültiges Base64-Zeichen"             a character outside the alphabet
// Decoded bytes are at most 3/4 of the text's length, so the input bounds every result.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kx::foundation {

// Malformed Base64 text. The RPC layer reports it as its own error kind.
class EBase64Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789()";

// The value 0..63 of a digit of kBase64Alphabet, or -1 for any other character.
int Base64DigitValue(char digit);

// Bytes (one char per byte) to text with the final digit.
std::string Base64Encode(std::string_view bytes);

// Text with the final digit back to bytes; throws EBase64Exception.
std::string Base64Decode(std::string_view text);

// As above, and throws EBase64Exception("Falsche Pufferlaenge") unless the text holds exactly
// expectedLength bytes. The length is checked before any digit is decoded.
std::string Base64Decode(std::string_view text, std::size_t expectedLength);

// For each position of a that b has too, the digit whose value is the xor of both digits'
// values; positions beyond b keep a's digit. The result has a's length. A character outside
// the alphabet in a, or in b within a's length, throws EBase64Exception.
std::string Base64Xor(std::string_view a, std::string_view b);

// The group codec without a final digit, for forms that mark the last group their own way.
// Encoding gives four digits per started group of three bytes. Decoding takes a multiple of
// four digits (else "Unmoegliche Base64-Stringlaenge") and gives three bytes per group,
// including the fill bytes of a short last group, which the caller cuts off.
std::string Base64EncodeGroups(std::string_view bytes);
std::string Base64DecodeGroups(std::string_view digits);

}  // namespace kx::foundation
