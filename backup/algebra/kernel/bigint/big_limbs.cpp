#include "backup/algebra/kernel/bigint/big_limbs.h"

#include <bit>
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace cas::big {

using u128 = unsigned __int128;

namespace {

// (hi * 2^64 + lo) / d with hi < d, so the quotient fits 64 bits; the
// processor's own division where there is one, since the 128-bit library
// division is several times slower.
std::uint64_t Div128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t* remainder) {
#if defined(__x86_64__)
  std::uint64_t quotient, rest;
  __asm__("divq %4" : "=a"(quotient), "=d"(rest) : "a"(lo), "d"(hi), "rm"(d));
  *remainder = rest;
  return quotient;
#else
  const u128 n = (u128{hi} << 64) | lo;
  *remainder = static_cast<std::uint64_t>(n % d);
  return static_cast<std::uint64_t>(n / d);
#endif
}

// Division by a fixed normalised divisor (top bit set) through its
// reciprocal (the method of Möller and Granlund): a multiplication and a
// correction in place of the processor's slow 128-by-64 division, for the
// long division, which divides by the same top limb at every step.
class NormalisedDivisor {
 public:
  explicit NormalisedDivisor(std::uint64_t d) : d_(d) {
    std::uint64_t unused;
    // floor((2^128 - 1) / d) - 2^64
    reciprocal_ = Div128By64(~d, ~std::uint64_t{0}, d, &unused);
  }
  // (hi * 2^64 + lo) / d with hi < d.
  std::uint64_t divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t* remainder) const {
    const u128 estimate = u128{reciprocal_} * hi + ((u128{hi} << 64) | lo);
    std::uint64_t q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t r = lo - q * d_;
    if (r > static_cast<std::uint64_t>(estimate)) {
      --q;
      r += d_;
    }
    if (r >= d_) {
      ++q;
      r -= d_;
    }
    *remainder = r;
    return q;
  }

 private:
  std::uint64_t d_;
  std::uint64_t reciprocal_;
};

}  // namespace

void LoadLong(Limbs& out, const std::uint8_t* magnitude, int length) {
  const int full = length / 8;
  const int rest = length % 8;
  if constexpr (std::endian::native == std::endian::little) {
    // Whole limbs by word moves; the last part by at most two overlapping
    // moves, not the library copy's call for a few bytes.
    if (full >= 8)  // from 64 bytes on the library copy's wide moves pay for its call
      std::memcpy(out.w, magnitude, 8 * static_cast<std::size_t>(full));
    else
      for (int i = 0; i < full; ++i) std::memcpy(&out.w[i], magnitude + 8 * i, 8);
    if (rest != 0) {
      std::uint64_t top;
      if (length >= 8) {
        std::memcpy(&top, magnitude + length - 8, 8);
        top >>= 8 * (8 - rest);
      } else {
        top = LoadWord(magnitude, rest);
      }
      out.w[full] = top;
    }
  } else {
    const int limbs = (length + 7) / 8;
    for (int i = 0; i < limbs; ++i) out.w[i] = 0;
    for (int i = 0; i < length; ++i) out.w[i / 8] |= std::uint64_t{magnitude[i]} << (8 * (i % 8));
  }
  out.n = full + (rest != 0 ? 1 : 0);
  Trim(out);
}

void Store(const Limbs& v, std::uint8_t* magnitude, int bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    const int available = v.n * 8;
    const int copied = bytes < available ? bytes : available;
    // The library copy: the limbs were just written, and the wide loads of
    // an inlined copy would wait for those stores.
    std::memcpy(magnitude, v.w, static_cast<std::size_t>(copied));
    for (int i = copied; i < bytes; ++i) magnitude[i] = 0;
    return;
  }
  for (int i = 0; i < bytes; ++i) {
    const int limb = i / 8;
    magnitude[i] = limb < v.n ? static_cast<std::uint8_t>(v.w[limb] >> (8 * (i % 8))) : 0;
  }
}

int CompareMagnitude(const Limbs& a, const Limbs& b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

void AddMagnitude(const Limbs& a, const Limbs& b, Limbs& out) {
  const Limbs& longer = a.n >= b.n ? a : b;
  const Limbs& shorter = a.n >= b.n ? b : a;
  // Carries as word comparisons (see MulMagnitude).
  std::uint64_t carry = 0;
  int i = 0;
  for (; i < shorter.n; ++i) {
    const std::uint64_t x = longer.w[i];
    const std::uint64_t sum = x + shorter.w[i];
    const std::uint64_t total = sum + carry;
    carry = (sum < x ? 1 : 0) | (total < sum ? 1 : 0);
    out.w[i] = total;
  }
  for (; i < longer.n; ++i) {
    const std::uint64_t total = longer.w[i] + carry;
    carry = total < carry ? 1 : 0;
    out.w[i] = total;
  }
  out.n = longer.n;
  if (carry != 0) out.w[out.n++] = carry;
}

void SubMagnitude(const Limbs& a, const Limbs& b, Limbs& out) {
  std::uint64_t borrow = 0;
  int i = 0;
  for (; i < b.n; ++i) {
    const std::uint64_t x = a.w[i];
    const std::uint64_t difference = x - b.w[i];
    const std::uint64_t rest = difference - borrow;
    borrow = (x < b.w[i] ? 1 : 0) | (difference < borrow ? 1 : 0);
    out.w[i] = rest;
  }
  for (; i < a.n; ++i) {
    const std::uint64_t x = a.w[i];
    out.w[i] = x - borrow;
    borrow = x < borrow ? 1 : 0;
  }
  out.n = a.n;
  Trim(out);
}

namespace {
// slot + x * factor + carry: slot gets the low word, the high word is
// returned. Word additions with their carries spelled out: the compiler's
// 128-bit sums zero-extend each addend with extra steps.
inline std::uint64_t AddMulStep(std::uint64_t x, std::uint64_t factor, std::uint64_t& slot, std::uint64_t carry) {
  const u128 t = u128{x} * factor;
  auto low = static_cast<std::uint64_t>(t);
  auto high = static_cast<std::uint64_t>(t >> 64);
  low += carry;
  high += low < carry ? 1 : 0;
  const std::uint64_t old = slot;
  low += old;
  high += low < old ? 1 : 0;
  slot = low;
  return high;
}

// row[0..n) += x[0..n) * factor (or -= for kSubtract); returns the carry
// out of the top limb, or for a subtraction what is still to be taken from
// the limb above (the borrow joins the next limb's carry: x * factor +
// carry stays below 2^128).
template <bool kSubtract>
std::uint64_t RowMultiplyAdd(std::uint64_t* row, const std::uint64_t* x, int n, std::uint64_t factor) {
  std::uint64_t carry = 0;
  int j = 0;
#if defined(__x86_64__)
  // Four limbs a pass in the processor's own carry chain: the compiler's
  // version of the same steps spends about half as many instructions again.
  const int quads = n & ~3;
  if (quads != 0) {
    const std::uint64_t* xEnd = x + quads;
    std::uint64_t* rowEnd = row + quads;
    long i = -static_cast<long>(quads);
#define ROMWRIGHT_ROW_STEP(op, offset)                                                                      \
  "movq " offset "(%[xe],%[i],8), %%rax\n\tmulq %[f]\n\taddq %[c], %%rax\n\tadcq $0, %%rdx\n\t" op " %%rax, " offset \
  "(%[re],%[i],8)\n\tadcq $0, %%rdx\n\tmovq %%rdx, %[c]\n\t"
#define ROMWRIGHT_ROW_PASS(op)                                                                                   \
  "1:\n\t" ROMWRIGHT_ROW_STEP(op, "0") ROMWRIGHT_ROW_STEP(op, "8") ROMWRIGHT_ROW_STEP(op, "16")                     \
      ROMWRIGHT_ROW_STEP(op, "24") "addq $4, %[i]\n\tjnz 1b\n\t"                                                   \
      : [c] "+&r"(carry), [i] "+&r"(i) : [xe] "r"(xEnd), [re] "r"(rowEnd), [f] "r"(factor) : "rax", "rdx", "cc", "memory"
    if constexpr (kSubtract)
      __asm__(ROMWRIGHT_ROW_PASS("subq"));
    else
      __asm__(ROMWRIGHT_ROW_PASS("addq"));
#undef ROMWRIGHT_ROW_PASS
#undef ROMWRIGHT_ROW_STEP
    j = quads;
  }
#endif
  for (; j < n; ++j) {
    if constexpr (kSubtract) {
      const u128 p = u128{factor} * x[j] + carry;
      const auto low = static_cast<std::uint64_t>(p);
      const std::uint64_t u = row[j];
      row[j] = u - low;
      carry = static_cast<std::uint64_t>(p >> 64) + (u < low ? 1 : 0);
    } else {
      carry = AddMulStep(x[j], factor, row[j], carry);
    }
  }
  return carry;
}

}  // namespace

// A product of two values of at most two limbs each (apart from the
// general loops, whose registers it would otherwise share).
void MulTwoLimbs(const Limbs& a, const Limbs& b, Limbs& out) {
  const std::uint64_t a1 = a.n == 2 ? a.w[1] : 0, b1 = b.n == 2 ? b.w[1] : 0;
  const u128 low = u128{a.w[0]} * b.w[0];
  const u128 cross1 = u128{a.w[0]} * b1;
  const u128 cross2 = u128{a1} * b.w[0];
  const u128 middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  const u128 high = u128{a1} * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
  out.w[0] = static_cast<std::uint64_t>(low);
  out.w[1] = static_cast<std::uint64_t>(middle);
  out.w[2] = static_cast<std::uint64_t>(high);
  out.w[3] = static_cast<std::uint64_t>(high >> 64);
  out.n = 4;
  Trim(out);
}

void MulLongMagnitude(const Limbs& a, const Limbs& b, Limbs& out) {
  const int n = a.n + b.n;
  // The first row writes its limbs afresh; row i adds into limbs i.. and
  // writes limb i + a.n afresh.
  {
    std::uint64_t carry = 0;
    const std::uint64_t b0 = b.w[0];
    for (int j = 0; j < a.n; ++j) {
      const u128 t = u128{a.w[j]} * b0 + carry;
      out.w[j] = static_cast<std::uint64_t>(t);
      carry = static_cast<std::uint64_t>(t >> 64);
    }
    out.w[a.n] = carry;
  }
  for (int i = 1; i < b.n; ++i) {
    out.w[i + a.n] = RowMultiplyAdd<false>(out.w + i, a.w, a.n, b.w[i]);
  }
  out.n = n;
  Trim(out);
}

std::uint64_t DivSmall(Limbs& v, std::uint64_t d) {
  if (v.n == 0) return 0;
  if (v.n == 1) {  // one division; the reciprocal would cost one of its own
    const std::uint64_t r = v.w[0] % d;
    v.w[0] /= d;
    v.n = v.w[0] != 0 ? 1 : 0;
    return r;
  }
  // Divide v * 2^s by d * 2^s (top bit set): same quotient, remainder
  // shifted by s.
  const int s = std::countl_zero(d);
  const NormalisedDivisor divisor(d << s);
  std::uint64_t r = s == 0 ? 0 : v.w[v.n - 1] >> (64 - s);
  for (int i = v.n - 1; i >= 0; --i) {
    const std::uint64_t below = (s == 0 || i == 0) ? 0 : v.w[i - 1] >> (64 - s);
    v.w[i] = divisor.divide(r, (v.w[i] << s) | below, &r);
  }
  Trim(v);
  return r >> s;
}


namespace {
// The significant limbs only: a whole Limbs is over 500 bytes.
void CopyLimbs(Limbs& to, const Limbs& from) {
  for (int i = 0; i < from.n; ++i) to.w[i] = from.w[i];
  to.n = from.n;
}
}  // namespace

// Long division in base 2^64 (Knuth's algorithm D): the same quotient and
// remainder as the byte-wise division, in an eighth of the steps.
void DivModMagnitude(const Limbs& a, const Limbs& b, Limbs& q, Limbs& r) {
  if (CompareMagnitude(a, b) < 0) {
    q.n = 0;
    CopyLimbs(r, a);
    return;
  }
  if (b.n == 1) {
    CopyLimbs(q, a);
    const std::uint64_t rem = DivSmall(q, b.w[0]);
    r.n = rem != 0 ? 1 : 0;
    r.w[0] = rem;
    return;
  }
  const int n = b.n;
  const int m = a.n - n;
  const int shift = std::countl_zero(b.w[n - 1]);
  std::uint64_t vn[kMaxLimbs];
  std::uint64_t un[kMaxLimbs + 1];
  for (int i = n - 1; i > 0; --i)
    vn[i] = shift == 0 ? b.w[i] : (b.w[i] << shift) | (b.w[i - 1] >> (64 - shift));
  vn[0] = b.w[0] << shift;
  un[a.n] = shift == 0 ? 0 : a.w[a.n - 1] >> (64 - shift);
  for (int i = a.n - 1; i > 0; --i)
    un[i] = shift == 0 ? a.w[i] : (a.w[i] << shift) | (a.w[i - 1] >> (64 - shift));
  un[0] = a.w[0] << shift;

  const u128 base = u128{1} << 64;
  const NormalisedDivisor top(vn[n - 1]);
  for (int j = m; j >= 0; --j) {
    // Estimate the quotient limb from the top two limbs (the top limb of
    // the window never exceeds the divisor's), then correct it at most twice.
    u128 qhat, rhat;
    if (un[j + n] >= vn[n - 1]) {
      qhat = base - 1;
      rhat = u128{un[j + n - 1]} + vn[n - 1];
    } else {
      std::uint64_t r = 0;
      qhat = top.divide(un[j + n], un[j + n - 1], &r);
      rhat = r;
    }
    while (rhat < base && qhat * vn[n - 2] > ((rhat << 64) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
    }
    // Multiply and subtract. The borrow joins the next limb's carry
    // (q64 * vn[i] + carry stays below 2^128), so the loop runs on words.
    std::uint64_t q64 = static_cast<std::uint64_t>(qhat);
    const std::uint64_t carry = RowMultiplyAdd<true>(un + j, vn, n, q64);
    const std::uint64_t topLimb = un[j + n];
    un[j + n] = topLimb - carry;
    if (topLimb < carry) {  // q64 was one too large: add the divisor back
      --q64;
      std::uint64_t c = 0;
      for (int i = 0; i < n; ++i) {
        const u128 t = u128{un[i + j]} + vn[i] + c;
        un[i + j] = static_cast<std::uint64_t>(t);
        c = static_cast<std::uint64_t>(t >> 64);
      }
      un[j + n] += c;
    }
    q.w[j] = q64;
  }
  q.n = m + 1;
  Trim(q);
  for (int i = 0; i < n; ++i)
    r.w[i] = shift == 0 ? un[i] : (un[i] >> shift) | (un[i + 1] << (64 - shift));
  r.n = n;
  Trim(r);
}

void NullBlock() { CasRaiseError(kCasErrInternal); }

BigInt* WithRoom(BigInt* x, int length) {
  const auto need = static_cast<std::uint32_t>(length + 2);
  if (BlockBytes(x) >= need) return x;
  return static_cast<BigInt*>(CasRealloc(x, need));
}

namespace {
// x itself when it holds `length` magnitude bytes, else a new block for a
// value that is written whole: the old contents need no copy, and the new
// block is taken before the old one goes, as a reallocation does. A block
// always holds its own value, so a value no longer than x's needs no look
// at the block.
BigInt* RoomForValue(BigInt* x, int length) {
  const auto need = static_cast<std::uint32_t>(length + 2);
  if (length <= BigLength(x) || BlockBytes(x) >= need) return x;
  auto* moved = static_cast<BigInt*>(CasAlloc(need));
  CasFree(x);
  return moved;
}
}  // namespace

BigInt* StoreValue(BigInt* x, const Limbs& v, bool negative) {
  const int length = ByteLength(v);
  x = RoomForValue(x, length);
  WriteValue(x, v, negative, length);
  return x;
}

BigInt* StoreWordValue(BigInt* x, std::uint64_t word, bool negative) {
  const int length = WordBytes(word);
  x = RoomForValue(x, length);
  std::uint8_t* bytes = BigBytes(x);
  bytes[0] = (negative && word != 0) ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  StoreWord(bytes + 2, word, length);
  return x;
}

void WriteValue(BigInt* x, const Limbs& v, bool negative, int length) {
  std::uint8_t* bytes = BigBytes(x);
  bytes[0] = (negative && v.n != 0) ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  Store(v, bytes + 2, length);
}

BigInt* NewValue(const Limbs& v, bool negative) {
  const int length = ByteLength(v);
  BigInt* x = BigNew(static_cast<unsigned>(length));
  WriteValue(x, v, negative, length);
  return x;
}

BigInt* MarkOverflow(BigInt* x, bool negative) {
  std::uint8_t* bytes = BigBytes(x);
  bytes[0] = static_cast<std::uint8_t>(kBigKindOverflow | (negative ? kBigSignBit : 0));
  return x;
}

bool IsZero(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 0; }

}  // namespace cas::big
