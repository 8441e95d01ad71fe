/*
 * Tests the cipher stack from the block function up. Blowfish and RIPEMD-256 are compared with
 * fixed vectors. TextCipher and SessionCipher are compared with ReferenceEncipher, a loop built
 * from raw block encipherments; the key is the RIPEMD-256 digest of the key text's Windows-1252
 * bytes, and the first feedback is the encipherment of a zero block. SessionCipher carries
 * feedback across calls and can save and restore it, and KeyedCipherCache shares one cipher per
 * key within its capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/blowfish_feedback.h"
#include "foundation/hex_text.h"
#include "foundation/keyed_cipher_cache.h"
#include "foundation/ripemd256.h"
#include "foundation/session_cipher.h"
#include "foundation/text_cipher.h"

namespace kx::foundation {
namespace {

using Block = BlowfishFeedback::Block;

std::vector<std::uint8_t> BytesOf(std::string_view hex) {
  const std::string bytes = HexDecode(hex).value();
  return {bytes.begin(), bytes.end()};
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
  return HexEncode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// Byte i is seed + 31·i modulo 256; 31 is odd, so any 256 consecutive bytes differ. Seed 5 gives
// 5, 36, 67, ...
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 31 * i);
  return bytes;
}

// ---- Blowfish and RIPEMD-256 against published vectors ----

struct BlowfishVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Eric Young's vectors as published by Schneier (8-byte keys and the set_key series), the
// 26-byte key from GnuPG's self-test, and the 56-byte key of pgcrypto's test suite.
TEST(BlowfishFeedback, EnciphersPublishedVectorsForKeysOfEveryLength) {
  // Keys of 8, 16, 24, 26 and 56 bytes, up to the longest length the constructor accepts.
  const BlowfishVector vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
      {"6162636465666768696A6B6C6D6E6F707172737475767778797A", "424C4F5746495348",
       "324ED0FEF413A203"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F001122334455667704689104C2FD3B2F584023641ABA61761F1F1F1F"
       "0E0E0E0EFFFFFFFFFFFFFFFF",
       "FEDCBA9876543210", "C04504012E4E1F53"},
  };
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.key);
    const BlowfishFeedback cipher(BytesOf(v.key));
    Block plain;
    const auto plainBytes = BytesOf(v.plain);
    std::copy(plainBytes.begin(), plainBytes.end(), plain.begin());
    EXPECT_EQ(HexOf(cipher.EncipherBlock(plain)), v.cipher);
  }
}

TEST(BlowfishFeedback, RejectsKeysOutsideFourToFiftySixBytes) {
  // 3 and 57 bytes lie just outside the accepted 4 to 56.
  EXPECT_THROW(BlowfishFeedback(std::vector<std::uint8_t>(3)), std::invalid_argument);
  EXPECT_THROW(BlowfishFeedback(std::vector<std::uint8_t>(57)), std::invalid_argument);
}

TEST(Ripemd256, MatchesPublishedDigests) {
  EXPECT_EQ(HexOf(Ripemd256("")),
            "02BA4C4E5F8ECD1877FC52D64D30E37A2D9774FB1E5D026380AE0168E3C5522D");
  EXPECT_EQ(HexOf(Ripemd256("abc")),
            "AFBD6E228B9D8CBBCEF5CA2D03E6DBA10AC0BC7DCBE4680E1E42D2E975459B65");
}

// ---- The feedback mode ----

// The mode written out block by block from raw encipherments, independent of the code under
// test except for the block function checked above. Advances feedback like a session would.
std::vector<std::uint8_t> ReferenceEncipher(const BlowfishFeedback& cipher, Block& feedback,
                                            std::vector<std::uint8_t> data) {
  std::size_t i = 0;
  // Each full block is XORed with the feedback and enciphered; the output replaces the data and is
  // XORed into the feedback.
  for (; i + 8 <= data.size(); i += 8) {
    Block in;
    for (std::size_t j = 0; j < 8; ++j) in[j] = data[i + j] ^ feedback[j];
    const Block out = cipher.EncipherBlock(in);
    for (std::size_t j = 0; j < 8; ++j) {
      data[i + j] = out[j];
      feedback[j] ^= out[j];
    }
  }
  // A tail of 1 to 7 bytes is XORed with the encipherment of the feedback, and all eight pad bytes
  // still enter the feedback. Example: 13 bytes give one full block and a 5-byte tail.
  if (i < data.size()) {
    const Block pad = cipher.EncipherBlock(feedback);
    for (std::size_t j = 0; i + j < data.size(); ++j) data[i + j] ^= pad[j];
    for (std::size_t j = 0; j < 8; ++j) feedback[j] ^= pad[j];
  }
  return data;
}

// A key text with a character outside ASCII: the key is the digest of its Windows-1252 bytes.
constexpr std::string_view kKeyText = "Schlüssel für Tests";
constexpr std::string_view kKeyTextWin1252 = "Schl\xFCssel f\xFCr Tests";

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(TextCipher, MatchesReferenceAndRoundTripsForEveryTailLength) {
  const Ripemd256Digest key = Ripemd256(kKeyTextWin1252);
  const BlowfishFeedback reference(key);
  const TextCipher cipher(kKeyText);  // one object for all calls: each call must start afresh
  for (std::size_t size : {0, 1, 3, 7, 8, 9, 16, 17, 100}) {
    SCOPED_TRACE(size);
    const auto plain = Pattern(size, static_cast<std::uint8_t>(size));
    const std::string enciphered = cipher.Encipher(AsString(plain));
    // The feedback is reset for each size, so a match shows that every Encipher call starts from
    // the same state.
    Block feedback = reference.EncipherBlock(Block{});
    EXPECT_EQ(enciphered, AsString(ReferenceEncipher(reference, feedback, plain)));
    EXPECT_EQ(cipher.Decipher(enciphered), AsString(plain));
  }
}

// ---- The session cipher ----

TEST(SessionCipher, PiecesOfWholeBlocksGiveTheSameBytesAsOneCall) {
  // The pieces 8, 0, 24, 16 and 13 add up to 61 and all but the last are whole blocks, so
  // splitting must not change the bytes, and an empty piece changes nothing.
  const auto plain = Pattern(61, 5);
  auto whole = plain;
  SessionCipher(kKeyText).Encipher(whole);
  EXPECT_EQ(AsString(whole), TextCipher(kKeyText).Encipher(AsString(plain)));

  auto pieces = plain;
  SessionCipher cipher(kKeyText);
  std::size_t at = 0;
  for (std::size_t size : {8, 0, 24, 16, 13}) {
    cipher.Encipher(std::span(pieces).subspan(at, size));
    at += size;
  }
  EXPECT_EQ(pieces, whole);
}

TEST(SessionCipher, ShortPieceCarriesItsFeedbackIntoTheNextCall) {
  const BlowfishFeedback reference(Ripemd256(kKeyTextWin1252));
  Block feedback = reference.EncipherBlock(Block{});
  SessionCipher cipher(kKeyText);
  // After 13 bytes a 5-byte tail has changed the feedback; each later call starts at its own first
  // byte with that feedback, as the reference does.
  for (std::size_t size : {13, 16, 3, 8}) {
    SCOPED_TRACE(size);
    const auto plain = Pattern(size, static_cast<std::uint8_t>(size));
    auto bytes = plain;
    cipher.Encipher(bytes);
    EXPECT_EQ(bytes, ReferenceEncipher(reference, feedback, plain));
  }
  EXPECT_EQ(cipher.SaveState().feedback, feedback);
}

TEST(SessionCipher, AlternatingPeersStayInStep) {
  SessionCipher consultant(kKeyText);
  SessionCipher participant(kKeyText);
  // Deciphering advances the receiver's feedback exactly as enciphering advanced the sender's, so
  // the two stay equal whichever side sends.
  for (std::size_t cycle = 0; cycle < 6; ++cycle) {
    SCOPED_TRACE(cycle);
    const bool fromConsultant = cycle % 2 == 0;
    SessionCipher& sender = fromConsultant ? consultant : participant;
    SessionCipher& receiver = fromConsultant ? participant : consultant;
    const auto plain = Pattern(20 + 7 * cycle, static_cast<std::uint8_t>(cycle));
    auto wire = plain;
    sender.Encipher(wire);
    EXPECT_NE(wire, plain);
    receiver.Decipher(wire);
    EXPECT_EQ(wire, plain);
  }
  EXPECT_EQ(consultant.SaveState(), participant.SaveState());
}

TEST(SessionCipher, RestoredStateLetsTheNextCycleDecipherAfterARefusedOne) {
  SessionCipher sender(kKeyText);
  SessionCipher receiver(kKeyText);
  const auto plain = Pattern(40, 9);
  auto good = plain;
  sender.Encipher(good);

  const auto garbage = Pattern(32, 200);
  auto refused = garbage;
  const auto saved = receiver.SaveState();
  // Deciphering garbage still advances the state, so a refused cycle leaves the receiver out of
  // step.
  receiver.Decipher(refused);
  EXPECT_NE(receiver.SaveState(), saved);

  auto withoutRestore = good;
  // A copy keeps the advanced state, and the good cycle deciphers wrongly; only RestoreState with
  // the saved state brings the receiver back.
  SessionCipher outOfStep = receiver;
  outOfStep.Decipher(withoutRestore);
  EXPECT_NE(withoutRestore, plain);

  receiver.RestoreState(saved);
  receiver.Decipher(good);
  EXPECT_EQ(good, plain);
}

// ---- The cache of keyed ciphers ----

TEST(KeyedCipherCache, SharesOneCipherPerWindows1252KeyText) {
  KeyedCipherCache cache(4);
  const auto first = cache.CipherFor(kKeyText);
  EXPECT_EQ(cache.CipherFor(kKeyText), first);
  EXPECT_NE(cache.CipherFor("another key"), first);
  EXPECT_EQ(cache.Size(), 2u);
  // Characters without a Windows-1252 byte all become "?", so these texts share one key.
  EXPECT_EQ(cache.CipherFor("\u263A"), cache.CipherFor("?"));
}

TEST(KeyedCipherCache, StaysBoundedAndDropsTheLeastRecentlyUsed) {
  KeyedCipherCache cache(3);
  const auto kept = cache.CipherFor("kept");
  const auto dropped = cache.CipherFor("dropped");
  // "kept" is touched before every insertion, so it is never the least recently used when capacity
  // 3 is exceeded; "dropped" goes on the second round.
  for (int i = 0; i < 50; ++i) {
    cache.CipherFor("kept");
    cache.CipherFor("peer key " + std::to_string(i));
  }
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(cache.CipherFor("kept"), kept);
  // Asking again after eviction builds a new cipher, not the one handed out first.
  EXPECT_NE(cache.CipherFor("dropped"), dropped);
}

}  // namespace
}  // namespace kx::foundation
