// Interim bodies until the polynomial factoriser lands: the square-free
// factorisation stands in for full factoring, and the split into pieces of
// degree one finds rational roots by trial, then writes quadratics,
// binomials and trinomials quadratic in A^k over radicals. Every piece is
// exact; a factor whose roots are not found this way stays whole (the
// solver then reports it unsolved or hands it to the numeric fallback).
#include <cstdint>
#include <vector>

#include "backup/algebra/calculus/solve/cas_solve_factoring.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"

namespace {

using solve::Dense;

// Binomials and trinomials are written over the roots of unity up to this
// degree; higher ones keep their rational roots only.
constexpr int kMaxRootsOfUnity = 12;

void AppendBase(CasNode* list, const CasNode* factor) {
  if (factor->opcode == kOpPower && factor->count == 2) {
    const CasNode* e = CasSecondOperand(factor);
    if (e->opcode == kOpInteger && CasCompareIntegerWithByte(e, 0) >= 0) {
      CasAppendOperand(list, CasCopyTree(factor->u.links.first));
      return;
    }
  }
  CasAppendOperand(list, CasCopyTree(factor));
}

// Horner's scheme at r: the value, and the quotient by (A - r) in *quotient.
CasNode* HornerDivide(const Dense& p, const CasNode* r, Dense* quotient) {
  CasNode* acc = CasCopyTree(p[0]);
  for (std::size_t i = 1; i < p.size(); ++i) {
    quotient->push_back(CasCopyTree(acc));
    acc = CasMakeSum(CasMultiplyExpand(acc, CasCopyTree(r)), CasCopyTree(p[i]));
  }
  return acc;
}

// Positive divisors of a small magnitude, none when it is too large to try.
std::vector<std::int64_t> Divisors(const CasNode* n) {
  std::vector<std::int64_t> out;
  if (n->opcode != kOpInteger || BigLength(n->u.integer) > 4) return out;
  const BigInt* b = n->u.integer;
  std::int64_t v = 0;
  for (int i = BigLength(b) - 1; i >= 0; --i) v = v * 256 + BigMagnitude(b)[i];
  for (std::int64_t d = 1; d * d <= v && out.size() < 64; ++d) {
    if (v % d != 0) continue;
    out.push_back(d);
    if (d != v / d) out.push_back(v / d);
  }
  return out;
}

// One rational root of an integer polynomial (highest power first), or null.
CasNode* RationalRoot(const Dense& p, Dense* quotient) {
  for (const CasNode* c : p)
    if (c->opcode != kOpInteger) return nullptr;
  if (CasIsZero(p.back())) {
    CasNode* zero = CasNewZero();
    CasFreeTree(HornerDivide(p, zero, quotient));
    return zero;
  }
  const std::vector<std::int64_t> tops = Divisors(p.back());
  const std::vector<std::int64_t> bottoms = Divisors(p.front());
  int tries = 0;
  for (std::int64_t q : bottoms) {
    for (std::int64_t t : tops) {
      for (int sign : {1, -1}) {
        if (++tries > 400) return nullptr;
        CasNode* r = CasMakeQuotient(CasNewIntegerFromInt(static_cast<std::int32_t>(sign * t)),
                                     CasNewIntegerFromInt(static_cast<std::int32_t>(q)));
        Dense rest;
        CasNode* value = HornerDivide(p, r, &rest);
        const bool root = CasIsZero(value);
        CasFreeTree(value);
        if (root) {
          *quotient = rest;
          return r;
        }
        solve::FreeDense(rest);
        CasFreeTree(r);
      }
    }
  }
  return nullptr;
}

// Pieces of A^k - s (k >= 1): for k = 1 the piece itself, else the k-th
// roots of s over the roots of unity.
void BinomialPieces(CasNode* s, int k, CasNode* out) {
  if (k == 1) {
    CasAppendOperand(out, solve::LinearList(CasNewOne(), CasMultiplyExpand(CasNewMinusOne(), s)));
    return;
  }
  CasNode* root = nullptr;
  if (k % 2 == 1 && CasIsNegativeConstant(s)) {
    root = CasMultiplyExpand(CasNewMinusOne(),
                             CasMakePower(CasMultiplyExpand(CasNewMinusOne(), s), CasNewFraction(1, static_cast<std::int16_t>(k))));
  } else {
    root = CasMakePower(s, CasNewFraction(1, static_cast<std::int16_t>(k)));
  }
  for (int j = 0; j < k; ++j) {
    CasNode* angle = CasMakeProduct(CasNewFraction(static_cast<std::int16_t>(2 * j), static_cast<std::int16_t>(k)), CasNewPi());
    CasNode* cosine = nullptr;
    CasNode* sine = nullptr;
    if ((4 * j) % k == 0) {
      // Quarter turns exactly (the sine and cosine rules leave some of
      // these products of pi unevaluated).
      static const int kCos[4] = {1, 0, -1, 0};
      const int q = 4 * j / k;
      CasFreeTree(angle);
      cosine = CasNewIntegerFromShort(static_cast<std::int16_t>(kCos[q]));
      sine = CasNewIntegerFromShort(static_cast<std::int16_t>(kCos[(q + 3) % 4]));
    } else {
      cosine = CasEvaluate(CasNewUnary(kOpCos, CasCopyTree(angle)));
      sine = CasEvaluate(CasNewUnary(kOpSin, angle));
    }
    CasNode* w = CasMakeSum(cosine, CasMakeProduct(CasNewImagUnit(), sine));
    CasNode* value = CasExpand(CasMultiplyExpand(CasCopyTree(root), w));
    CasAppendOperand(out, solve::LinearList(CasNewOne(), CasMultiplyExpand(CasNewMinusOne(), value)));
  }
  CasFreeTree(root);
}

// Roots of a*y^2 + b*y + c (all kept).
void QuadraticRoots(const CasNode* a, const CasNode* b, const CasNode* c, CasNode** r1, CasNode** r2) {
  CasNode* disc = CasExpand(CasMakeDifference(CasMakePower(CasCopyTree(b), CasNewTwo()),
                                              CasMultiplyExpand(CasMultiplyExpand(CasNewIntegerFromByte(4), CasCopyTree(a)),
                                                                CasCopyTree(c))));
  CasNode* root = CasMakePower(disc, CasNewHalf());
  CasNode* twoA = CasMultiplyExpand(CasNewTwo(), CasCopyTree(a));
  CasNode* minusB = CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(b));
  *r1 = CasExpand(CasMakeQuotient(CasMakeDifference(CasCopyTree(minusB), CasCopyTree(root)), CasCopyTree(twoA)));
  *r2 = CasExpand(CasMakeQuotient(CasMakeSum(minusB, root), twoA));
}

void SplitDense(Dense p, CasNode* out, const CasNode* atom, int depth);

// a*A^(2k) + b*A^k + c, or a*A^n + b: the pieces over radicals; 0 when the
// shape is neither.
int SplitSparse(const Dense& p, CasNode* out) {
  const int n = static_cast<int>(p.size()) - 1;
  if (n > kMaxRootsOfUnity) return 0;
  std::vector<int> present;
  for (int i = 0; i <= n; ++i)
    if (!CasIsZero(p[static_cast<std::size_t>(i)])) present.push_back(n - i);
  if (present.size() == 2 && present[1] == 0) {
    CasNode* s = CasExpand(CasMakeQuotient(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(p.back())), CasCopyTree(p[0])));
    BinomialPieces(s, n, out);
    return 1;
  }
  if (present.size() == 3 && n % 2 == 0 && present[1] == n / 2 && present[2] == 0) {
    CasNode* r1 = nullptr;
    CasNode* r2 = nullptr;
    QuadraticRoots(p[0], p[static_cast<std::size_t>(n / 2)], p.back(), &r1, &r2);
    BinomialPieces(r1, n / 2, out);
    BinomialPieces(r2, n / 2, out);
    return 1;
  }
  return 0;
}

void SplitDense(Dense p, CasNode* out, const CasNode* atom, int depth) {
  const std::size_t degree = p.size() - 1;
  if (degree <= 1) {
    CasAppendOperand(out, solve::ListFromDense(p));
    return;
  }
  if (SplitSparse(p, out) != 0) {
    solve::FreeDense(p);
    return;
  }
  if (depth < 40) {
    Dense quotient;
    if (CasNode* r = RationalRoot(p, &quotient)) {
      CasAppendOperand(out, solve::LinearList(CasNewOne(), CasMultiplyExpand(CasNewMinusOne(), r)));
      solve::FreeDense(p);
      SplitDense(quotient, out, atom, depth + 1);
      return;
    }
  }
  if (degree == 2) {
    CasNode* r1 = nullptr;
    CasNode* r2 = nullptr;
    QuadraticRoots(p[0], p[1], p[2], &r1, &r2);
    BinomialPieces(r1, 1, out);
    BinomialPieces(r2, 1, out);
    solve::FreeDense(p);
    return;
  }
  CasAppendOperand(out, solve::ListFromDense(p));
}

}  // namespace

CasNode* CasSolveFactorBases(CasNode* tree) {
  CasNode* factored = CasFactorRationalSquareFree(tree);
  CasNode* list = CasNewNode(kOpList, 0);
  if (factored->opcode == kOpProduct) {
    for (const CasNode* f : cas::OperandsOf(factored)) AppendBase(list, f);
  } else {
    AppendBase(list, factored);
  }
  CasFreeTree(factored);
  return list;
}

CasNode* CasSolveRootFactorLists(CasNode* factor, const CasNode* atom) {
  CasNode* coefficients = CasToCoefficientList(factor, atom);
  CasNode* out = CasNewNode(kOpList, 0);
  if (coefficients->opcode != kOpList || coefficients->count == 0 || CasCoefficientListDegree(coefficients) <= 1 ||
      CasCoefficientListDegree(coefficients) > 255) {
    CasAppendOperand(out, coefficients);
    return out;
  }
  Dense p = solve::DenseFromList(coefficients);
  CasFreeTree(coefficients);
  SplitDense(p, out, atom, 0);
  return out;
}
