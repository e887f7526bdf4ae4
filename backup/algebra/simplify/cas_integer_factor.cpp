/*
 * Factors an integer by trial division over a table of primes built at compile time, and returns a
 * list of (prime, multiplicity) pairs in ascending order. The number shrinks with every division,
 * which lowers the bound at which the search can stop. The sign is dropped, zero raises, and 1
 * gives an empty list.
 */
#include "backup/algebra/simplify/cas_integer_factor.h"

#include <array>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

constexpr int kPrimeLimit = 30030;

constexpr std::array<std::uint16_t, kCasPrimeCount> MakePrimeTable() {
  std::array<bool, kPrimeLimit> composite{};
  std::array<std::uint16_t, kCasPrimeCount> primes{};
  int count = 0;
  for (int i = 2; i < kPrimeLimit; ++i) {
    if (composite[i]) continue;
    if (count < kCasPrimeCount) primes[count] = static_cast<std::uint16_t>(i);
    ++count;
    // Smaller multiples of i were already crossed out by smaller primes. The largest square, 30029
    // · 30029, still fits an int.
    for (int j = i * i; j < kPrimeLimit; j += i) composite[j] = true;
  }
  return primes;
}

constexpr std::array<std::uint16_t, kCasPrimeCount> kPrimes = MakePrimeTable();
static_assert(kPrimes[53] == 251 && kPrimes[54] == 257 && kPrimes[kCasPrimeCount - 1] == 30029);

// Remainder of |x| modulo a 16-bit divisor, from the magnitude bytes.
std::uint32_t Remainder(const BigInt* x, std::uint32_t divisor) {
  std::uint32_t r = 0;
  // Goes from the highest byte down, keeping r below the divisor, so the shifted value stays under
  // 2^24. For 300 modulo 7 the bytes 1 and 44 give r = 1, then 300 % 7 = 6.
  for (int i = BigLength(x) - 1; i >= 0; --i) r = ((r << 8) | BigMagnitude(x)[i]) % divisor;
  return r;
}

// |x| when it fits 64 bits, else UINT64_MAX.
std::uint64_t SmallValue(const BigInt* x) {
  // Conversion stops at seven bytes; a longer number gives UINT64_MAX, which no p · p exceeds, so
  // the search simply continues.
  if (BigLength(x) > 7) return UINT64_MAX;
  std::uint64_t v = 0;
  for (int i = BigLength(x) - 1; i >= 0; --i) v = (v << 8) | BigMagnitude(x)[i];
  return v;
}

CasNode* NewList(const std::vector<CasNode*>& items) {
  CasNode* list = CasNewNode(kOpList, static_cast<std::uint16_t>(items.size()));
  list->flags |= kCasFlagConstant;
  if (items.empty()) return list;
  list->u.links.first = items[0];
  CasOperandCell** tail = &list->u.links.cells;
  for (std::size_t i = 1; i < items.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = items[i];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  return list;
}

CasNode* Pair(BigInt* factor, int multiplicity) {
  return NewList({CasNewIntegerLeafChecked(factor), CasNewIntegerFromShort(static_cast<std::int16_t>(multiplicity))});
}

}  // namespace

std::uint16_t CasPrimeAt(int index) {
  return index >= 0 && index < kCasPrimeCount ? kPrimes[static_cast<std::size_t>(index)] : 0;
}

CasNode* CasIntegerFactorList(BigInt* n) {
  if (n == nullptr || BigIsSpecial(n)) CasRaiseError(kCasErrInternal);
  BigInt* rest = BigAbs(n);
  // Zero must be refused: every prime divides it, and the division loop below would never end.
  if (BigLength(rest) == 1 && BigMagnitude(rest)[0] == 0) {
    BigFree(rest);
    CasRaiseError(kCasErrInternal);
  }
  std::vector<CasNode*> pairs;
  for (std::uint16_t p : kPrimes) {
    // Taken anew for each prime because rest has shrunk. For 360, 2 leaves 45 (count 3), 3 leaves
    // 5 (count 2), and at 5 the search ends since 25 > 5; the 5 is added after the loop.
    const std::uint64_t value = SmallValue(rest);
    if (value == 1) break;
    // Past the square root what is left is prime.
    if (static_cast<std::uint64_t>(p) * p > value) break;
    if (Remainder(rest, p) != 0) continue;
    int count = 0;
    while (Remainder(rest, p) == 0) {
      BigInt* remainder = nullptr;
      rest = BigDivMod(rest, BigFromInt32(p), &remainder);
      BigFree(remainder);
      ++count;
    }
    pairs.push_back(Pair(BigFromInt32(p), count));
  }
  // If the table ran out first, the remainder is listed undivided with multiplicity 1; it is then
  // only known to have no prime factor up to 30029.
  if (SmallValue(rest) != 1)
    pairs.push_back(Pair(rest, 1));
  else
    BigFree(rest);
  return NewList(pairs);
}
