#pragma once
// Signed integers of any size in machine words, apart from the node pool:
// for exact polynomial work (real roots, their order, signs at them) that
// must not fill the pool nor stop at the 254-byte limit of the engine's
// integers. No engine state; no errors raised.

#include <cstdint>
#include <vector>

namespace cas::exact {

class Int {
 public:
  Int() = default;
  Int(std::int64_t v);  // NOLINT: integers mix freely
  // magnitude bytes, least significant first
  static Int FromBytes(const std::uint8_t* bytes, int length, bool negative);

  bool IsZero() const { return mag_.empty(); }
  int Sign() const { return mag_.empty() ? 0 : (negative_ ? -1 : 1); }
  // Bits of the magnitude.
  int Bits() const;
  Int operator-() const;
  friend Int operator+(const Int& a, const Int& b);
  friend Int operator-(const Int& a, const Int& b) { return a + (-b); }
  friend Int operator*(const Int& a, const Int& b);
  // Quotient truncated toward 0; the remainder takes a's sign.
  static void DivMod(const Int& a, const Int& b, Int* quotient, Int* remainder);
  friend Int operator/(const Int& a, const Int& b);
  friend Int operator%(const Int& a, const Int& b);
  friend bool operator==(const Int& a, const Int& b) { return a.negative_ == b.negative_ && a.mag_ == b.mag_; }
  friend bool operator<(const Int& a, const Int& b) { return Compare(a, b) < 0; }
  static int Compare(const Int& a, const Int& b);
  static Int Gcd(Int a, Int b);  // >= 0
  Int Shifted(int bits) const;   // times 2^bits, bits >= 0
  long double ToLongDouble() const;

 private:
  static int CompareMagnitude(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
  static std::vector<std::uint32_t> AddMagnitude(const std::vector<std::uint32_t>& a,
                                                 const std::vector<std::uint32_t>& b);
  // a - b for a >= b
  static std::vector<std::uint32_t> SubMagnitude(const std::vector<std::uint32_t>& a,
                                                 const std::vector<std::uint32_t>& b);
  // |u| / |v| for |u| >= |v| and v of two words or more: quotient and
  // remainder magnitudes (top zeros left for Trim).
  static void LongDivide(const std::vector<std::uint32_t>& u, const std::vector<std::uint32_t>& v,
                         std::vector<std::uint32_t>* quotient, std::vector<std::uint32_t>* remainder);
  void Trim();
  bool negative_ = false;
  std::vector<std::uint32_t> mag_;  // least significant first, no top zeros
};

}  // namespace cas::exact
