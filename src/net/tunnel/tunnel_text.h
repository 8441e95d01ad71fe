#pragma once
// The text form that carries a packet inside a GET URL, and the retry letters that vary it.
//
// Encoding. The group codec of foundation/base64.h (four digits per started group of three
// bytes, least significant digit first) followed by one digit telling how many fill bytes the
// last group holds: "A" = none, "B" = one, "C" = two. n bytes give 4*ceil(n/3) + 1 digits; no
// bytes give "A". This differs from Base64Encode, whose final digit counts the bytes kept.
//
// Retry letters. Each GET request names a letter "O".."Y". Under any letter but "O" the sender
// moves every data digit down by the letter's digit value (mod 64) and the receiver moves it
// back up, so a retried request never repeats the URL of the one that failed (a cache or filter
// that ate the first try sees a new one).
//
// Chunk size. A failed GET part shrinks the chunk for the parts that follow: C*2/3 while C is
// above kMinShrinkChars, so 1800, 1200, 800, 533, 355, 236, 157, then it stays.
//
// Pure functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::net::tunnel {

inline constexpr char kFirstLetter = 'O';
inline constexpr char kLastLetter = 'Y';
inline constexpr std::size_t kInitialChunkChars = 1800;
inline constexpr std::size_t kMinShrinkChars = 200;

// Bytes (one char per byte) to tunnel text.
std::string TunnelEncode(std::string_view bytes);

// Tunnel text back to bytes. Nothing when the length is not 4k+1, a character lies outside the
// alphabet, the final digit is not "A".."C", or it would take more bytes than the groups hold.
// max_bytes bounds the result: a text that would decode to more yields nothing, and the check
// comes before any allocation.
std::optional<std::string> TunnelDecode(std::string_view text, std::size_t max_bytes);

// The number of digits at the start of text that belong to the alphabet.
std::size_t AlphabetPrefixLength(std::string_view text);

// The digits of text moved for sending under letter (down by its value) or back after
// receiving (up). "O" and any character outside "O".."Y" leave the text as it is; characters
// outside the alphabet are kept as they are.
std::string ShiftForLetter(std::string_view text, char letter);
std::string UnshiftForLetter(std::string_view text, char letter);

// The letter after letter, or nothing after kLastLetter.
std::optional<char> NextLetter(char letter);

// The chunk size after a failed part.
std::size_t ShrinkChunk(std::size_t chars);

}  // namespace kx::net::tunnel
