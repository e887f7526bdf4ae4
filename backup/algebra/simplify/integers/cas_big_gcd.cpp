/*
 * Computes gcds, modular inverses and residues for big integers, reduces the integers inside
 * expression trees, and does the same arithmetic on 16-bit values. The plain gcd runs on fixed
 * limb arrays, while the extended gcd works on BigInt values and supplies the cofactor from which
 * inverses are made. Big operands are used up by the calls, hence the many copies, but a modulus
 * passed as const stays the caller's; the tree reducers use up their modulus node as well.
 * Inverses modulo small odd primes come from a table and others from the extended gcd.
 */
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

// ---- limb-level gcd (Lehmer) ----
//
// Euclid's quotients are found from the leading 61 bits of both operands
// with single-word arithmetic, and applied to the whole numbers only once
// per run of quotients, as one 2x2 combination; a full division is needed
// only when the leading bits cannot decide a single quotient. Everything
// stays in fixed limb arrays: no pool traffic.

using i128 = __int128;

// Example: two limbs with a top limb of 1 give 64 + 64 - 63 = 65 bits. The count relies on a
// non-zero top limb, which is why results are trimmed.
int BitLength(const Limbs& v) { return v.n == 0 ? 0 : (v.n - 1) * 64 + 64 - std::countl_zero(v.w[v.n - 1]); }

// Bits [shift, shift + 61) of v (shift >= 0).
std::uint64_t LeadingBits(const Limbs& v, int shift) {
  const int limb = shift / 64, bit = shift % 64;
  std::uint64_t low = limb < v.n ? v.w[limb] : 0;
  std::uint64_t high = limb + 1 < v.n ? v.w[limb + 1] : 0;
  // With bit 0 the upper part would be shifted by 64, which is undefined for a 64-bit word, so
  // that case is taken apart.
  const std::uint64_t value = bit == 0 ? low : (low >> bit) | (high << (64 - bit));
  return value & ((std::uint64_t{1} << 61) - 1);
}

// out = x*a + y*b, known to be non-negative and at most a (a >= b).
void Combine(const Limbs& a, const Limbs& b, std::int64_t x, std::int64_t y, Limbs& out) {
  // x and y have opposite signs, so the carry is signed and may be negative between limbs. After
  // the last limb nothing is left to carry, since the result is at most a.
  i128 carry = 0;
  for (int i = 0; i < a.n; ++i) {
    const i128 sum = static_cast<i128>(x) * a.w[i] + static_cast<i128>(y) * (i < b.n ? b.w[i] : 0) + carry;
    out.w[i] = static_cast<std::uint64_t>(sum);
    carry = sum >> 64;
  }
  out.n = a.n;
  cas::big::Trim(out);
}

std::uint64_t GcdWord(std::uint64_t a, std::uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  // The common power of two is set aside and both values are kept odd, so each difference is even
  // and shrinks by at least a bit. For 12 and 18: k = 1, 3 and 9 leave 3, and 3 << 1 is 6.
  const int k = std::countr_zero(a | b);
  a >>= std::countr_zero(a);
  do {
    b >>= std::countr_zero(b);
    if (a > b) std::swap(a, b);
    b -= a;
  } while (b != 0);
  return a << k;
}

// a mod b into a (b non-zero).
void ReduceModulo(Limbs& a, const Limbs& b) {
  Limbs q, r;
  cas::big::DivModMagnitude(a, b, q, r);
  a = r;
}

// gcd of two magnitudes into a.
void GcdLimbs(Limbs& a, Limbs& b) {
  // The loop keeps a >= b and the gcd unchanged. While b has two limbs or more, a has at least 65
  // bits, so the shift below is never negative.
  if (cas::big::CompareMagnitude(a, b) < 0) std::swap(a, b);
  Limbs next_a, next_b;
  while (b.n > 1) {
    // One shift, taken from a, serves both numbers; otherwise the quotient of the leading parts
    // would say nothing about a / b.
    const int shift = BitLength(a) - 61;
    std::int64_t ah = static_cast<std::int64_t>(LeadingBits(a, shift));
    std::int64_t bh = static_cast<std::int64_t>(LeadingBits(b, shift));
    // The rows (A, B) and (C, D) express the current pair in the original numbers, as A·a + B·b
    // and C·a + D·b, starting from the identity.
    std::int64_t A = 1, B = 0, C = 0, D = 1;
    for (;;) {
      // 61-bit leading parts and cofactors below 2^61: no sum overflows.
      const std::int64_t den1 = bh + C, den2 = bh + D;
      const std::int64_t num1 = ah + A, num2 = ah + B;
      // The bits cut off put the true quotient between num1 / den1 and num2 / den2. A denominator
      // that is not positive gives no usable bound, so the run ends here.
      if (den1 <= 0 || den2 <= 0 || num1 < 0 || num2 < 0) break;
      // Most quotients are small: found by subtraction, checked against the
      // second bound by multiplication, a division only for large ones.
      std::int64_t qs;
      std::int64_t rest = num1 - den1;
      if (rest < den1) {
        qs = 1;
        if (rest < 0) qs = 0;
      } else if (rest - den1 < den1) {
        qs = 2;
      } else {
        qs = num1 / den1;
      }
      // Tests that num2 / den2 has the same whole part without dividing. With qs = 2, den2 = 5 and
      // num2 = 15, the rest 15 - 10 is not below 5: the bounds disagree and the quotient is not
      // used.
      const i128 fit = static_cast<i128>(qs) * den2;
      if (fit > num2 || num2 - fit >= den2) break;
      // One Euclidean step, (a, b) to (b, a - qs·b), done on both cofactor columns and on the
      // leading parts so that they stay in step.
      std::int64_t t = A - qs * C;
      A = C;
      C = t;
      t = B - qs * D;
      B = D;
      D = t;
      t = ah - qs * bh;
      ah = bh;
      bh = t;
    }
    // B is still 0 when not even the first quotient could be decided. The full division then
    // guarantees progress, and the swap puts the smaller remainder back into b.
    if (B == 0) {
      ReduceModulo(a, b);
      std::swap(a, b);
    } else {
      // Both combinations read the old a and b, so they go to separate arrays before either number
      // is overwritten.
      Combine(a, b, A, B, next_a);
      Combine(a, b, C, D, next_b);
      a = next_a;
      b = next_b;
      if (cas::big::CompareMagnitude(a, b) < 0) std::swap(a, b);
    }
  }
  // No limbs in b means zero, and a already holds the gcd.
  if (b.n == 0) return;
  // gcd(a, b) = gcd(b, a mod b), and with b in one limb both fit a word. The quotient left in a is
  // overwritten.
  const std::uint64_t rest = cas::big::DivSmall(a, b.w[0]);
  a.w[0] = GcdWord(b.w[0], rest);
  a.n = 1;
}

// ---- signed helpers for the extended algorithm ----

BigInt* Half(BigInt* x) { return BigShiftRight1(x); }  // exact: x is even
bool IsOdd(const BigInt* x) { return !IsEven(x); }
// A zero may carry a sign, so the sign alone does not decide; zero counts as neither negative nor
// positive.
bool IsNegativeValue(const BigInt* x) { return BigIsNegative(x) && !IsZero(x); }
bool IsPositiveValue(const BigInt* x) { return !BigIsNegative(x) && !IsZero(x); }

void NeedModulus(const BigInt* m) {
  Need(m);
  if (BigIsSpecial(m) || BigIsNegative(m) || IsZero(m)) CasRaiseError(kCasErrInternal);
}

CasNode* ReduceTree(CasNode* tree, CasNode* modulus, bool symmetric);

CasNode* ReduceSymmetricArg(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, true); }
CasNode* ReducePlainArg(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, false); }

// Each path frees the modulus or hands it on, and the recursive calls do the same with theirs.
CasNode* ReduceTree(CasNode* tree, CasNode* modulus, bool symmetric) {
  Need(tree);
  Need(modulus);
  if (modulus->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  const BigInt* m = modulus->u.integer;
  if (tree->opcode == kOpInteger) {
    BigInt* value = BigResidue(CasDetachBigInt(tree), m);
    if (symmetric) value = BigSymmetricResidue(value, m);
    // m points into the modulus node, so the node has to outlive both reductions.
    CasFreeTree(modulus);
    return CasSetIntegerPayload(tree, value);
  }
  if (CasIsLeaf(tree) || tree->opcode == kOpFraction || tree->count == 0) {
    CasFreeTree(modulus);
    return tree;
  }
  // Only the base is reduced, since exponents do not follow the modulus: modulo 5, 7^6 becomes
  // 2^6, whereas taking the 6 to 1 would change the value.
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
      // The inverse of i stands at offset i, with 0 for i = 0, and each prime takes p + 1 words.
      // For 7, which starts at word 10, the inverse of 3 is 5 and stands at word 13.
      table[static_cast<std::size_t>(at + i)] = static_cast<std::uint16_t>(inverse);
    }
    at += p + 1;
  }
  return table;
}

// Word offset of the table of each prime below 32, -1 for other moduli.
int TableStart(int p) {
  // Each start is the sum of p + 1 over the smaller primes in MakeInverseTables, so 7 starts at 4
  // + 6 = 10. The two lists must be changed together; 2 has no table.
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

// Binary extended gcd: returns g with s·|a| + t·|b| = g, the signs of the inputs being dropped.
// For 12 and 18 it halves to 6 and 9, finds 5·6 - 3·9 = 3 and returns 6 with s = 5 and t = -3. A
// zero operand raises.
BigInt* BigExtendedGcd(BigInt* a, BigInt* b, BigInt** s, BigInt** t) {
  Need(a);
  Need(b);
  Need(s);
  Need(t);
  // Both operands are used up separately below, so the same object passed twice needs a second
  // copy.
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
  // Common factors of two are taken out and put back into u3 at the end. The cofactors need no
  // change, as both sides of the identity scale alike. Afterwards at least one of u and v is odd,
  // which the halving below depends on.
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
  // Starts the t row on half of u if u is even, else on -v. An even u means v is odd, so v + 1 can
  // be halved exactly.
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
      // Adding v to t1 and taking u from t2 leaves t1·u + t2·v as it is, because v·u - u·v = 0.
      // With t3 even and u, v not both even, it makes both cofactors even, so the halvings are
      // exact.
      if (IsOdd(t1) || IsOdd(t2)) {
        t1 = BigAdd(t1, BigCopy(v));
        t2 = BigSub(t2, BigCopy(u));
      }
      t1 = Half(t1);
      t2 = Half(t2);
      t3 = Half(t3);
    }
    // A positive t3 replaces the u row. A negative one goes to the w row with its sign turned, the
    // cofactors shifted by v and u so that the invariant holds and w3 is positive.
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
    // Brings a negative t1 up by v, with the matching change to t2, so the cofactors do not drift
    // away from zero.
    if (IsNegativeValue(t1)) {
      t1 = BigAdd(t1, BigCopy(v));
      t2 = BigSub(t2, BigCopy(u));
    }
    // Equal u3 and w3 mean the common value is the gcd of the halved numbers.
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
  // The result lies in 0 to m - 1: a remainder of -2 with m = 5 becomes 3.
  if (IsNegativeValue(remainder)) remainder = BigAdd(remainder, BigCopy(m));
  return remainder;
}

// Expects x in 0 to m - 1, as BigResidue returns it, since m is subtracted at most once. With m =
// 7, 4 becomes -3 and 3 stays; with m = 8, 4 stays, so the range is -3 to 4.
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
  // Zero has no inverse and is returned as 0, which also keeps it away from BigExtendedGcd, where
  // a zero raises.
  if (IsZero(a)) return a;
  // BigExtendedGcd ignores signs, so a negative value must first be made positive or the inverse
  // of |a| would result. One addition is enough for a above -m.
  if (IsNegativeValue(a)) a = BigAdd(a, BigCopy(m));
  if (IsZero(a)) return a;
  BigInt* s = nullptr;
  BigInt* t = nullptr;
  // s·a + t·m = 1 makes s the inverse once multiples of m are dropped. This holds when a and m
  // have no common factor.
  BigFree(BigExtendedGcd(a, BigCopy(m), &s, &t));
  BigFree(t);
  return BigResidue(s, m);
}

CasNode* CasReduceModulo(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, false); }
CasNode* CasReduceModuloSymmetric(CasNode* tree, CasNode* modulus) { return ReduceTree(tree, modulus, true); }

// Both operands must lie in 0 to p - 1, so that one subtraction suffices. The sum is formed in int
// because 30000 + 30000 does not fit 16 bits.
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
  // The largest product of two 16-bit values is 2^30, so 32 bits hold it for any operands, reduced
  // or not.
  const std::int32_t product = static_cast<std::int32_t>(a) * b;
  std::int32_t r = product % p;
  if (r < 0) r += p;
  return static_cast<std::int16_t>(r);
}

std::int16_t ModReduce16(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  int r = a % p;
  // The C++ remainder takes the sign of a: -3 % 7 is -3 and becomes 4.
  if (r < 0) r += p;
  return static_cast<std::int16_t>(r);
}

std::int16_t ModInverse16(std::int16_t a, std::int16_t p) {
  return p >= 32 ? ModInverseComputed16(a, p) : ModInverseFromTable(a, p);
}

std::int16_t ModInverseFromTable(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  // The value is used as an offset into the table, so it must already be reduced; otherwise a
  // neighbouring prime's words could be read.
  if (a < 0 || a >= p) CasRaiseError(kCasErrInternal);
  const int start = TableStart(p);
  // 2 and composite moduli below 32 have no table and are computed.
  if (start < 0) return ModInverseComputed16(a, p);
  return static_cast<std::int16_t>(ModInverseTables[static_cast<std::size_t>(start + a)]);
}

std::int16_t ModInverseComputed16(std::int16_t a, std::int16_t p) {
  NeedSmallModulus(p);
  BigInt* m = BigFromShort(p);
  BigInt* inverse = BigInverseMod(BigFromShort(a), m);
  // BigInverseMod only borrows m, so it is freed here. The inverse is below p and fits 16 bits.
  BigFree(m);
  const std::int16_t value = BigToShort(inverse);
  BigFree(inverse);
  return value;
}
