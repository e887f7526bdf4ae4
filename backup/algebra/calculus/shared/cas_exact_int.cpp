// Signed integers of any size: schoolbook arithmetic on 32-bit words.

#include "backup/algebra/calculus/shared/cas_exact_int.h"

#include <bit>
#include <cmath>

namespace cas::exact {

Int::Int(std::int64_t v) {
  negative_ = v < 0;
  // The negation is done in unsigned arithmetic because -v would overflow for the least value:
  // -2^63 correctly gives the magnitude 2^63.
  std::uint64_t m = negative_ ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // Zero pushes no word at all, so it is held as an empty vector, the form IsZero looks for.
  while (m != 0) {
    mag_.push_back(static_cast<std::uint32_t>(m));
    m >>= 32;
  }
}

Int Int::FromBytes(const std::uint8_t* bytes, int length, bool negative) {
  Int r;
  // The word count is rounded up: 5 bytes need 2 words, and a length of 0 gives zero.
  r.mag_.assign((length + 3) / 4, 0);
  for (int i = 0; i < length; ++i) r.mag_[i / 4] |= std::uint32_t{bytes[i]} << (8 * (i % 4));
  r.negative_ = negative;
  r.Trim();
  return r;
}

void Int::Trim() {
  while (!mag_.empty() && mag_.back() == 0) mag_.pop_back();
  // Zero must have a single form. operator== compares sign and words directly, so a negative zero
  // would differ from zero.
  if (mag_.empty()) negative_ = false;
}

int Int::Bits() const {
  if (mag_.empty()) return 0;
  // Relies on a top word that is not 0. The magnitude 5 is one word with 29 leading zeros, so 32 -
  // 29 = 3 bits.
  return static_cast<int>(32 * mag_.size()) - std::countl_zero(mag_.back());
}

Int Int::operator-() const {
  Int r = *this;
  if (!r.mag_.empty()) r.negative_ = !r.negative_;
  return r;
}

int Int::CompareMagnitude(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  // The longer vector is the larger number only because top zeros are trimmed; untrimmed input
  // would compare wrongly.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

std::vector<std::uint32_t> Int::AddMagnitude(const std::vector<std::uint32_t>& a,
                                             const std::vector<std::uint32_t>& b) {
  // One word more than the longer operand takes the last carry. It is often 0, so the caller has
  // to trim.
  std::vector<std::uint32_t> r(std::max(a.size(), b.size()) + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    const std::uint64_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    r[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  r.back() = static_cast<std::uint32_t>(carry);
  return r;
}

std::vector<std::uint32_t> Int::SubMagnitude(const std::vector<std::uint32_t>& a,
                                             const std::vector<std::uint32_t>& b) {
  std::vector<std::uint32_t> r(a.size(), 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The least d is 0 - (2^32 - 1) - 1 = -2^32, so adding 2^32 once always brings it back into
    // the range of a word.
    std::int64_t d = static_cast<std::int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    r[i] = static_cast<std::uint32_t>(d);
  }
  return r;
}

Int operator+(const Int& a, const Int& b) {
  Int r;
  // Equal signs add the magnitudes. Otherwise the smaller is taken from the larger, whose sign
  // wins: 3 + (-5) computes 5 - 3 and takes the minus. Equal magnitudes leave only zero words, and
  // Trim then clears the sign.
  if (a.negative_ == b.negative_) {
    r.mag_ = Int::AddMagnitude(a.mag_, b.mag_);
    r.negative_ = a.negative_;
  } else if (Int::CompareMagnitude(a.mag_, b.mag_) >= 0) {
    r.mag_ = Int::SubMagnitude(a.mag_, b.mag_);
    r.negative_ = a.negative_;
  } else {
    r.mag_ = Int::SubMagnitude(b.mag_, a.mag_);
    r.negative_ = b.negative_;
  }
  r.Trim();
  return r;
}

Int operator*(const Int& a, const Int& b) {
  Int r;
  if (a.IsZero() || b.IsZero()) return r;
  r.mag_.assign(a.mag_.size() + b.mag_.size(), 0);
  for (std::size_t i = 0; i < a.mag_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.mag_.size(); ++j) {
      // The sum cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      const std::uint64_t t = std::uint64_t{a.mag_[i]} * b.mag_[j] + r.mag_[i + j] + carry;
      r.mag_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    // Plain assignment is enough, since earlier rows reached at most the word below this one.
    r.mag_[i + b.mag_.size()] = static_cast<std::uint32_t>(carry);
  }
  r.negative_ = a.negative_ != b.negative_;
  r.Trim();
  return r;
}

Int Int::Shifted(int bits) const {
  Int r;
  if (IsZero()) return r;
  // Whole words move by index and only the rest by bits: a shift of 35 is 1 word and 3 bits. The
  // bits pushed out of a word land in the next one up, hence the extra word in the size.
  const int words = bits / 32;
  const int rest = bits % 32;
  r.mag_.assign(mag_.size() + words + 1, 0);
  for (std::size_t i = 0; i < mag_.size(); ++i) {
    const std::uint64_t v = std::uint64_t{mag_[i]} << rest;
    r.mag_[i + words] |= static_cast<std::uint32_t>(v);
    r.mag_[i + words + 1] |= static_cast<std::uint32_t>(v >> 32);
  }
  r.negative_ = negative_;
  r.Trim();
  return r;
}

// Works on magnitudes and sets the signs at the end, so that a = q * b + r holds: -7 / 2 gives -3
// and the remainder -1. The outputs are written last, from local values, so they may point at a or
// b. Either may be null.
void Int::DivMod(const Int& a, const Int& b, Int* quotient, Int* remainder) {
  Int q;
  Int r;
  // A zero divisor leaves both 0: callers never divide by 0.
  if (!b.IsZero()) {
    if (CompareMagnitude(a.mag_, b.mag_) < 0) {
      r.mag_ = a.mag_;
    } else if (b.mag_.size() == 1) {
      const std::uint64_t d = b.mag_[0];
      q.mag_.assign(a.mag_.size(), 0);
      std::uint64_t rest = 0;
      for (std::size_t i = a.mag_.size(); i-- > 0;) {
        // rest is below d, so the two-word value divided by d fits in one word.
        const std::uint64_t part = (rest << 32) | a.mag_[i];
        q.mag_[i] = static_cast<std::uint32_t>(part / d);
        rest = part % d;
      }
      r.mag_.push_back(static_cast<std::uint32_t>(rest));
    } else {
      LongDivide(a.mag_, b.mag_, &q.mag_, &r.mag_);
    }
    q.negative_ = a.negative_ != b.negative_;
    r.negative_ = a.negative_;
    q.Trim();
    r.Trim();
  }
  if (quotient != nullptr) *quotient = q;
  if (remainder != nullptr) *remainder = r;
}

// Word by word (Knuth's algorithm D): the divisor shifted so that its top
// bit is set, each quotient word estimated from the top two words of what
// is left and the next divisor word, then corrected at most once. A root
// search divides polynomials of a few hundred bits many times over; bit
// by bit, the division took a tenth of the engine's whole time there.
void Int::LongDivide(const std::vector<std::uint32_t>& u, const std::vector<std::uint32_t>& v,
                     std::vector<std::uint32_t>* quotient, std::vector<std::uint32_t>* remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::size_t n = v.size();
  const std::size_t m = u.size();
  // With the top bit of the divisor set, an estimate from its top word is at most 2 too large.
  // Shifting both operands alike leaves the quotient unchanged and multiplies the remainder by
  // 2^shift, which is undone at the end.
  const int shift = std::countl_zero(v.back());
  std::vector<std::uint32_t> vn(n);
  for (std::size_t i = n; i-- > 0;) {
    const std::uint64_t below = (i > 0 && shift > 0) ? std::uint64_t{v[i - 1]} >> (32 - shift) : 0;
    vn[i] = static_cast<std::uint32_t>((std::uint64_t{v[i]} << shift) | below);
  }
  // The extra top word holds the bits shifted out of u, and the first quotient step reads it even
  // when it is 0.
  std::vector<std::uint32_t> un(m + 1);
  un[m] = shift > 0 ? static_cast<std::uint32_t>(std::uint64_t{u[m - 1]} >> (32 - shift)) : 0;
  for (std::size_t i = m; i-- > 0;) {
    const std::uint64_t below = (i > 0 && shift > 0) ? std::uint64_t{u[i - 1]} >> (32 - shift) : 0;
    un[i] = static_cast<std::uint32_t>((std::uint64_t{u[i]} << shift) | below);
  }
  quotient->assign(m - n + 1, 0);
  for (std::size_t j = m - n + 1; j-- > 0;) {
    const std::uint64_t top = (std::uint64_t{un[j + n]} << 32) | un[j + n - 1];
    std::uint64_t qhat = top / vn[n - 1];
    std::uint64_t rhat = top % vn[n - 1];
    // The test on qhat comes first, so the product after it is of two single words and fits in 64
    // bits.
    while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      // Once rhat reaches 2^32 the test above cannot hold any more, and rhat << 32 would lose its
      // top bits.
      if (rhat >= kBase) break;
    }
    // un[j .. j+n] -= qhat * vn, with the borrow carried in signed words.
    std::int64_t borrow = 0;
    std::int64_t t = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t product = qhat * vn[i];
      t = static_cast<std::int64_t>(un[i + j]) - borrow - static_cast<std::int64_t>(product & 0xFFFFFFFFu);
      un[i + j] = static_cast<std::uint32_t>(t);
      // The shift of a negative t rounds down, so t >> 32 is below 0 and subtracting it raises the
      // borrow: t = -1 adds 1.
      borrow = static_cast<std::int64_t>(product >> 32) - (t >> 32);
    }
    t = static_cast<std::int64_t>(un[j + n]) - borrow;
    un[j + n] = static_cast<std::uint32_t>(t);
    if (t < 0) {  // qhat was one too large: add the divisor back
      --qhat;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sum = std::uint64_t{un[i + j]} + vn[i] + carry;
        un[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      // The carry out of this word is dropped on purpose: it cancels the borrow that made t
      // negative.
      un[j + n] = static_cast<std::uint32_t>(un[j + n] + carry);
    }
    (*quotient)[j] = static_cast<std::uint32_t>(qhat);
  }
  remainder->assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // Reading un[i + 1] stays in range, as un has m + 1 words and m >= n. The bits come down from
    // the next word, the reverse of the first shift.
    const std::uint64_t above = shift > 0 ? std::uint64_t{un[i + 1]} << (32 - shift) : 0;
    (*remainder)[i] = static_cast<std::uint32_t>((std::uint64_t{un[i]} >> shift) | above);
  }
}

Int operator/(const Int& a, const Int& b) {
  Int q;
  Int::DivMod(a, b, &q, nullptr);
  return q;
}

Int operator%(const Int& a, const Int& b) {
  Int r;
  Int::DivMod(a, b, nullptr, &r);
  return r;
}

int Int::Compare(const Int& a, const Int& b) {
  // With equal signs the magnitudes decide, turned round for negatives: -5 against -3 compares as
  // 1 by magnitude and returns -1.
  if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
  const int m = CompareMagnitude(a.mag_, b.mag_);
  return a.negative_ ? -m : m;
}

// Euclid's remainders, with the signs cleared first so the result is never negative. From 12 and
// 18 the pairs run (18, 12), (12, 6), (6, 0). A zero operand gives the other's magnitude, and two
// zeros give 0.
Int Int::Gcd(Int a, Int b) {
  a.negative_ = false;
  b.negative_ = false;
  while (!b.IsZero()) {
    Int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

long double Int::ToLongDouble() const {
  long double v = 0;
  // Horner's rule from the top word down, with 2^32 as the factor. Values wider than the mantissa
  // of long double are rounded, so this result is not exact.
  for (std::size_t i = mag_.size(); i-- > 0;) v = v * 4294967296.0L + mag_[i];
  return negative_ ? -v : v;
}

}  // namespace cas::exact
