/*
 * Checks the two layers of binary-field arithmetic. Gf15 multiplies 15-bit elements of GF(2^15)
 * through exponent and logarithm tables. FieldElement holds a GF(2^255) element as words that are
 * GF(2^15) coefficients of powers of q, reduced by a trinomial. Gf15 is compared with a plain
 * shift-and-xor product, and FieldElement with reference values on the base point G and with
 * identities on random and sparse elements.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "foundation/ec_field_element.h"
#include "foundation/ec_gf15.h"

namespace kx::foundation::ec {
namespace {

using Words = FieldElement::Words;

// Coordinates of G; word i is the coefficient of q^i, and the expected values below belong to
// these exact words.
const FieldElement kGx({0x38cc, 0x052f, 0x2510, 0x45aa, 0x1b89, 0x4468, 0x4882, 0x0d67, 0x4feb,
                        0x55ce, 0x0025, 0x4cb7, 0x0cc2, 0x59dc, 0x289e, 0x65e3, 0x56fd});
const FieldElement kGy({0x31a7, 0x65f2, 0x18c4, 0x3412, 0x7388, 0x54c1, 0x539b, 0x4a02, 0x4d07,
                        0x12d6, 0x7911, 0x3b5e, 0x4f0e, 0x216f, 0x2bf2, 0x1974, 0x20da});
// The constant b in the lowest coefficient; the Gf15 tests check that 0x0C19 squares to it.
const FieldElement kB = FieldElement::Constant(0x00A1);

// Carry-less product reduced by t^15 + t + 1, written without the tables.
std::uint16_t PlainGf15Product(std::uint16_t a, std::uint16_t b) {
  std::uint32_t p = 0;
  for (int i = 0; i < 15; ++i) {
    if ((b >> i) & 1) p ^= std::uint32_t{a} << i;
  }
  // Clears bits from the top down: 0x8003 is t^15 + t + 1, so clearing bit i also flips bits i-14
  // and i-15, which lower passes then handle. Example: 0x4000 * 0x0002 gives p = 0x8000, and i =
  // 15 xors in 0x8003, leaving 0x0003.
  for (int i = 28; i >= 15; --i) {
    if ((p >> i) & 1) p ^= 0x8003u << (i - 15);
  }
  return static_cast<std::uint16_t>(p);
}

FieldElement RandomElement(std::mt19937& rng) {
  Words c;
  for (auto& w : c) w = static_cast<std::uint16_t>(rng() & 0x7FFF);
  return FieldElement(c);
}

// Builds q^power; power must be below the number of words.
FieldElement Monomial(std::size_t power) {
  Words c{};
  c[power] = 1;
  return FieldElement(c);
}

// ---- GF(2^15) ----

TEST(Gf15, TablesFollowTheGeneratorT) {
  const Gf15& f = Gf15::Tables();
  EXPECT_EQ(f.Exp(0), 1);
  EXPECT_EQ(f.Exp(1), 2);
  EXPECT_EQ(f.Exp(15), 0x0003);  // t^15 = t + 1
  EXPECT_EQ(f.Exp(Gf15::kGroupOrder), 1);
  EXPECT_EQ(f.Log(0), Gf15::kGroupOrder);
  // The same t^15 reached as a product, so Multiply's reduction agrees with the table.
  EXPECT_EQ(f.Multiply(0x4000, 0x0002), 0x0003);
}

TEST(Gf15, ProductsMatchPolynomialArithmetic) {
  const Gf15& f = Gf15::Tables();
  std::mt19937 rng(1501);
  for (int n = 0; n < 20000; ++n) {
    const auto a = static_cast<std::uint16_t>(rng() & 0x7FFF);
    const auto b = static_cast<std::uint16_t>(rng() & 0x7FFF);
    ASSERT_EQ(f.Multiply(a, b), PlainGf15Product(a, b)) << a << " * " << b;
  }
  // Zero cannot go through the logarithm table, so Multiply must return zero for it directly.
  EXPECT_EQ(f.Multiply(0, 0x1234), 0);
  EXPECT_EQ(f.Square(0x0C19), 0x00A1);  // sqrt(b), the y of the point of order 2
}

TEST(Gf15, EveryNonZeroElementHasAnInverse) {
  const Gf15& f = Gf15::Tables();
  for (std::uint16_t a = 1; a <= 0x7FFF; ++a) ASSERT_EQ(f.Multiply(a, f.Inverse(a)), 1) << a;
  EXPECT_EQ(f.Inverse(0), 0);
}

// ---- GF(2^255) ----

TEST(FieldElement, ReducesByTheTrinomial) {
  // q^16 * q = q^17 must equal 1 + q^3, which is the reduction rule q^17 = q^3 + 1.
  EXPECT_EQ(Monomial(16) * Monomial(1), Monomial(0) + Monomial(3));
  // q^32 = q^15 * (q^3 + 1) = q^18 + q^15 = q^15 + q^4 + q
  EXPECT_EQ(Monomial(16).Square(), Monomial(15) + Monomial(4) + Monomial(1));
}

TEST(FieldElement, MatchesReferenceArithmeticOnTheBasePoint) {
  EXPECT_EQ(kGx * kGy,
            FieldElement({0x39b2, 0x5b3d, 0x20fd, 0x3591, 0x3d5e, 0x28cc, 0x13b6, 0x60ea, 0x607c,
                          0x1f15, 0x2f21, 0x0e38, 0x4623, 0x0af9, 0x7b9a, 0x6cdd, 0x157e}));
  const FieldElement gx2({0x4fd0, 0x051b, 0x0433, 0x0411, 0x1c7d, 0x24f5, 0x2033, 0x51e4, 0x632a,
                          0x36d6, 0x25c4, 0x58d4, 0x1752, 0x2c63, 0x4d27, 0x3329, 0x19d8});
  EXPECT_EQ(kGx.Square(), gx2);
  EXPECT_EQ(kGx * kGx, gx2);
  EXPECT_EQ(kGx.Inverse(),
            FieldElement({0x0892, 0x082e, 0x1a87, 0x549a, 0x6002, 0x68e5, 0x5763, 0x1efb, 0x14c5,
                          0x1519, 0x6129, 0x36e0, 0x4e52, 0x1c5e, 0x1ffc, 0x6bcd, 0x6a9b}));
  EXPECT_EQ(kGx.Trace(), 0u);
  EXPECT_EQ(kGy.Trace(), 1u);

  // beta = Gx + b / Gx^2; the half-trace below solves z^2 + z = beta.
  const FieldElement beta = kGx + kB * gx2.Inverse();
  EXPECT_EQ(beta,
            FieldElement({0x2a38, 0x38c5, 0x7048, 0x1228, 0x5634, 0x7df8, 0x4ed6, 0x1caf, 0x0c55,
                          0x4fcf, 0x46b6, 0x1c13, 0x16ea, 0x2e16, 0x236d, 0x2844, 0x0123}));
  const FieldElement z = beta.HalfTrace();
  EXPECT_EQ(z, FieldElement({0x351a, 0x7800, 0x0fc8, 0x5f6d, 0x474f, 0x43e5, 0x703c, 0x4eed, 0x4263,
                             0x339f, 0x20fb, 0x7283, 0x11ea, 0x602c, 0x7854, 0x37ca, 0x3b04}));
  // G's y-bit is 1, so the other solution z + 1 is Gy / Gx.
  EXPECT_EQ(z + FieldElement::Constant(1), kGy * kGx.Inverse());
}

TEST(FieldElement, InverseAndHalfTraceHoldForRandomElements) {
  std::mt19937 rng(25501);
  const FieldElement one = FieldElement::Constant(1);
  for (int n = 0; n < 200; ++n) {
    const FieldElement a = RandomElement(rng);
    ASSERT_EQ(a * a.Inverse(), one);
    // Only trace-0 elements give z^2 + z = a a solution, so the half-trace is checked on those
    // alone.
    if (a.Trace() == 0) {
      const FieldElement z = a.HalfTrace();
      ASSERT_EQ(z.Square() + z, a);
    }
  }
  // Sparse elements take other paths through Euclid's algorithm.
  for (std::size_t i = 0; i < FieldElement::kDegree; ++i) {
    // For i > 0 this has two nonzero words; for i = 0 it is the single word 0x4001.
    const FieldElement a = Monomial(i) + FieldElement::Constant(0x4000);
    ASSERT_EQ(a * a.Inverse(), one) << i;
    ASSERT_EQ(Monomial(i) * Monomial(i).Inverse(), one) << i;
  }
  EXPECT_TRUE(FieldElement().Inverse().IsZero());
}

TEST(FieldElement, UsesOnlyTheLowFifteenBitsOfEachWord) {
  Words c{};
  c[0] = 0xFFFF;
  EXPECT_EQ(FieldElement(c).Coefficients()[0], 0x7FFF);
}

}  // namespace
}  // namespace kx::foundation::ec
