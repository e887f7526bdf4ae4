/*
 * Factors an integer polynomial modulo small primes and picks the prime that leaves the least work
 * for lifting. CasChooseFactorPrime drives the search: it rejects primes that divide N, lower the
 * degree or produce repeated factors, then makes the reduced polynomial monic and hands it to
 * CasBerlekampFactor. That function builds the Berlekamp matrix, takes its null space and
 * separates the factors by gcds. The possible factor degrees of the usable primes are intersected
 * along the way, which narrows the degrees a true factor can have.
 */
#include "backup/algebra/simplify/factor/cas_modular_factor.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/factor/cas_poly_mod.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

// Subsets of factors are selected by bits of a 64-bit mask, so the factor count has to stay below
// its width.
constexpr int kMaxMaskFactors = 63;
constexpr int kMaxUsablePrimes = 6;
// Recombination lifts subsets of the chosen prime's factors, up to 2^k of
// them: while the best prime leaves more factors than this, a degree set
// that stopped shrinking does not end the search. 20x^38 - 3 splits into
// 14 factors modulo 7 and 11 alike (the same degree set) and into 3
// modulo 13; stopping at 11 took seconds of lifting.
constexpr int kFewFactors = 8;

BigInt* BigOfPrime(std::uint16_t p) { return BigFromInt32(p); }

// The zero polynomial gets degree -1, which keeps it apart from a non-zero constant of degree 0.
int ModularDegree(const CasNode* list) { return list->count == 0 ? -1 : CasIntDegree(list); }

CasNode* NewList(const std::vector<CasNode*>& items) { return NewOver(kOpList, items); }

// The degree of gcd(a, b) mod p (a and b without zeros at the top, b not
// zero), by Euclid's remainders.
int GcdDegreeOnWords(ModWords a, ModWords b, std::uint32_t p) {
  // The remainder replaces a and the swap moves it into b, so when b runs empty a holds the last
  // non-zero remainder, the gcd.
  while (!b.empty()) {
    RemainderModWords(a, b, p);
    std::swap(a, b);
  }
  return static_cast<int>(a.size()) - 1;
}

}  // namespace

int CasPrimeIsUnluckyByLists(const CasNode* f, std::uint16_t p) {
  BigInt* lc = CasIntLeadingCoefficient(f);
  BigInt* prime = BigOfPrime(p);
  BigInt* r = BigResidue(lc, prime);
  const bool divides = BigIsZeroValue(r);
  BigFree(r);
  // If p divides the leading coefficient, the degree drops modulo p and the modular factors no
  // longer describe f.
  if (divides) {
    BigFree(prime);
    return 1;
  }
  CasNode* reduced = CasIntReduceMod(CasCopyTree(f), BigCopy(prime));
  return CasNotSquareFreeModP(reduced, prime);
}

ModMatrix::ModMatrix(int n) : n_(n), cells_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0) {
  Need(n >= 0);
}

std::uint16_t ModMatrix::At(int i, int j) const {
  Need(i >= 0 && j >= 0 && i < n_ && j < n_);
  // Cells are stored row by row: in a 3 by 3 matrix, row 1, column 2 is cell 5.
  return cells_[static_cast<std::size_t>(j + n_ * i)];
}

void ModMatrix::Set(int i, int j, std::uint16_t value) {
  Need(i >= 0 && j >= 0 && i < n_ && j < n_);
  cells_[static_cast<std::size_t>(j + n_ * i)] = value;
}

void ModMatrix::SetRow(int i, const std::vector<std::uint16_t>& row) {
  Need(static_cast<int>(row.size()) == n_);
  for (int j = 0; j < n_; ++j) Set(i, j, row[static_cast<std::size_t>(j)]);
}

int CasNotSquareFreeModP(CasNode* fModP, BigInt* p) {
  CasNode* derivative = CasIntDerivativeMod(CasCopyTree(fModP), BigCopy(p));
  // A zero derivative means a constant or a p-th power: x^3 + 1 modulo 3 has derivative 0 and
  // equals (x + 1)^3. It is settled here without a gcd.
  if (derivative->count == 0) {
    CasFreeTree(derivative);
    CasFreeTree(fModP);
    BigFree(p);
    return 1;
  }
  CasNode* g = CasIntGcdMod(fModP, derivative, p);
  // A common factor of the polynomial and its derivative is a repeated factor, so any gcd of
  // positive degree rules the prime out.
  const int unlucky = ModularDegree(g) > 0 ? 1 : 0;
  CasFreeTree(g);
  return unlucky;
}

int CasPrimeIsUnlucky(const CasNode* f, std::uint16_t p) {
  // The leading coefficient is the first term's, at the highest exponent:
  // read before the zeros at the top are dropped.
  ModWords residues;
  if (p < 2 || f == nullptr || f->opcode != kOpList || f->count == 0) return CasPrimeIsUnluckyByLists(f, p);
  long long top = 0;
  const CasNode* first = f->u.links.first;
  if (!IsTerm(first) || !DenseLeafValue(TermExponent(first), &top) || !ReadModWords(f, p, false, residues))
    return CasPrimeIsUnluckyByLists(f, p);
  // Fewer words than top + 1 mean that the leading coefficient vanished: 6x^2 + x modulo 3 leaves
  // two words instead of three.
  if (residues.size() != static_cast<std::size_t>(top) + 1) return 1;
  ModWords derivative(residues.size() - 1, 0);
  // The term r*x^k contributes k*r to the coefficient of x^(k-1). Reducing k first and multiplying
  // in 64 bits keeps the product from overflowing.
  for (std::size_t k = 1; k < residues.size(); ++k)
    derivative[k - 1] = static_cast<std::uint32_t>(std::uint64_t{residues[k]} * (k % p) % p);
  TrimModWords(derivative);
  if (derivative.empty()) return 1;
  return GcdDegreeOnWords(std::move(residues), std::move(derivative), p) > 0 ? 1 : 0;
}

ModMatrix CasBerlekampMatrix(const CasNode* g, std::uint16_t p) {
  const int n = CasIntDegree(g);
  // g must also be monic: its leading coefficient is never read below, and the reduction takes it
  // to be 1.
  Need(n >= 2);
  std::vector<std::int16_t> coefficients(static_cast<std::size_t>(n) + 1, 0);
  CasIntToDenseArray(g, coefficients.data());
  ModMatrix m(n);
  std::vector<std::uint16_t> r(static_cast<std::size_t>(n), 0);
  r[0] = 1;
  m.SetRow(0, r);
  const std::uint32_t prime = p;
  for (int i = 1; i < n; ++i) {
    // Each step multiplies r by x and replaces the resulting x^n by the lower terms of -g, so p
    // steps turn x^((i-1)p) into x^(ip) mod g. For g = x^2 + 1 and p = 3, the row runs from 1
    // through x and 2 to 2x.
    for (std::uint32_t step = 0; step < prime; ++step) {
      const std::uint32_t last = r[static_cast<std::size_t>(n - 1)];
      std::uint32_t previous = 0;
      for (int k = 0; k < n; ++k) {
        const std::uint32_t old = r[static_cast<std::size_t>(k)];
        const std::uint32_t gk = static_cast<std::uint16_t>(coefficients[static_cast<std::size_t>(k)]) % prime;
        // Adding prime before subtracting keeps the unsigned difference from wrapping below zero.
        r[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>((previous + prime - last * gk % prime) % prime);
        previous = old;
      }
    }
    m.SetRow(i, r);
  }
  // Subtracting the identity, written as adding p - 1, turns the condition v^p = v into a null
  // space problem.
  for (int i = 0; i < n; ++i) m.Set(i, i, static_cast<std::uint16_t>((m.At(i, i) + prime - 1) % prime));
  return m;
}

CasNode* CasNullSpaceModP(int n, ModMatrix& matrix, int* r, std::uint16_t p) {
  Need(matrix.Size() == n);
  const std::uint32_t prime = p;
  // c[col] is the row that uses this column as its pivot, or -1 while the column is free.
  std::vector<int> c(static_cast<std::size_t>(n), -1);
  std::vector<CasNode*> basis;
  *r = 0;
  for (int k = 0; k < n; ++k) {
    int j = -1;
    for (int col = 0; col < n; ++col)
      if (matrix.At(k, col) != 0 && c[static_cast<std::size_t>(col)] < 0) {
        j = col;
        break;
      }
    if (j >= 0) {
      const std::uint32_t inverse = static_cast<std::uint32_t>(
          ModInverse16(static_cast<std::int16_t>(matrix.At(k, j)), static_cast<std::int16_t>(p)));
      // The pivot column is scaled to hold -1 in row k, so adding mk times it to another column
      // clears that column's entry in row k.
      const std::uint32_t factor = (prime - inverse) % prime;
      for (int row = 0; row < n; ++row)
        matrix.Set(row, j, static_cast<std::uint16_t>(matrix.At(row, j) * factor % prime));
      for (int col = 0; col < n; ++col) {
        if (col == j) continue;
        const std::uint32_t mk = matrix.At(k, col);
        if (mk == 0) continue;
        // Rows above k can be skipped, because a column that was still free has only zeros there.
        for (int row = k; row < n; ++row)
          matrix.Set(row, col, static_cast<std::uint16_t>((matrix.At(row, col) + mk * matrix.At(row, j)) % prime));
      }
      c[static_cast<std::size_t>(j)] = k;
    } else {
      ++*r;
      // A row without a pivot yields one basis vector: 1 at position k, and the row's entries at
      // the positions of earlier pivot rows. Those all lie below k, so k + 1 places are enough.
      Dense v(static_cast<std::size_t>(k) + 1, nullptr);
      v[static_cast<std::size_t>(k)] = BigFromByte(1);
      for (int s = 0; s < n; ++s) {
        const int e = c[static_cast<std::size_t>(s)];
        if (e < 0 || matrix.At(k, s) == 0) continue;
        if (v[static_cast<std::size_t>(e)] != nullptr) BigFree(v[static_cast<std::size_t>(e)]);
        v[static_cast<std::size_t>(e)] = BigFromInt32(matrix.At(k, s));
      }
      basis.push_back(FromDense(v));
    }
  }
  return NewList(basis);
}

CasNode* CasBerlekampFactor(CasNode* g, BigInt* p) {
  // p has to fit in two bytes, since the matrix code works with 16-bit residues.
  Need(BigLength(p) <= 2 && !BigIsNegative(p));
  const std::uint16_t prime = static_cast<std::uint16_t>(BigToShort(p));
  ModMatrix m = CasBerlekampMatrix(g, prime);
  int r = 0;
  CasNode* basis = CasNullSpaceModP(m.Size(), m, &r, prime);
  std::vector<CasNode*> factors{g};
  // The dimension of the null space is the number of irreducible factors, so with r = 1 g is
  // returned whole.
  if (r > 1) {
    const std::vector<CasNode*> vs = Operands(basis);
    int count = 1;
    // Row 0 of the matrix is zero, so the first basis vector is the constant 1, which separates
    // nothing and is skipped.
    for (std::size_t b = 1; b < vs.size() && count < r; ++b) {
      for (std::size_t i = 0; i < factors.size() && count < r; ++i) {
        // Every factor divides v + s for exactly one s, so the gcds over all s pull apart factors
        // with different values. For x^2 + 2 modulo 3 with v = x, s = 1 gives x + 1 and leaves x +
        // 2.
        for (std::uint32_t s = 0; s < prime && count < r; ++s) {
          if (ModularDegree(factors[i]) <= 1) break;
          CasPollBreak();
          CasNode* shifted = CasCopyTree(vs[b]);
          if (s != 0) {
            BigInt* constant = CasIntCoefficientOfDegree(shifted, 0);
            CasIntSetCoefficientOfDegree(shifted, 0, BigAddMod(constant, BigFromInt32(static_cast<std::int32_t>(s)), p));
          }
          CasNode* h = CasIntGcdMod(shifted, CasCopyTree(factors[i]), BigCopy(p));
          const int dh = ModularDegree(h);
          if (dh > 0 && dh < ModularDegree(factors[i])) {
            // The quotient stays at i for the remaining shifts, and h goes in right behind it, so
            // the loop over i tries h with the same vector. The quotient gets a copy because h
            // itself is kept.
            factors[i] = CasIntQuotientMod(factors[i], CasCopyTree(h), BigCopy(p));
            factors.insert(factors.begin() + static_cast<std::ptrdiff_t>(i) + 1, h);
            ++count;
          } else {
            CasFreeTree(h);
          }
        }
      }
    }
    // Ending with fewer than r pieces would mean that some factor is still reducible.
    Need(count == r);
  }
  CasFreeTree(basis);
  BigFree(p);
  return NewList(factors);
}

int CasSubsetDegree(const CasNode* factors, std::uint64_t mask) {
  int degree = 0;
  int i = 0;
  for (const CasNode* f : Operands(factors)) {
    // The test on i comes first because shifting a 64-bit mask by 64 or more is undefined.
    if (i < 64 && (mask >> i & 1u) != 0) degree += ModularDegree(f);
    ++i;
  }
  return degree;
}

CasNode* CasFactorDegreeSet(const CasNode* factors) {
  // The sums over all proper non-empty subsets: every subset sum but the
  // empty one and the whole, found by a reachability table instead of
  // walking 2^k masks (the same set).
  const std::vector<CasNode*> fs = Operands(factors);
  CasNode* set = NewList({});
  // A single factor has no proper non-empty subset, so the set stays empty.
  if (fs.size() < 2) return set;
  int total = 0;
  for (const CasNode* f : fs) total += ModularDegree(f);
  std::vector<std::uint8_t> proper(static_cast<std::size_t>(total) + 1, 0);
  // bySize[s][d]: some subset of s factors has degree d.
  const std::size_t k = fs.size();
  std::vector<std::vector<std::uint8_t>> bySize(k + 1, std::vector<std::uint8_t>(static_cast<std::size_t>(total) + 1, 0));
  bySize[0][0] = 1;
  for (const CasNode* f : fs) {
    const int d = ModularDegree(f);
    // Sizes run downwards so that the current factor is counted at most once per subset. Degrees
    // 1, 2, 2 give the proper sums 1, 2, 3 and 4.
    for (std::size_t s = k; s-- > 0;)
      for (int sum = total - d; sum >= 0; --sum)
        if (bySize[s][static_cast<std::size_t>(sum)] != 0) bySize[s + 1][static_cast<std::size_t>(sum + d)] = 1;
  }
  // Leaving out sizes 0 and k drops the empty subset and the full product.
  for (std::size_t s = 1; s < k; ++s)
    for (int sum = 0; sum <= total; ++sum)
      if (bySize[s][static_cast<std::size_t>(sum)] != 0) proper[static_cast<std::size_t>(sum)] = 1;
  for (int sum = 0; sum <= total; ++sum)
    if (proper[static_cast<std::size_t>(sum)] != 0) set = CasSortedSetInsert(set, CasNewIntegerFromInt(sum));
  return set;
}

int CasMinFactorDegree(const CasNode* factors) {
  int least = 0x7fff;
  for (const CasNode* f : Operands(factors)) least = std::min(least, ModularDegree(f));
  return least;
}

int CasBetterPrimeChoice(int leastDegree, int count, int bestLeastDegree, int bestCount) {
  // Fewer factors win. On a tie the larger least degree wins, and full equality favours the later
  // prime.
  return count < bestCount || (count == bestCount && leastDegree >= bestLeastDegree) ? 1 : 0;
}

std::uint16_t CasChooseFactorPrime(const CasNode* f, CasNode** factors, CasNode** degreeSet, BigInt* N) {
  Need(ModularDegree(f) >= 2);
  CasNode* best = nullptr;
  std::uint16_t bestPrime = 0;
  int bestLeast = 0;
  int bestCount = 0;
  CasNode* S = nullptr;
  int lastSize = -1;
  int usable = 0;
  for (int t = 1; t < kCasPrimeCount; ++t) {
    CasPollBreak();
    const std::uint16_t p = CasPrimeAt(t);
    BigInt* prime = BigOfPrime(p);
    BigInt* r = BigResidue(BigCopy(N), prime);
    const bool dividesN = BigIsZeroValue(r);
    BigFree(r);
    if (dividesN || CasPrimeIsUnlucky(f, p)) {
      BigFree(prime);
      continue;
    }
    CasNode* g = CasIntReduceMod(CasCopyTree(f), BigCopy(prime));
    // The leading coefficient is saved before the polynomial is made monic and later multiplied
    // into the first factor, so that the product of the factors is again f modulo p.
    BigInt* a = CasIntLeadingCoefficient(g);
    g = CasIntMonicMod(g, BigCopy(prime));
    CasNode* F = CasBerlekampFactor(g, BigCopy(prime));
    CasScaleCoefficientsMod(F->u.links.first, CasNewIntegerLeafChecked(a), CasNewIntegerLeafChecked(BigCopy(prime)));
    BigFree(prime);
    const int k = F->count;
    if (k > kMaxMaskFactors) CasRaiseError(kCasErrMemory);
    CasNode* D = CasFactorDegreeSet(F);
    bool stop = false;
    if (S == nullptr) {
      S = D;
    } else {
      // A true factor of f has a degree that occurs for every usable prime, so only the common
      // degrees survive.
      S = CasSortedSetIntersect(S, D);
      if (S->count == lastSize) stop = true;
    }
    lastSize = S->count;
    const int m = CasMinFactorDegree(F);
    if (best == nullptr || CasBetterPrimeChoice(m, k, bestLeast, bestCount) != 0) {
      CasFreeTree(best);
      best = F;
      bestPrime = p;
      bestLeast = m;
      bestCount = k;
    } else {
      CasFreeTree(F);
    }
    // Three factors or fewer end the search at once; a degree set that stopped shrinking does so
    // only when the best prime also has few factors.
    if ((stop && bestCount <= kFewFactors) || k <= 3) break;
    if (++usable >= kMaxUsablePrimes) break;
  }
  // This fails when no prime in the table was usable.
  Need(best != nullptr);
  BigFree(N);
  *factors = best;
  *degreeSet = S;
  return bestPrime;
}
