/*
 * Factors a one-variable integer polynomial by working a queue of coefficient lists until no piece
 * splits further. CasFactorUnivariate tries the binomial rule on the tree first; if that does not
 * apply, the tree becomes a list, CasFactorUnivariateList runs the queue, and
 * CasFactorListToProduct multiplies the pieces back into a tree. The one piece of shared state is
 * a flag, held by CasFactorKeepWholeOnOverflow, that decides whether an overflow in the factor
 * search is passed on or leaves the piece whole.
 */
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"

#include <deque>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/factor/cas_cyclotomic.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_hensel_lift.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;
using namespace cas::factor;

namespace {

// An empty list is the zero polynomial; its degree -1 makes the queue treat it as finished.
int Degree(const CasNode* list) { return list->count == 0 ? -1 : CasIntDegree(list); }

// Applies fn to every exponent of the list, as an int.
template <class Fn>
void MapExponents(CasNode* f, Fn fn) {
  NeedList(f);
  for (CasNode* term : Operands(f)) {
    NeedTerm(term);
    CasNode* e = TermExponent(term);
    Need(e->opcode == kOpInteger);
    CasSetIntegerLeaf(e, BigFromInt32(fn(BigToShort(e->u.integer))));
  }
}

// Gcd(0, e) is |e|, so a running gcd can start at 0 and a constant term's exponent 0 does not
// change it.
int Gcd(int a, int b) {
  while (b != 0) {
    const int t = a % b;
    a = b;
    b = t;
  }
  return a < 0 ? -a : a;
}

// The factors of a binomial's product that hold x, each split further by
// the general method (product consumed, x borrowed).
CasNode* SplitBinomialFactors(CasNode* product, const CasNode* x) {
  std::vector<CasNode*> parts;
  if (product->opcode == kOpProduct) {
    for (const CasNode* part : cas::OperandsOf(product)) parts.push_back(CasCopyTree(part));
    CasFreeTree(product);
  } else {
    parts.push_back(product);
  }
  CasNode* result = CasNewOne();
  for (CasNode* part : parts) {
    // Numbers, powers and the bare variable pass through as they are; a sum holding x goes through
    // the full queue, since the binomial rule may have left it reducible.
    if (part->opcode == kOpSum && CasTreeContains(x, part) != 0)
      part = CasFactorListToProduct(CasFactorUnivariateList(CasToCoefficientList(part, x), 1), CasCopyTree(x));
    result = CasMakeProduct(result, part);
  }
  return result;
}

}  // namespace

void CasDeflateExponents(CasNode* f, int k) {
  MapExponents(f, [k](int e) {
    Need(e % k == 0);
    return e / k;
  });
}

void CasInflateExponents(CasNode* list, int k) {
  NeedList(list);
  for (CasNode* f : Operands(list)) MapExponents(f, [k](int e) { return e * k; });
}

void CasShiftExponents(CasNode* f, int a) {
  MapExponents(f, [a](int e) { return e - a; });
}

void CasNegatePolynomial(CasNode* f) {
  NeedList(f);
  for (CasNode* term : Operands(f)) {
    NeedTerm(term);
    CasNode* c = TermCoefficient(term);
    Need(c->opcode == kOpInteger);
    CasSetIntegerLeaf(c, BigNegate(BigCopy(c->u.integer)));
  }
}

int CasIntLeadsNegative(const CasNode* f) {
  NeedList(f);
  // The first term is read as the leading one, so the list must run from the highest exponent
  // down.
  if (f->count == 0) return 0;
  NeedTerm(f->u.links.first);
  const CasNode* c = TermCoefficient(f->u.links.first);
  Need(c->opcode == kOpInteger);
  return BigIsNegative(c->u.integer) ? 1 : 0;
}

// Gives the next smaller exponent divisor to try: 12 gives 6, then 3, then 1. A number with no
// prime factor up to 47, such as 59 * 61 = 3599, gives 1, which ends the deflation attempts.
int CasDropSmallestPrimeFactor(int n) {
  if (n <= 3) return 1;
  static constexpr int kPrimes[15] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47};
  for (int q : kPrimes)
    if (n % q == 0) return n / q;
  return 1;
}

int CasExponentGcd(const CasNode* f) {
  NeedList(f);
  if (f->count <= 1) return 1;
  int g = 0;
  for (const CasNode* term : Operands(f)) {
    g = Gcd(g, BigToShort(IntegerExponent(term)));
    if (g == 1) return 1;
  }
  // A gcd equal to the degree means only the exponents 0 and n occur, and dividing by n would
  // leave a linear polynomial that cannot split. For x^4 + 1 the gcd 4 therefore becomes 2, while
  // x^6 + x^3 + 1 keeps 3.
  if (g == CasIntDegree(f)) return CasDropSmallestPrimeFactor(g);
  return g;
}

namespace {

bool keepWholeOnOverflow = false;

// CasFindOneFactor, or 0 (no factor) where the search overflows while a
// CasFactorKeepWholeOnOverflow lives.
int FindOneFactor(const CasNode* u, CasNode** factor, CasNode** cofactor) {
  if (!keepWholeOnOverflow) return CasFindOneFactor(u, 1, factor, cofactor);
  int d = 0;
  const CasErrorCode code = cas::RunGuarded([&] { d = CasFindOneFactor(u, 1, factor, cofactor); });
  if (code == kCasOk) return d;
  // Errors other than overflow, a user break among them, must still reach the caller.
  if (code != kCasErrOverflow) CasRaiseError(code);
  *factor = nullptr;
  *cofactor = nullptr;
  return 0;
}

}  // namespace

// The former value is kept so that leaving a nested scope does not switch the flag off for the
// outer one.
CasFactorKeepWholeOnOverflow::CasFactorKeepWholeOnOverflow() : was_(keepWholeOnOverflow) {
  keepWholeOnOverflow = true;
}

CasFactorKeepWholeOnOverflow::~CasFactorKeepWholeOnOverflow() { keepWholeOnOverflow = was_; }

bool CasFactorKeepsWholeOnOverflow() { return keepWholeOnOverflow; }

// For -x^3 + x the sign gives the factor -1, the missing constant term gives x, and x^2 - 1 is
// left for the factor search, its exponent step being reduced to 1.
CasNode* CasFactorUnivariateList(CasNode* f, int deflate) {
  std::vector<CasNode*> result;
  if (CasIntLeadsNegative(f) != 0) {
    CasNegatePolynomial(f);
    result.push_back(ConstantList(BigFromInt32(-1)));
  }
  std::deque<CasNode*> work{f};
  while (!work.empty()) {
    CasPollBreak();
    CasNode* u = work.front();
    work.pop_front();
    if (Degree(u) <= 1) {
      result.push_back(u);
      continue;
    }
    BigInt* constant = CasIntCoefficientOfDegree(u, 0);
    const bool noConstant = BigIsZeroValue(constant);
    BigFree(constant);
    if (noConstant) {
      Dense x{nullptr, BigFromByte(1)};
      result.push_back(FromDense(x));
      CasShiftExponents(u, 1);
      work.push_back(u);
      continue;
    }
    int k = deflate != 0 ? CasExponentGcd(u) : 1;
    bool split = false;
    while (k >= 2) {
      CasDeflateExponents(u, k);
      // With deflate 0 the inner call does not divide exponents again. x^4 - 1 is tried as y^2 -
      // 1, whose parts return as x^2 - 1 and x^2 + 1; they are queued again because a part that is
      // irreducible in y may still split in x. A single part means no split, and a smaller k
      // follows.
      CasNode* parts = CasFactorUnivariateList(u, 0);
      CasInflateExponents(parts, k);
      const std::vector<CasNode*> items = Operands(parts);
      if (items.size() > 1) {
        for (CasNode* item : items) work.push_back(CasCopyTree(item));
        CasFreeTree(parts);
        split = true;
        break;
      }
      u = CasCopyTree(items[0]);
      CasFreeTree(parts);
      k = CasDropSmallestPrimeFactor(k);
    }
    if (split) continue;
    CasNode* factor = nullptr;
    CasNode* cofactor = nullptr;
    const int d = FindOneFactor(u, &factor, &cofactor);
    if (d == 0) {
      result.push_back(u);
      continue;
    }
    CasFreeTree(u);
    result.push_back(factor);
    const int dc = Degree(cofactor);
    // This relies on the search trying low degrees first: a cofactor of lower degree than the
    // factor found would have shown its own factors earlier. One of equal or higher degree may
    // still split, so it is queued.
    if (dc < d || dc < 2)
      result.push_back(cofactor);
    else
      work.push_back(cofactor);
  }
  return NewOver(kOpList, result);
}

CasNode* CasFactorListToProduct(CasNode* list, CasNode* x) {
  NeedList(list);
  if (list->count == 0) {
    CasFreeTree(list);
    CasFreeTree(x);
    return CasNewZero();
  }
  CasNode* product = CasNewOne();
  for (CasNode* f : Operands(list)) {
    CasNode* tree = CasFromCoefficientList(CasCopyTree(f), CasCopyTree(x));
    product = CasCoefficientTimesPower(product, tree);
  }
  CasFreeTree(list);
  CasFreeTree(x);
  return product;
}

CasNode* CasFactorUnivariate(CasNode* f, CasNode* x) {
  int done = 0;
  f = CasFactorBinomial(f, x, &done);
  CasNode* result = nullptr;
  if (done != 0) {
    result = done == 2 ? SplitBinomialFactors(f, x) : f;
    // SplitBinomialFactors only borrows x, so it is freed here; in the other branch
    // CasFactorListToProduct consumes it.
    CasFreeTree(x);
  } else {
    CasNode* list = CasToCoefficientList(f, x);
    result = CasFactorListToProduct(CasFactorUnivariateList(list, 1), x);
  }
  if (CasComplexFactorMode() != 0) result = CasSplitComplexFactors(result);
  return result;
}
