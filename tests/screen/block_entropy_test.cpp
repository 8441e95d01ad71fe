/*
 * Checks the bit stream and the prefix codes it carries. BitWriter packs fields lowest bit first
 * into bytes or 32-bit words, and BitReader reads them back and flags any read past the end.
 * PrefixCode builds codes from weights, writes through a BitWriter and reads through a BitReader.
 * Every shared table from Codes() must be complete and must round-trip random symbols under both
 * packings.
 */
#include <gtest/gtest.h>

#include <random>

#include "screen/codec/block_bit_stream.h"
#include "screen/codec/block_code_tables.h"

namespace kx::screen {
namespace {

TEST(BitStream, FieldsLowestBitFirstAndLengthPerPacking) {
  BitWriter bytes(BitPacking::kBytes);
  bytes.Put(14, 8);
  // Eleven bits in all round up to two bytes: 14 fills the first byte and 0x5 starts the second.
  bytes.Put(0x5, 3);
  EXPECT_EQ(bytes.byte_length(), 2u);
  EXPECT_EQ(bytes.Finish(), (Bytes{14, 5}));

  BitWriter words(BitPacking::kWords32);
  words.Put(0xABCDEF12u, 32);
  words.Put(1, 1);
  EXPECT_EQ(words.byte_length(), 12u);  // two words begun plus one
  const Bytes w = words.Finish();
  EXPECT_EQ((Bytes(w.begin(), w.begin() + 5)), (Bytes{0x12, 0xEF, 0xCD, 0xAB, 1}));

  // Only the five written bytes are given, so after 32 bits and 8 more the next read runs past the
  // end: it returns 0 and sets failed().
  BitReader in(std::span<const std::uint8_t>(w.data(), 5));
  EXPECT_EQ(in.Get(32), 0xABCDEF12u);
  EXPECT_EQ(in.Get(8), 1u);
  EXPECT_FALSE(in.failed());
  EXPECT_EQ(in.Get(1), 0u);
  EXPECT_TRUE(in.failed());
}

TEST(PrefixCode, TiesAndJoinsFollowTheListRule) {
  // Weights 1, 1, 2: leaves B, A, C (B before A: each goes before the first equal weight);
  // join B + A (2) goes before C; then join (B A) + C.
  const std::uint32_t w[] = {1, 1, 2};
  const PrefixCode code(w);
  EXPECT_EQ(code.length(2), 1);
  EXPECT_EQ(code.length(0), 2);
  BitWriter out(BitPacking::kBytes);
  code.Write(out, 1);  // B: 0, 0
  code.Write(out, 0);  // A: 0, 1
  code.Write(out, 2);  // C: 1
  // The bits in write order 0,0,0,1,1, placed lowest first, give the single byte 0b11000.
  EXPECT_EQ(out.Finish(), (Bytes{0b11000}));
}

TEST(PrefixCode, EveryCodeIsCompleteAndRoundTrips) {
  const BlockCodes& codes = Codes();
  for (const PrefixCode* code :
       {&codes.coefficient, &codes.palette, &codes.colour_difference, &codes.refinement}) {
    double kraft = 0;
    // A Kraft sum of exactly one means no codeword is left unused.
    for (int s = 0; s < code->symbol_count(); ++s) kraft += std::ldexp(1.0, -code->length(s));
    EXPECT_NEAR(kraft, 1.0, 1e-9);
    std::mt19937 rng(2024);
    std::vector<int> symbols;
    for (int i = 0; i < 3000; ++i)
      symbols.push_back(static_cast<int>(rng() % code->symbol_count()));
    for (BitPacking packing : {BitPacking::kWords32, BitPacking::kBytes}) {
      BitWriter out(packing);
      for (int s : symbols) code->Write(out, s);
      const Bytes stream = out.Finish();
      BitReader in(stream);
      for (int s : symbols) ASSERT_EQ(code->Read(in), s);
    }
  }
  // The heaviest symbols get the shortest codes.
  EXPECT_LE(codes.palette.length(130), codes.palette.length(129));
  EXPECT_LE(codes.coefficient.length(1), codes.coefficient.length(0));
}

TEST(PrefixCode, ReadingPastTheEndFails) {
  const BitReader empty_reader{std::span<const std::uint8_t>{}};
  BitReader in = empty_reader;
  EXPECT_EQ(Codes().palette.Read(in), -1);
  EXPECT_TRUE(in.failed());
}

}  // namespace
}  // namespace kx::screen
