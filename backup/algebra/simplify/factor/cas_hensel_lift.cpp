/*
 * Finds integer factors of a polynomial from its factors modulo a small prime.
 * CasChooseFactorPrime supplies the prime, the modular factors and a set of candidate degrees; for
 * each degree CasTryFactorsOfDegree multiplies subsets of the modular factors into a pair, and
 * CasHenselLiftPair raises that pair to higher powers of the prime until it divides exactly or the
 * modulus passes the factor bound. CasFindOneFactor stops at the first success, while
 * CasFactorPrimitiveModular goes on with the cofactor. The bound is estimated in long double and
 * turned into a big integer.
 */
#include "backup/algebra/simplify/factor/cas_hensel_lift.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/factor/cas_modular_factor.h"
#include "backup/algebra/simplify/factor/cas_poly_mod.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

// Each coefficient multiplied by m (borrowed).
CasNode* TimesBig(CasNode* list, const BigInt* m) {
  Dense d = ToDense(list);
  CasFreeTree(list);
  for (BigInt*& c : d)
    if (c != nullptr) c = BigMul(c, BigCopy(m));
  return FromDense(d);
}

// Each coefficient divided exactly by m (borrowed); an inexact division
// raises 156.
CasNode* DividedByBig(CasNode* list, const BigInt* m) {
  Dense d = ToDense(list);
  CasFreeTree(list);
  for (BigInt*& c : d) {
    if (c == nullptr) continue;
    BigInt* r = nullptr;
    c = BigDivMod(c, BigCopy(m), &r);
    const bool exact = BigIsZeroValue(r);
    BigFree(r);
    if (!exact) {
      FreeDense(d);
      CasRaiseError(kCasErrInternal);
    }
  }
  return FromDense(d);
}

CasNode* Symmetric(CasNode* list, const BigInt* p) {
  // For p = 7 a coefficient 12 becomes 5 and then -2, so small negative coefficients come out
  // directly.
  return CasIntSymmetricReduce(CasIntReduceMod(list, BigCopy(p)), BigCopy(p));
}

// f - a*b over the integers (all borrowed).
CasNode* Error(const CasNode* f, const CasNode* a, const CasNode* b) { return SubtractProductOfLists(f, a, b); }


// ---- residues modulo a word-sized prime, for the lifting steps ----
using Residues = std::vector<std::uint64_t>;  // index = exponent

std::uint64_t ResidueOf(const BigInt* x, std::uint64_t p) {
  if (x == nullptr) return 0;
  BigInt* prime = BigFromInt32(static_cast<std::int32_t>(p));
  BigInt* r = BigResidue(BigCopy(x), prime);
  // The later unsigned arithmetic needs a residue in 0..p-1; a negative value would wrap to a huge
  // one in this cast.
  const std::uint64_t value = static_cast<std::uint64_t>(BigToShort(r));
  BigFree(r);
  BigFree(prime);
  return value;
}

Residues ResiduesOf(const CasNode* list, std::uint64_t p) {
  Dense d = ToDense(list);
  Residues out(d.size(), 0);
  for (std::size_t i = 0; i < d.size(); ++i) out[i] = ResidueOf(d[i], p);
  FreeDense(d);
  return out;
}

void TrimResidues(Residues& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// Uses Fermat's rule that a^(p-2) is the inverse of a, so p must be prime and a not divisible by
// it. For a = 3 and p = 7 the exponent is 5, the result runs 3, then 3 * 4 = 12, that is 5, and 3
// * 5 = 15 leaves 1.
std::uint64_t InverseMod(std::uint64_t a, std::uint64_t p) {
  std::uint64_t result = 1;
  std::uint64_t base = a % p;
  for (std::uint64_t e = p - 2; e != 0; e >>= 1, base = base * base % p)
    if ((e & 1u) != 0) result = result * base % p;
  return result;
}

Residues MultiplyResidues(const Residues& a, const Residues& b, std::uint64_t p) {
  if (a.empty() || b.empty()) return {};
  Residues out(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != 0)
      for (std::size_t j = 0; j < b.size(); ++j) out[i + j] = (out[i + j] + a[i] * b[j]) % p;
  // Without zero residues at the top, the size of a list gives its degree, and an empty list is
  // zero; the division relies on this.
  TrimResidues(out);
  return out;
}

// a = q*b + r modulo p; b's leading residue is not 0.
Residues DivideResidues(Residues a, Residues b, std::uint64_t p, Residues* remainder) {
  TrimResidues(a);
  TrimResidues(b);
  Need(!b.empty());
  Residues q;
  if (a.size() >= b.size()) {
    q.assign(a.size() - b.size() + 1, 0);
    const std::uint64_t inverse = InverseMod(b.back(), p);
    // Long division from the top exponent down: each step clears a[k] by subtracting c times b,
    // shifted so that its leading term falls on k.
    for (std::size_t k = a.size(); k-- >= b.size();) {
      const std::uint64_t c = a[k] * inverse % p;
      q[k - (b.size() - 1)] = c;
      if (c != 0)
        for (std::size_t i = 0; i < b.size(); ++i) {
          std::uint64_t& slot = a[k - (b.size() - 1) + i];
          // Adding p before the subtraction keeps the unsigned value from going below zero.
          slot = (slot + p - c * b[i] % p) % p;
        }
      if (k == b.size() - 1) break;
    }
  }
  TrimResidues(a);
  *remainder = a;
  return q;
}

// The residues in the symmetric range as a list times m (borrowed).
CasNode* SymmetricTimes(const Residues& a, std::uint64_t p, const BigInt* m) {
  Dense d(a.size(), nullptr);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0) continue;
    // Residues above p / 2 stand for negative numbers: with p = 7 a 5 becomes -2 and a 3 stays 3.
    // Corrections of either sign keep the lifted coefficients in the symmetric range.
    const std::int32_t v = a[i] > p / 2 ? static_cast<std::int32_t>(a[i]) - static_cast<std::int32_t>(p)
                                         : static_cast<std::int32_t>(a[i]);
    d[i] = BigMul(BigFromInt32(v), BigCopy(m));
  }
  return FromDense(d);
}

}  // namespace

// The factor bound is worked in long double rather than in the calculator's
// decimal reals: those are doubles and stop near 1.8e308, while the bound of
// a Kronecker image of a few hundred degrees lies far above that yet is still
// a usable integer. Every step still overflows where a decimal real would
// (at 10^1000), so the bound fails for the same inputs as the decimal one.
namespace {

static_assert(std::numeric_limits<long double>::max_exponent10 > 1000, "the factor bound needs a wider real");

constexpr long double kDecimalRealLimit = 1e1000L;

long double Capped(long double v, CasErrorCode* error) {
  // Written as a negated comparison so that a NaN counts as overflow too; an error already set is
  // not overwritten.
  if (*error == kCasOk && !(v < kDecimalRealLimit)) *error = kCasErrOverflow;
  return v;
}

// |x| from its bytes, most significant first.
long double WideOf(const BigInt* x) {
  long double v = 0;
  const std::uint8_t* m = BigMagnitude(x);
  for (int i = BigLength(x); i-- > 0;) v = v * 256 + m[i];
  return v;
}

// The least integer above v >= 0, plus one: v's 64 leading bits rounded up,
// then shifted; from 256^254 on the overflow kind.
BigInt* IntegerAbove(long double v) {
  int e = 0;
  const long double m = std::frexp(v, &e);
  // Values that fit the 64-bit word need no shifting: 5.3 gives 5 + 1 = 6.
  if (e <= 64) return BigFromScaledDecimal(static_cast<std::uint64_t>(std::floor(v)) + 1, 0);
  BigInt* B = BigFromScaledDecimal(static_cast<std::uint64_t>(std::ldexp(m, 64)), 0);
  // The word holds the top 64 bits of v, and one doubling follows for each of the e - 64 places
  // left. A special value means the big integer has overflowed, so doubling stops.
  for (int i = 64; i < e && !BigIsSpecial(B); ++i) B = BigShiftLeft1(B);
  return BigAddByte(B, 1);
}

}  // namespace

// The square root of the sum of a_i^2 / C(n, i), where C(n, i) is built from its predecessor. For
// x^2 + 4x + 1 this is 1 + 16/2 + 1 = 10, so the norm is sqrt(10). On overflow it returns 0, and
// error must be checked before the value is used.
long double CasWeightedNorm(const CasNode* f, CasErrorCode* error) {
  *error = kCasOk;
  if (f->count == 0) return 0;
  const int n = CasIntDegree(f);
  long double sum = 0;
  long double C = 1;  // C(n, i)
  Dense d = ToDense(f);
  for (int i = 0; i <= n && *error == kCasOk; ++i) {
    if (i > 0) C = C * (n - i + 1) / i;
    const BigInt* a = d[static_cast<std::size_t>(i)];
    if (IsZeroBig(a)) continue;
    int bits = 0;
    std::frexp(C, &bits);
    long double term = 1;  // a^2 < C: the term is below 1 and counts as 1
    // Compares byte lengths, twice that of a against that of C. Counting a tiny term as 1 can only
    // raise the norm, so the bound still holds, and a huge C(n, i) beside a small coefficient is
    // not taken for overflow.
    if (2 * BigLength(a) >= (bits - 1) / 8 + 1) {
      const long double ar = Capped(WideOf(a), error);
      term = Capped(Capped(ar / Capped(C, error), error) * ar, error);
    }
    sum = Capped(sum + term, error);
  }
  FreeDense(d);
  return *error == kCasOk ? std::sqrt(sum) : 0;
}

// Computes sqrt(3^n / n) times a constant times the weighted norm, rounded up to an integer that
// the caller owns. A null result comes with the overflow code in error.
BigInt* CasFactorBound(const CasNode* f, CasErrorCode* error) {
  *error = kCasOk;
  const int n = CasIntDegree(f);
  long double s = Capped(Capped(std::pow(3.0L, n), error) / n, error);
  s = std::sqrt(s) * static_cast<long double>(BcdToDouble(CasRealFactorBound()));
  const long double norm = *error == kCasOk ? CasWeightedNorm(f, error) : 0;
  // The steps above err by less than 2n + 300 units of 2^-64 in all; 2^-48
  // is well above that for every degree that does not overflow.
  if (*error == kCasOk) s = Capped(s * norm * (1 + std::ldexp(1.0L, -48)), error);
  if (*error != kCasOk) return nullptr;
  BigInt* B = IntegerAbove(s);
  if (BigIsSpecial(B)) {
    BigFree(B);
    *error = kCasErrOverflow;
    return nullptr;
  }
  return B;
}

// The least k from 2 on with p^k not below |B|: for p = 5 and B = 100, 25 is too small and 125 is
// enough, so k is 3. If the power overflows or the loop runs out, 32000 is returned.
int CasLiftingExponent(std::uint16_t p, const BigInt* B) {
  BigInt* bound = BigAbs(BigCopy(B));
  BigInt* power = BigFromInt32(static_cast<std::int32_t>(p) * p);
  int found = 32000;
  for (int k = 2; k <= 31999; ++k) {
    if (BigCompare(power, bound) != 2) {
      found = k;
      break;
    }
    if (BigIsSpecial(power)) break;
    power = BigMul(power, BigFromInt32(p));
  }
  BigFree(power);
  BigFree(bound);
  return found;
}

CasNode* CasForceLeadingCoefficientModP(CasNode* g, BigInt* c, const BigInt* m) {
  BigInt* lc = CasIntLeadingCoefficient(g);
  // The old leading coefficient must be invertible modulo m. For 2x + 1 with c = 1 and m = 7 the
  // factor is 4, and the result is x - 3, as 4 lies above 7 / 2. c is consumed, m is borrowed.
  BigInt* factor = BigMulMod(c, BigInverseMod(BigResidue(lc, m), m), m);
  Dense d = ToDense(g);
  CasFreeTree(g);
  for (BigInt*& x : d)
    if (x != nullptr) x = BigSymmetricResidue(BigMulMod(x, BigCopy(factor), m), m);
  BigFree(factor);
  return FromDense(d);
}

// Lifts f = g*h modulo p to a factorisation over the integers and consumes f, g, h, B and p. g and
// h must be coprime modulo p. It returns 1 with factor and cofactor set, or 0 with both left
// untouched when no integer factorisation belongs to this pair.
int CasHenselLiftPair(CasNode* f, CasNode* g, CasNode* h, BigInt* B, BigInt* p, CasNode** factor,
                      CasNode** cofactor) {
  BigInt* ell = CasIntLeadingCoefficient(f);
  // The true leading coefficients of the two factors are unknown, only their product ell is.
  // Scaling f by ell lets both G and H carry ell as leading coefficient, since the scaled f leads
  // with ell * ell.
  f = TimesBig(f, ell);
  g = CasForceLeadingCoefficientModP(g, BigCopy(ell), p);
  h = CasForceLeadingCoefficientModP(h, BigCopy(ell), p);
  CasNode* s = nullptr;
  CasNode* t = nullptr;
  // Gives s and t with s*g + t*h = 1 modulo p, from which each correction below is solved; the gcd
  // itself is not needed.
  CasFreeTree(CasIntExtendedGcdMod(CasIntReduceMod(CasCopyTree(g), BigCopy(p)),
                                   CasIntReduceMod(CasCopyTree(h), BigCopy(p)), BigCopy(p), &s, &t));
  s = Symmetric(s, p);
  t = Symmetric(t, p);
  CasNode* G = CasCopyTree(g);
  // The exact ell replaces its residue modulo p, so the top terms of f and G*H cancel and the
  // error has a lower degree.
  CasIntSetLeadingCoefficient(G, BigCopy(ell));
  CasNode* H = CasCopyTree(h);
  CasIntSetLeadingCoefficient(H, BigCopy(ell));
  CasNode* e = Error(f, G, H);
  BigInt* m = BigCopy(p);
  // Coefficients of either sign up to |ell| * B are told apart only by a modulus of twice that
  // size. B is consumed here.
  BigInt* limit = BigMul(BigMul(BigFromByte(2), BigAbs(BigCopy(ell))), B);
  const std::uint64_t word = static_cast<std::uint64_t>(BigToShort(p));
  // Each step multiplies the modulus by p once and solves its correction modulo p, so these four
  // residue lists serve the whole loop unchanged.
  const Residues sw = ResiduesOf(s, word);
  const Residues tw = ResiduesOf(t, word);
  const Residues gw = ResiduesOf(g, word);
  const Residues hw = ResiduesOf(h, word);
  while (e->count != 0 && BigCompare(m, limit) == 2) {
    CasPollBreak();
    // On entry to each round G*H equals f modulo m, so the error divides exactly by m; a remainder
    // would raise an internal error.
    CasNode* u = DividedByBig(e, m);
    const Residues uw = ResiduesOf(u, word);
    CasFreeTree(u);
    const Residues a = MultiplyResidues(sw, uw, word);
    Residues b = MultiplyResidues(tw, uw, word);
    Residues r;
    // The remainder r keeps the correction of H below the degree of h, and q*g is moved to the
    // other side to make up for it: g*r + h*(t*u + q*g) = u modulo p. Adding m times these
    // corrections to H and G therefore cancels the error modulo m*p.
    const Residues q = DivideResidues(a, hw, word, &r);
    const Residues qg = MultiplyResidues(q, gw, word);
    if (b.size() < qg.size()) b.resize(qg.size(), 0);
    for (std::size_t i = 0; i < qg.size(); ++i) b[i] = (b[i] + qg[i]) % word;
    TrimResidues(b);
    G = CasIntAdd(SymmetricTimes(b, word, m), G);
    H = CasIntAdd(SymmetricTimes(r, word, m), H);
    m = BigMul(m, BigCopy(p));
    e = Error(f, G, H);
  }
  const bool lifted = e->count == 0;
  CasFreeTree(e);
  CasFreeTree(s);
  CasFreeTree(t);
  CasFreeTree(g);
  CasFreeTree(h);
  CasFreeTree(f);
  BigFree(m);
  BigFree(limit);
  BigFree(p);
  if (!lifted) {
    CasFreeTree(G);
    CasFreeTree(H);
    BigFree(ell);
    return 0;
  }
  // G may hold a content k that came from scaling by ell. With f = 2x^2 + 3x + 1, G = 2x + 2 and H
  // = 2x + 1, k is 2, G becomes x + 1 and H becomes (2x + 1) * 2 / 2. The order matters: H divides
  // exactly by ell only after it has been multiplied by k.
  BigInt* k = CasIntPrimitivePart(G);
  H = TimesBig(H, k);
  H = DividedByBig(H, ell);
  BigFree(k);
  BigFree(ell);
  *factor = G;
  *cofactor = H;
  return 1;
}

// Bit i of the mask selects factor i, so mask 5 takes factors 0 and 2. Factors from index 64 on
// cannot be selected and go to others.
void CasSplitFactorList(const CasNode* list, std::uint64_t mask, CasNode** selected, CasNode** others) {
  std::vector<CasNode*> in;
  std::vector<CasNode*> out;
  int i = 0;
  for (const CasNode* f : Operands(list)) {
    ((i < 64 && (mask >> i & 1u) != 0) ? in : out).push_back(CasCopyTree(f));
    ++i;
  }
  *selected = NewOver(kOpList, in);
  *others = NewOver(kOpList, out);
}

CasNode* CasMultiplyFactorList(CasNode* list) {
  CasNode* product = ConstantList(BigFromByte(1));
  for (CasNode* f : Operands(list)) {
    CasNode* next = MultiplyLists(product, f);
    CasFreeTree(product);
    product = next;
  }
  CasFreeTree(list);
  return product;
}

int CasTryFactorsOfDegree(const CasNode* factors, const CasNode* f, int d, BigInt* B, std::uint16_t p,
                          CasNode** factor, CasNode** cofactor, std::uint64_t* mask) {
  const int k = factors->count;
  BigInt* prime = BigFromInt32(p);
  // The full set is left out because its complement would be empty: three factors give the masks 1
  // to 6, and a single factor gives none. From 64 factors on the shift would be undefined, so the
  // limit is taken from the full word.
  const std::uint64_t last = (k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1) - 1;
  int found = 0;
  std::uint64_t m = 1;
  for (; m <= last; ++m) {
    CasPollBreak();
    // The degree check comes before any product is built, as most of the cost lies in multiplying
    // and lifting.
    if (CasSubsetDegree(factors, m) != d) continue;
    CasNode* selected = nullptr;
    CasNode* others = nullptr;
    CasSplitFactorList(factors, m, &selected, &others);
    CasNode* g = Symmetric(CasMultiplyFactorList(selected), prime);
    CasNode* h = Symmetric(CasMultiplyFactorList(others), prime);
    if (CasHenselLiftPair(CasCopyTree(f), g, h, BigCopy(B), BigCopy(prime), factor, cofactor) != 0) {
      found = 1;
      break;
    }
  }
  *mask = m > last ? last : m;
  BigFree(prime);
  BigFree(B);
  return found;
}

// Returns the degree of the factor found, or 0 without touching factor and cofactor. Candidate
// degrees below a are skipped.
int CasFindOneFactor(const CasNode* f, int a, CasNode** factor, CasNode** cofactor) {
  const int n = CasIntDegree(f);
  CasNode* F = nullptr;
  CasNode* S = nullptr;
  const std::uint16_t p = CasChooseFactorPrime(f, &F, &S, BigFromByte(1));
  // Of two factors one has degree at most n / 2, so higher candidates need no trial; for n = 5 the
  // degrees up to 3 stay.
  S = CasSortedSetKeepUpTo(S, CasNewIntegerFromInt((n + 1) / 2));
  CasErrorCode error = kCasOk;
  BigInt* B = S->count == 0 ? nullptr : CasFactorBound(f, &error);
  int result = 0;
  if (B != nullptr) {
    for (const CasNode* dn : Operands(S)) {
      const int d = BigToShort(dn->u.integer);
      if (d < a) continue;
      std::uint64_t mask = 0;
      if (CasTryFactorsOfDegree(F, f, d, BigCopy(B), p, factor, cofactor, &mask) != 0) {
        result = d;
        break;
      }
    }
    BigFree(B);
  }
  CasFreeTree(F);
  CasFreeTree(S);
  return result;
}

// Consumes f and N and returns the list of factors found, or an error node if the bound overflows.
// The prime, the modular factors and the bound of the first f serve for the cofactors too, since a
// factor of a cofactor is also a factor of f.
CasNode* CasFactorPrimitiveModular(CasNode* f, std::uint16_t* prime, int* exponent, BigInt* N) {
  CasNode* F = nullptr;
  CasNode* S = nullptr;
  const std::uint16_t p = CasChooseFactorPrime(f, &F, &S, BigCopy(N));
  CasErrorCode error = kCasOk;
  BigInt* B = CasFactorBound(f, &error);
  std::vector<CasNode*> result;
  if (B == nullptr) {
    CasFreeTree(F);
    CasFreeTree(S);
    CasFreeTree(f);
    BigFree(N);
    return CasReplaceByError(NewOver(kOpList, {}), kCasErrOverflow);
  }
  S = CasSortedSetKeepUpTo(S, CasNewIntegerFromInt((CasIntDegree(f) + 1) / 2));
  std::size_t i = 0;
  while (i < S->count) {
    const int d = BigToShort(Operands(S)[i]->u.integer);
    CasNode* factor = nullptr;
    CasNode* cofactor = nullptr;
    std::uint64_t mask = 0;
    if (CasTryFactorsOfDegree(F, f, d, BigCopy(B), p, &factor, &cofactor, &mask) != 0) {
      result.push_back(factor);
      CasFreeTree(f);
      f = cofactor;
      CasNode* used = nullptr;
      CasNode* rest = nullptr;
      // The modular factors used up by this factor are removed, so later masks number just those
      // that make up the cofactor.
      CasSplitFactorList(F, mask, &used, &rest);
      CasFreeTree(used);
      CasFreeTree(F);
      F = rest;
      // i stays where it is, because the cofactor may hold another factor of the same degree. With
      // three quadratics d = 2 succeeds twice; the cofactor then has degree 2, the limit falls to
      // 1 and the degree 2 leaves S.
      S = CasSortedSetKeepUpTo(S, CasNewIntegerFromInt((CasIntDegree(f) + 1) / 2));
    } else {
      ++i;
    }
  }
  // What is left has no further split among the candidate degrees; for an f that never split this
  // is f itself.
  result.push_back(f);
  // The exponent is chosen so that the prime power reaches 2 * B * N. The product consumes both B
  // and N.
  BigInt* twoBN = BigMul(BigMul(BigFromByte(2), B), N);
  *prime = p;
  *exponent = CasLiftingExponent(p, twoBN);
  BigFree(twoBN);
  CasFreeTree(F);
  CasFreeTree(S);
  return NewOver(kOpList, result);
}
