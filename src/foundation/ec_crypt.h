#pragma once
// Public-key encryption of short texts with the elliptic-curve kit, as the RPC sign-in uses it.
// Keys, secrets and messages are numbers in their text form (ec_number_text.h).
//
// EcEncrypt(public key, plain) draws a fresh session secret k for every call and computes
// (m, s) = EncodeSecret(public key, k) (ec_secret.h). The cipher text is
//   text(m) + "_" + upper-case hex of TextCipher(text(s)).Encipher(plain + one zero byte).
// EcDecrypt(private key, cipher) recovers s = DecodeSecret(private key, m) and deciphers; the
// plain text is all deciphered bytes but the last.
//
// Plain texts are byte strings (one char per byte), like TextCipher's: callers holding UTF-8
// text convert it to Windows-1252 first (win1252.h).
//
// Randomness comes in as an EcRandomFill (the program passes platform::SystemRandom's Fill);
// what it throws passes through. The functions keep no state and may run on any thread, as far
// as the filler allows. Each EcEncrypt costs three scalar multiplications on the curve and each
// EcDecrypt two (one of them checks the received point).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kx::foundation {

// Fills the whole buffer with random bytes or throws.
using EcRandomFill = std::function<void(std::span<std::uint8_t>)>;

struct EcKeyPair {
  std::string privateKey;  // 15 units (40 digits), top unit non-zero
  std::string publicKey;   // the packed point d * G
};

// A random text of 24 digits (144 random bits), the start of the text of a random 17-unit
// number.
std::string EcRandomText(const EcRandomFill& random);

// The cipher text of plain for the holder of publicKey's private key. std::nullopt when
// publicKey is not the text of a point of the base point's subgroup other than O.
std::optional<std::string> EcEncrypt(std::string_view publicKey, std::string_view plain,
                                     const EcRandomFill& random);

// Whether publicKey is the text of a point of the base point's subgroup other than O: the
// check EcEncrypt makes on every call, one scalar multiplication.
bool EcIsPublicKey(std::string_view publicKey);

// EcEncrypt for a key that EcIsPublicKey has accepted, without checking it again: for callers
// that encrypt to the same few keys over and over. Throws std::invalid_argument when the text
// is not even a number text.
std::string EcEncryptToCheckedKey(std::string_view publicKey, std::string_view plain,
                                  const EcRandomFill& random);

// The plain text of cipherText, or "" on any failure: a private key or m that is not a number
// text, no "_", a hex part that is empty, of odd length or not hex, an m that is not a point of
// the base point's subgroup other than O, or a private key that makes the secret 0. Never throws
// on any input (short of running out of memory). A wrong private key yields other bytes.
std::string EcDecrypt(std::string_view privateKey, std::string_view cipherText);

// A new key pair. The private key is a random 240-bit number whose top unit is non-zero, so it
// lies in [2^224, 2^240), below the group order, and reads back with the same stored count.
EcKeyPair EcGenerateKeyPair(const EcRandomFill& random);

// The public key text of a private key text; std::nullopt when the text is not a number text or
// the key gives the point at infinity.
std::optional<std::string> EcPublicKeyFor(std::string_view privateKey);

}  // namespace kx::foundation
