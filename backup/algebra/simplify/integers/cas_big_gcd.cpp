#include "backup/algebra/simplify/integers/cas_big_gcd.h"

#include <bit>
#include <utility>

#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"

namespace {

using cas::big::Limbs;

void Need(const void* p) {
  if (p == nullptr) CasRaiseError(kCasErrInternal);
}

bool IsZero(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 0; }
bool IsOne(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 1; }
bool IsEven(const BigInt* x) { return (BigMagnitude(x)[0] & 1) == 0; }

// ---- limb-level binary gcd ----

int TrailingZeroBits(const Limbs& v) {
  int limb = 0;
  while (v.w[limb] == 0) ++limb;
  return limb * 64 + std::countr_zero(v.w[limb]);
}

// v >>= bits (v non-zero).
void ShiftRight(Limbs& v, int bits) {
  const int limbs = bits / 64, shift = bits % 64;
  if (limbs > 0) {
    for (int i = 0; i + limbs < v.n; ++i) v.w[i] = v.w[i + limbs];
    v.n -= limbs;
  }
  if (shift > 0) {
    for (int i = 0; i + 1 < v.n; ++i) v.w[i] = (v.w[i] >> shift) | (v.w[i + 1] << (64 - shift));
    v.w[v.n - 1] >>= shift;
  }
  cas::big::Trim(v);
}

// v <<= bits; v has room (the result is a gcd, no longer than an input).
void ShiftLeft(Limbs& v, int bits) {
  if (v.n == 0) return;
  const int limbs = bits / 64, shift = bits % 64;
  if (shift > 0) {
    std::uint64_t carry = 0;
    for (int i = 0; i < v.n; ++i) {
      const std::uint64_t next = v.w[i] >> (64 - shift);
      v.w[i] = (v.w[i] << shift) | carry;
      carry = next;
    }
    if (carry != 0) v.w[v.n++] = carry;
  }
  if (limbs > 0) {
    for (int i = v.n - 1; i >= 0; --i) v.w[i + limbs] = v.w[i];
    for (int i = 0; i < limbs; ++i) v.w[i] = 0;
    v.n += limbs;
  }
}

// a -= b in place, a >= b.
void SubtractInPlace(Limbs& a, const Limbs& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.n; ++i) {
    const std::uint64_t bi = i < b.n ? b.w[i] : 0;
    const std::uint64_t d = a.w[i] - bi;
    const std::uint64_t nb = (a.w[i] < bi) || (d < borrow) ? 1 : 0;
    a.w[i] = d - borrow;
    borrow = nb;
  }
  cas::big::Trim(a);
}

std::uint64_t GcdWord(std::uint64_t a, std::uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  const int k = std::countr_zero(a | b);
  a >>= std::countr_zero(a);
  do {
    b >>= std::countr_zero(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << k;
}

// a mod b into a (b non-zero), through the long division: used when one
// operand is much longer than the other, where binary steps would only
// shave bits off the longer one.
void ReduceModulo(Limbs& a, const Limbs& b) {
  Limbs q, r;
  cas::big::DivModMagnitude(a, b, q, r);
  a = r;
}

// gcd of two magnitudes into a.
void GcdLimbs(Limbs& a, Limbs& b) {
  if (a.n == 0) {
    a = b;
    return;
  }
  if (b.n == 0) return;
  if (a.n > b.n + 1) ReduceModulo(a, b);
  else if (b.n > a.n + 1) ReduceModulo(b, a);
  if (a.n == 0) {
    a = b;
    return;
  }
  if (b.n == 0) return;
  const int za = TrailingZeroBits(a), zb = TrailingZeroBits(b);
  const int common = za < zb ? za : zb;
  ShiftRight(a, za);
  ShiftRight(b, zb);
  // Both odd from here on.
  while (a.n > 1 || b.n > 1) {
    const int c = cas::big::CompareMagnitude(a, b);
    if (c == 0) break;
    if (c < 0) std::swap(a, b);
    if (a.n > b.n + 1) {
      ReduceModulo(a, b);
      if (a.n == 0) {
        a = b;
        break;
      }
    } else {
      SubtractInPlace(a, b);
    }
    ShiftRight(a, TrailingZeroBits(a));
  }
  if (a.n <= 1 && b.n <= 1) {
    const std::uint64_t g = GcdWord(a.n ? a.w[0] : 0, b.n ? b.w[0] : 0);
    a.w[0] = g;
    a.n = g != 0 ? 1 : 0;
  }
  ShiftLeft(a, common);
}

// ---- signed helpers for the extended algorithm ----

BigInt* Half(BigInt* x) { return BigShiftRight1(x); }  // exact: x is even
bool IsOdd(const BigInt* x) { return !IsEven(x); }
bool IsNegativeValue(const BigInt* x) { return BigIsNegative(x) && !IsZero(x); }
bool IsPositiveValue(const BigInt* x) { return !BigIsNegative(x) && !IsZero(x); }

void NeedModulus(const BigInt* m) {
  Need(m);
  if (BigIsSpecial(m) || BigIsNegative(m) || IsZero(m)) CasRaiseError(kCasErrInternal);
}

CasNode* ReduceTree(CasNode* tree, CasNode* modulus, bool symmetric);

CasNode* ReduceSymmetricArg(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, true); }
CasNode* ReducePlainArg(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, false); }

CasNode* ReduceTree(CasNode* tree, CasNode* modulus, bool symmetric) {
  Need(tree);
  Need(modulus);
  if (modulus->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  const BigInt* m = modulus->u.integer;
  if (tree->opcode == kOpInteger) {
    BigInt* value = BigResidue(tree->u.integer, m);
    if (symmetric) value = BigSymmetricResidue(value, m);
    tree->u.integer = nullptr;
    CasFreeTree(modulus);
    return CasSetIntegerPayload(tree, value);
  }
  if (CasIsLeaf(tree) || tree->opcode == kOpFraction || tree->count == 0) {
    CasFreeTree(modulus);
    return tree;
  }
  if (tree->opcode == kOpPower && tree->count == 2) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(tree, &base, &exponent);
    return CasNewPowerNode(ReduceTree(base, modulus, symmetric), exponent);
  }
  CasMapOperandsWithCopy(tree, modulus, symmetric ? ReduceSymmetricArg : ReducePlainArg);
  return tree;
}

constexpr std::array<std::uint16_t, kModInverseTableWords> MakeInverseTables() {
  std::array<std::uint16_t, kModInverseTableWords> table{};
  const int primes[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
  int at = 0;
  for (int p : primes) {
    for (int i = 0; i < p; ++i) {
      int inverse = 0;
      for (int j = 1; j < p && i != 0; ++j)
        if ((i * j) % p == 1) inverse = j;
      table[static_cast<std::size_t>(at + i)] = static_cast<std::uint16_t>(inverse);
    }
    at += p + 1;
  }
  return table;
}

// Word offset of the table of each prime below 32, -1 for other moduli.
int TableStart(int p) {
  switch (p) {
    case 3: return 0;
    case 5: return 4;
    case 7: return 10;
    case 11: return 18;
    case 13: return 30;
    case 17: return 44;
    case 19: return 62;
    case 23: return 82;
    case 29: return 106;
    case 31: return 136;
    default: return -1;
  }
}

void NeedSmallModulus(std::int16_t p) {
  if (p <= 0) CasRaiseError(kCasErrInternal);
}

}  // namespace

const std::array<std::uint16_t, kModInverseTableWords> ModInverseTables = MakeInverseTables();

BigInt* BigGcd(BigInt* a, BigInt* b) {
  Need(a);
  Need(b);
  if (BigIsSpecial(a) || BigIsSpecial(b)) CasRaiseError(kCasErrInternal);
  Limbs x, y;
  cas::big::Load(x, a);
  cas::big::Load(y, b);
  GcdLimbs(x, y);
  cas::big::FreeOther(a, b);
  return cas::big::StoreValue(a, x, false);
}

BigInt* BigExtendedGcd(BigInt* a, BigInt* b, BigInt** s, BigInt** t) {
  Need(a);
  Need(b);
  Need(s);
  Need(t);
  if (a == b) b = BigCopy(a);
  BigInt* u = BigAbs(a);
  BigInt* v = BigAbs(b);
  if (IsZero(u) || IsZero(v)) CasRaiseError(kCasErrInternal);
  if (IsOne(u)) {
    BigFree(v);
    *s = BigFromByte(1);
    *t = BigFromByte(0);
    return u;
  }
  if (IsOne(v)) {
    BigFree(u);
    *s = BigFromByte(0);
    *t = BigFromByte(1);
    return v;
  }
  int k = 0;
  while (IsEven(u) && IsEven(v)) {
    u = Half(u);
    v = Half(v);
    ++k;
  }
  // Invariants: u1*u + u2*v = u3, w1*u + w2*v = w3, t1*u + t2*v = t3.
  BigInt* u1 = BigFromByte(1);
  BigInt* u2 = BigFromByte(0);
  BigInt* u3 = BigCopy(u);
  BigInt* w1 = BigCopy(v);
  BigInt* w2 = BigSub(BigFromByte(1), BigCopy(u));
  BigInt* w3 = BigCopy(v);
  BigInt* t1;
  BigInt* t2;
  BigInt* t3;
  if (IsEven(u)) {
    t1 = Half(BigAddByte(BigCopy(v), 1));
    t2 = BigNegate(Half(BigCopy(u)));
    t3 = Half(BigCopy(u));
  } else {
    t1 = BigFromByte(0);
    t2 = BigFromInt32(-1);
    t3 = BigNegate(BigCopy(v));
  }
  for (;;) {
    while (IsEven(t3) && !IsZero(t3)) {
      if (IsOdd(t1) || IsOdd(t2)) {
        t1 = BigAdd(t1, BigCopy(v));
        t2 = BigSub(t2, BigCopy(u));
      }
      t1 = Half(t1);
      t2 = Half(t2);
      t3 = Half(t3);
    }
    if (IsPositiveValue(t3)) {
      BigFree(u1);
      BigFree(u2);
      BigFree(u3);
      u1 = BigCopy(t1);
      u2 = BigCopy(t2);
      u3 = BigCopy(t3);
    } else {
      BigFree(w1);
      BigFree(w2);
      BigFree(w3);
      w1 = BigSub(BigCopy(v), BigCopy(t1));
      w2 = BigNegate(BigAdd(BigCopy(u), BigCopy(t2)));
      w3 = BigNegate(BigCopy(t3));
    }
    BigFree(t1);
    BigFree(t2);
    BigFree(t3);
    t1 = BigSub(BigCopy(u1), BigCopy(w1));
    t2 = BigSub(BigCopy(u2), BigCopy(w2));
    t3 = BigSub(BigCopy(u3), BigCopy(w3));
    if (IsNegativeValue(t1)) {
      t1 = BigAdd(t1, BigCopy(v));
      t2 = BigSub(t2, BigCopy(u));
    }
    if (IsZero(t3)) break;
  }
  BigFree(t1);
  BigFree(t2);
  BigFree(t3);
  BigFree(w1);
  BigFree(w2);
  BigFree(w3);
  BigFree(u);
  BigFree(v);
  for (int i = 0; i < k; ++i) u3 = BigShiftLeft1(u3);
  *s = u1;
  *t = u2;
  return u3;
}

BigInt* BigResidue(BigInt* x, const BigInt* m) {
  Need(x);
  NeedModulus(m);
  BigInt* remainder = nullptr;
  BigFree(BigDivMod(x, BigCopy(m), &remainder));
  if (IsNegativeValue(remainder)) remainder = BigAdd(remainder, BigCopy(m));
  return remainder;
}

BigInt* BigSymmetricResidue(BigInt* x, const BigInt* m) {
  Need(x);
  NeedModulus(m);
  BigInt* half = BigShiftRight1(BigCopy(m));
  const bool above = BigCompare(x, half) == 1;
  BigFree(half);
  return above ? BigSub(x, BigCopy(m)) : x;
}

BigInt* BigAddMod(BigInt* a, BigInt* b, const BigInt* m) { return BigResidue(BigAdd(a, b), m); }
BigInt* BigSubMod(BigInt* a, BigInt* b, const BigInt* m) { return BigResidue(BigSub(a, b), m); }
BigInt* BigMulMod(BigInt* a, BigInt* b, const BigInt* m) { return BigResidue(BigMul(a, b), m); }

BigInt* BigInverseMod(BigInt* a, const BigInt* m) {
  Need(a);
  NeedModulus(m);
  if (IsZero(a)) return a;
  if (IsNegativeValue(a)) a = BigAdd(a, BigCopy(m));
  if (IsZero(a)) return a;
  BigInt* s = nullptr;
  BigInt* t = nullptr;
  BigFree(BigExtendedGcd(a, BigCopy(m), &s, &t));
  BigFree(t);
  return BigResidue(s, m);
}

CasNode* CasReduceModulo(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, false); }
CasNode* CasReduceModuloSymmetric(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, true); }

std::int16_t ModAdd16(std::int16_t a, std::int16_t b, std::int16_t p) {
  NeedSmallModulus(p);
  int s = a + b;
  if (s >= p) s -= p;
  return static_cast<std::int16_t>(s);
}

std::int16_t ModSub16(std::int16_t a, std::int16_t b, std::int16_t p) {
  NeedSmallModulus(p);
  int d = a - b;
  if (d < 0) d += p;
  return static_cast<std::int16_t>(d);
}

std::int16_t ModMul16(std::int16_t a, std::int16_t b, std::int16_t p) {
  NeedSmallModulus(p);
  const std::int32_t product = static_cast<std::int32_t>(a) * b;
  std::int32_t r = product % p;
  if (r < 0) r += p;
  return static_cast<std::int16_t>(r);
}

std::int16_t ModReduce16(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  int r = a % p;
  if (r < 0) r += p;
  return static_cast<std::int16_t>(r);
}

std::int16_t ModInverse16(std::int16_t a, std::int16_t p) {
  return p >= 32 ? ModInverseComputed16(a, p) : ModInverseFromTable(a, p);
}

std::int16_t ModInverseFromTable(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  if (a < 0 || a >= p) CasRaiseError(kCasErrInternal);
  const int start = TableStart(p);
  if (start < 0) return ModInverseComputed16(a, p);
  return static_cast<std::int16_t>(ModInverseTables[static_cast<std::size_t>(start + a)]);
}

std::int16_t ModInverseComputed16(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  BigInt* m = BigFromShort(p);
  BigInt* inverse = BigInverseMod(BigFromShort(a), m);
  BigFree(m);
  const std::int16_t value = BigToShort(inverse);
  BigFree(inverse);
  return value;
}
