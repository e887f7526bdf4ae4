#include "backup/algebra/simplify/integers/cas_integer_factor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/integers/cas_wide_factor.h"
#include "backup/algebra/simplify/integers/cas_word_factor.h"

namespace {

constexpr int kPrimeLimit = 30030;
constexpr int kLastSmallPrimeIndex = 53;  // 251

constexpr std::array<std::uint16_t, kCasPrimeCount> MakePrimeTable() {
  std::array<bool, kPrimeLimit> composite{};
  std::array<std::uint16_t, kCasPrimeCount> primes{};
  int count = 0;
  for (int i = 2; i < kPrimeLimit; ++i) {
    if (composite[i]) continue;
    if (count < kCasPrimeCount) primes[count] = static_cast<std::uint16_t>(i);
    ++count;
    for (int j = i * i; j < kPrimeLimit; j += i) composite[j] = true;
  }
  return primes;
}

constexpr std::array<std::uint16_t, kCasPrimeCount> kPrimes = MakePrimeTable();
static_assert(kPrimes[kLastSmallPrimeIndex] == 251 && kPrimes[54] == 257 && kPrimes[kCasPrimeCount - 1] == 30029);

bool IntegerIsOne(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 1; }

// Remainder of |x| by a non-zero divisor, from the limbs (no pool work).
std::uint64_t Remainder(const BigInt* x, std::uint64_t divisor) {
  cas::big::Limbs v;
  cas::big::Load(v, x);
  return cas::big::DivSmall(v, divisor);
}

// |x| when it fits 64 bits, else UINT64_MAX.
std::uint64_t SmallValue(const BigInt* x) {
  if (BigLength(x) > 7) return UINT64_MAX;
  std::uint64_t v = 0;
  for (int i = BigLength(x) - 1; i >= 0; --i) v = (v << 8) | BigMagnitude(x)[i];
  return v;
}

// |x| when it fits one word.
std::optional<std::uint64_t> WordValue(const BigInt* x) {
  if (BigLength(x) > 8) return std::nullopt;
  std::uint64_t v = 0;
  for (int i = BigLength(x) - 1; i >= 0; --i) v = (v << 8) | BigMagnitude(x)[i];
  return v;
}

// |x| / divisor (exact), in place.
BigInt* DivideExactly(BigInt* x, std::uint64_t divisor) {
  cas::big::Limbs v;
  cas::big::Load(v, x);
  cas::big::DivSmall(v, divisor);
  return cas::big::StoreValue(x, v, false);
}

BigInt* BigFromWord(std::uint64_t value) {
  cas::big::Limbs v;
  v.w[0] = value;
  v.n = value != 0 ? 1 : 0;
  return cas::big::StoreValue(BigFromByte(0), v, false);
}

void Append(CasNode* list, CasNode* pair) { CasAppendOperand(list, pair); }

// Divides n by p while it divides; appends (p, count) when it divided at
// least once. The loop also ends when the quotient falls below p.
BigInt* DivideOut(BigInt* n, std::uint64_t p, CasNode* list) {
  int count = 0;
  while (Remainder(n, p) == 0) {
    n = DivideExactly(n, p);
    ++count;
    if (SmallValue(n) < p) break;
  }
  if (count > 0) Append(list, CasNewFactorPair(BigFromWord(p), BigFromInt32(count)));
  return n;
}

BigInt* TakeMagnitude(BigInt* n) {
  if (n == nullptr || BigIsSpecial(n)) CasRaiseError(kCasErrInternal);
  n = BigAbs(n);
  if (BigLength(n) == 1 && BigMagnitude(n)[0] == 0) {
    BigFree(n);
    CasRaiseError(kCasErrInternal);
  }
  return n;
}

// Trial division by the primes of indices first .. last. A rest below the
// next prime is 1 (it has no smaller factor): the search ends there. Past
// the square root of the rest, the rest is prime: the walk jumps to where it
// would end, which leaves the same pairs and the same rest.
BigInt* TrialDivide(BigInt* n, int first, int last, CasNode* list) {
  for (int index = first; index <= last; ++index) {
    const std::uint64_t p = kPrimes[static_cast<std::size_t>(index)];
    const std::uint64_t value = SmallValue(n);
    if (value < p) break;  // only 1 is left
    if (p * p > value) {
      // n is prime: the walk would reach it inside the range when n is at
      // most the last prime of the range, else leave it as the rest.
      if (value <= kPrimes[static_cast<std::size_t>(last)]) {
        Append(list, CasNewFactorPair(n, BigFromByte(1)));
        return BigFromByte(1);
      }
      return n;
    }
    n = DivideOut(n, p, list);
  }
  return n;
}

// Integer part of the square root of x (kept), through the decimal reals;
// null when x is too large for them. One more is added for the rounding of
// the 13-digit root: the wheel then tries at most one extra candidate.
BigInt* RootBound(const BigInt* x) {
  CasErrorCode error = kCasOk;
  const BcdReal value = BigToBcd(BigCopy(x), &error);
  if (error != kCasOk) return nullptr;
  const BcdReal root = CasRealSqrt(value, &error);
  if (error != kCasOk) return nullptr;
  return BigAddByte(BigFromBcd(root), 1);
}

// The wheel's work on a rest that fits one word, done at once: its primes
// (all above the table) are found by rho and divided out in ascending
// order, as the wheel would meet them. A last prime that divides only once
// is left as the rest, as the wheel leaves it when it passes the root.
BigInt* DivideOutWordFactors(BigInt* rest, std::uint64_t value, CasNode* list) {
  const std::vector<std::uint64_t> primes = cas::WordPrimeFactors(value);
  for (std::size_t i = 0; i < primes.size();) {
    std::size_t next = i;
    while (next < primes.size() && primes[next] == primes[i]) ++next;
    if (next == primes.size() && next - i == 1) break;
    rest = DivideOut(rest, primes[i], list);
    i = next;
  }
  return rest;
}

// The wheel's work on a rest past one word, done at once: a rest that is a
// strong probable prime stays as the rest (the wheel would end on it at
// the square root); otherwise its primes are found by rho and divided out
// in ascending order, the last one left as the rest when it divides once.
BigInt* DivideOutWideFactors(BigInt* rest, CasNode* list) {
  cas::big::Limbs value;
  cas::big::Load(value, rest);
  if (cas::WideIsProbablePrime(value)) return rest;
  const std::vector<cas::big::Limbs> primes = cas::WidePrimeFactors(value);
  const auto same = [](const cas::big::Limbs& a, const cas::big::Limbs& b) {
    return cas::big::CompareMagnitude(a, b) == 0;
  };
  for (std::size_t i = 0; i < primes.size();) {
    std::size_t next = i;
    while (next < primes.size() && same(primes[next], primes[i])) ++next;
    if (next == primes.size() && next - i == 1) break;
    cas::big::Limbs left;
    cas::big::Load(left, rest);
    for (std::size_t k = i; k < next; ++k) {
      cas::big::Limbs q, r;
      cas::big::DivModMagnitude(left, primes[i], q, r);
      left = q;
    }
    rest = cas::big::StoreValue(rest, left, false);
    Append(list, CasNewFactorPair(cas::big::NewValue(primes[i], false), BigFromInt32(static_cast<int>(next - i))));
    i = next;
  }
  return rest;
}

}  // namespace

std::uint16_t CasPrimeAt(int index) {
  return index >= 0 && index < kCasPrimeCount ? kPrimes[static_cast<std::size_t>(index)] : 0;
}

CasNode* CasNewFactorPair(BigInt* prime, BigInt* exponent) {
  CasNode* leaf = CasNewIntegerLeafChecked(prime);
  return CasNewBinary(kOpList, leaf, CasNewIntegerLeafChecked(exponent));
}

CasNode* CasFactorSmallPrimes(BigInt* n, BigInt** rest) {
  if (rest == nullptr) CasRaiseError(kCasErrInternal);
  n = TakeMagnitude(n);
  CasNode* list = CasNewNode(kOpList, 0);
  if (IntegerIsOne(n)) {
    *rest = n;
    return list;
  }
  if ((BigMagnitude(n)[0] & 1) == 0) {
    if (SmallValue(n) == 2) {
      BigFree(n);
      Append(list, CasNewFactorPair(BigFromByte(2), BigFromByte(1)));
      *rest = BigFromByte(1);
      return list;
    }
    n = DivideOut(n, 2, list);
  }
  *rest = TrialDivide(n, 1, kLastSmallPrimeIndex, list);
  return list;
}

CasNode* CasFactorBySmallPrimes(BigInt* n) {
  BigInt* rest = nullptr;
  CasNode* list = CasFactorSmallPrimes(n, &rest);
  if (IntegerIsOne(rest))
    BigFree(rest);
  else
    Append(list, CasNewFactorPair(rest, BigFromByte(1)));
  return list;
}

CasNode* CasFactorByTablePrimes(BigInt* n, BigInt** rest) {
  CasNode* list = CasFactorSmallPrimes(n, rest);
  if (!IntegerIsOne(*rest)) *rest = TrialDivide(*rest, kLastSmallPrimeIndex + 1, kCasPrimeCount - 1, list);
  return list;
}

CasNode* CasFactorByPrimeTable(BigInt* n) {
  BigInt* rest = nullptr;
  CasNode* list = CasFactorByTablePrimes(n, &rest);
  if (IntegerIsOne(rest))
    BigFree(rest);
  else
    Append(list, CasNewFactorPair(rest, BigFromByte(1)));
  return list;
}

CasNode* CasFactorInteger(BigInt* n) { return CasFactorIntegerUpTo(n, UINT64_MAX); }

CasNode* CasFactorIntegerUpTo(BigInt* n, std::uint64_t lastCandidate) {
  BigInt* rest = nullptr;
  CasNode* list = CasFactorByTablePrimes(n, &rest);
  // Past one word the wheel up to the root could run for hours: the
  // complete factorisation takes the rest's primes by rho instead. The
  // bounded search keeps its wheel, which ends at its last candidate.
  const bool wide = lastCandidate == UINT64_MAX && !IntegerIsOne(rest) && !WordValue(rest).has_value();
  if (wide) rest = DivideOutWideFactors(rest, list);
  BigInt* bound = IntegerIsOne(rest) || wide ? nullptr : RootBound(rest);
  if (bound != nullptr) {
    // The candidate's residues modulo 3, 5, 7, 11 and 13 (those of 30029),
    // so that their multiples are skipped without big-integer work.
    constexpr int kWheelPrimes[5] = {3, 5, 7, 11, 13};
    int residues[5] = {2, 4, 6, 10, 12};
    std::uint64_t candidate = 30029;
    // Candidates past 2^64 would take longer than anyone waits; the break
    // key ends the search long before.
    std::uint64_t limit = std::min(SmallValue(bound), lastCandidate);
    while (!IntegerIsOne(rest)) {
      CasCheckBreak();
      if (const std::optional<std::uint64_t> value = WordValue(rest)) {
        rest = DivideOutWordFactors(rest, *value, list);
        break;
      }
      candidate += 2;
      bool skip = false;
      for (int i = 0; i < 5; ++i) {
        residues[i] += 2;
        if (residues[i] >= kWheelPrimes[i]) residues[i] -= kWheelPrimes[i];
        skip = skip || residues[i] == 0;
      }
      if (skip) continue;
      if (candidate > limit) break;
      if (Remainder(rest, candidate) != 0) continue;
      rest = DivideOut(rest, candidate, list);
      BigFree(bound);
      bound = IntegerIsOne(rest) ? nullptr : RootBound(rest);
      if (bound == nullptr) break;
      limit = std::min(SmallValue(bound), lastCandidate);
    }
    if (bound != nullptr) BigFree(bound);
  }
  if (IntegerIsOne(rest))
    BigFree(rest);
  else
    Append(list, CasNewFactorPair(rest, BigFromByte(1)));
  return list;
}

CasNode* CasPowerOfSmallPrime(const BigInt* n, std::uint64_t lastCandidate) {
  const int length = BigLength(n);
  if (BigIsSpecial(n) || BigIsNegative(n) || length <= 8) return nullptr;
  // log2 n from its top eight bytes: the j-th root is then known to far
  // better than a unit for every root up to the last candidate.
  const double log2n = std::log2(static_cast<double>(cas::big::LoadWord(BigMagnitude(n) + length - 8, 8))) +
                       8.0 * (length - 8);
  for (int j = 2; j <= static_cast<int>(log2n) + 1; ++j) {
    const double root = std::exp2(log2n / j);
    if (root < 1.5) break;
    if (root > static_cast<double>(lastCandidate) + 0.5) continue;
    const double nearest = std::nearbyint(root);
    if (std::fabs(root - nearest) > 1e-3) continue;
    const auto candidate = static_cast<std::uint64_t>(nearest);
    if (Remainder(n, candidate) != 0) continue;
    // A divisor that is a j-th root of a prime power is a power of that
    // prime: its smallest prime factor is the only prime n may hold.
    std::uint64_t p = 2;
    while (p * p <= candidate && candidate % p != 0) ++p;
    if (p * p > candidate) p = candidate;
    BigInt* rest = BigCopy(n);
    int count = 0;
    while (!IntegerIsOne(rest) && Remainder(rest, p) == 0) {
      rest = DivideExactly(rest, p);
      ++count;
    }
    const bool pure = IntegerIsOne(rest);
    BigFree(rest);
    if (!pure) return nullptr;
    CasNode* list = CasNewNode(kOpList, 0);
    Append(list, CasNewFactorPair(BigFromWord(p), BigFromInt32(count)));
    return list;
  }
  return nullptr;
}
