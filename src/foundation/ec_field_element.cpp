#include "foundation/ec_field_element.h"

#include <algorithm>
#include <utility>

#include "foundation/ec_gf15.h"

namespace kx::foundation::ec {
namespace {

constexpr std::size_t kK = FieldElement::kDegree;
// The reduction trinomial q^17 + q^3 + 1: q^17 = q^3 + 1.
constexpr std::size_t kMiddleTerm = 3;

// An unreduced polynomial: a product of two elements has degree at most 32.
using Wide = std::array<std::uint16_t, 2 * kK - 1>;

// Reduces modulo q^17 + q^3 + 1 from the top down: q^i = q^(i-14) + q^(i-17).
FieldElement Reduce(Wide p) {
  for (std::size_t i = p.size() - 1; i >= kK; --i) {
    p[i - kK] ^= p[i];
    p[i - kK + kMiddleTerm] ^= p[i];
  }
  FieldElement::Words c;
  std::copy_n(p.begin(), kK, c.begin());
  return FieldElement(c);
}

int Degree(const Wide& p) {
  for (int i = static_cast<int>(p.size()) - 1; i >= 0; --i) {
    if (p[static_cast<std::size_t>(i)] != 0) return i;
  }
  return -1;
}

// p := p * s for a GF(2^15) constant s.
void Scale(Wide& p, std::uint16_t s, const Gf15& f) {
  for (auto& w : p) w = f.Multiply(w, s);
}

// p += alpha * q^shift * r, dropping terms beyond the array (none arise in Inverse).
void AddShiftedMultiple(Wide& p, std::uint16_t alpha, std::size_t shift, const Wide& r,
                        const Gf15& f) {
  for (std::size_t i = 0; i + shift < p.size(); ++i) {
    if (r[i] != 0) p[i + shift] ^= f.Multiply(alpha, r[i]);
  }
}

}  // namespace

FieldElement::FieldElement(const Words& coefficients) {
  for (std::size_t i = 0; i < kK; ++i) c_[i] = coefficients[i] & Gf15::kMask;
}

FieldElement FieldElement::Constant(std::uint16_t c0) {
  Words c{};
  c[0] = c0;
  return FieldElement(c);
}

bool FieldElement::IsZero() const {
  return std::all_of(c_.begin(), c_.end(), [](std::uint16_t w) { return w == 0; });
}

FieldElement FieldElement::operator+(const FieldElement& other) const {
  FieldElement sum;
  for (std::size_t i = 0; i < kK; ++i) sum.c_[i] = c_[i] ^ other.c_[i];
  return sum;
}

FieldElement FieldElement::operator*(const FieldElement& other) const {
  const Gf15& f = Gf15::Tables();
  std::array<std::uint16_t, kK> otherLogs;
  for (std::size_t j = 0; j < kK; ++j) otherLogs[j] = f.Log(other.c_[j]);
  Wide p{};
  for (std::size_t i = 0; i < kK; ++i) {
    if (c_[i] == 0) continue;
    const unsigned logA = f.Log(c_[i]);
    for (std::size_t j = 0; j < kK; ++j) {
      if (other.c_[j] != 0) p[i + j] ^= f.Exp(logA + otherLogs[j]);
    }
  }
  return Reduce(p);
}

FieldElement FieldElement::Square() const {
  // Squaring is linear in characteristic 2: no cross terms.
  const Gf15& f = Gf15::Tables();
  Wide p{};
  for (std::size_t i = 0; i < kK; ++i) p[2 * i] = f.Square(c_[i]);
  return Reduce(p);
}

FieldElement FieldElement::Inverse() const {
  if (IsZero()) return {};
  const Gf15& f = Gf15::Tables();
  // Invariants: b * this = u and c * this = v (mod the trinomial). The trinomial is irreducible
  // over GF(2^15) (its degree 17 is prime to 15), so one remainder ends as a non-zero constant.
  Wide u{}, v{}, b{}, c{};
  std::copy(c_.begin(), c_.end(), u.begin());
  v[0] = 1;
  v[kMiddleTerm] = 1;
  v[kK] = 1;
  b[0] = 1;
  int du = Degree(u);
  int dv = static_cast<int>(kK);
  for (;;) {
    if (du == 0) {
      Scale(b, f.Inverse(u[0]), f);
      return Reduce(b);
    }
    if (dv == 0) {
      Scale(c, f.Inverse(v[0]), f);
      return Reduce(c);
    }
    if (du < dv) {
      std::swap(u, v);
      std::swap(b, c);
      std::swap(du, dv);
    }
    const auto shift = static_cast<std::size_t>(du - dv);
    const std::uint16_t alpha =
        f.Multiply(u[static_cast<std::size_t>(du)], f.Inverse(v[static_cast<std::size_t>(dv)]));
    AddShiftedMultiple(u, alpha, shift, v, f);
    AddShiftedMultiple(b, alpha, shift, c, f);
    du = Degree(u);
  }
}

FieldElement FieldElement::HalfTrace() const {
  FieldElement z = *this;
  for (int i = 0; i < 127; ++i) z = z.Square().Square() + *this;
  return z;
}

}  // namespace kx::foundation::ec
