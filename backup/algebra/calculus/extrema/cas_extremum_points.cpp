// Candidate points of fMin and fMax: real points from the solver's
// answers, and the interval filters that also write periodic families out
// as their members.

#include <cmath>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_internal.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_exact_real_roots.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace cas::extrema {

void FreeAll(std::vector<CasNode*>* trees) {
  for (CasNode* tree : *trees) CasFreeTree(tree);
  trees->clear();
}

CasNode* WithScratchIndex(const CasNode* point) {
  if (CasHasOneIntegerConstant(point) == 0) return nullptr;
  CasNode* copy = CasCopyTree(point);
  CasNode* scratch = CasNewScratchIndexName();
  while (CasReplaceFirstIntegerConstant(&copy, scratch) != 0) {
  }
  CasFreeTree(scratch);
  return CasEvaluate(copy);
}

namespace {

// Floors past this are left to intg: the comparisons count in ints.
constexpr double kMostComparedFloor = 1e9;

bool Inside(const CasNode* p, Interval range, bool open) {
  auto below = [&](const CasNode* a, const CasNode* b) {  // a < b (a <= b when closed)
    if (CasIsMinusInfinity(a) != 0 || CasIsPlusInfinity(b) != 0) return true;
    const int c = CasCompareValues(a, b);
    return c == kCasSignNegative || (!open && c == kCasSignZero);
  };
  return below(range.lo, p) && below(p, range.hi);
}

// The single real solution n = s of family(n) = bound; 1 found, 0 not
// exactly one, -1 solver error.
int SolveAtBound(const CasNode* family, const CasNode* n, const CasNode* bound, CasNode** s) {
  CasNode* answer = CasSolveForVariable(CasMakeDifference(CasCopyTree(family), CasCopyTree(bound)), n);
  if (answer->opcode == kOpError) {
    CasFreeTree(answer);
    return -1;
  }
  int found = 0;
  if (answer->opcode == kOpList && answer->count == 1) {
    const CasNode* only = answer->u.links.first;
    if (only->opcode == kOpEqual && CasTreesEqual(only->u.links.first, n) != 0 &&
        CasContainsNonReal(CasSecondOperand(only)) == 0 && CasTreeContains(n, CasSecondOperand(only)) == 0) {
      *s = CasCopyTree(CasSecondOperand(only));
      found = 1;
    }
  }
  CasFreeTree(answer);
  return found;
}

// The integer k with k <= s < k + 1, by exact comparisons beside s's
// approximation; null where they do not tell.
CasNode* FloorByComparison(const CasNode* s) {
  const double d = ApproxRealValue(CasCopyTree(s));
  if (!std::isfinite(d) || std::fabs(d) > kMostComparedFloor) return nullptr;
  // d is s to far better than a half: the floor is round(d) or one below.
  const long long nearest = std::llround(d);
  // The sign of s - k, the whole part cancelled first: far out
  // (31415 + 1/(10^14 pi)) the two differ past the digits that bounds on
  // each side alone hold.
  auto signAgainst = [&](long long k) {
    CasNode* difference = CasMakeDifference(CasCopyTree(s), CasNewIntegerFromInt(static_cast<int>(k)));
    const int sign = CasCompareWithZero(difference);
    CasFreeTree(difference);
    return sign;
  };
  for (long long k = nearest - 1; k <= nearest; ++k) {
    const int fromBelow = signAgainst(k);
    if ((fromBelow == kCasSignZero || fromBelow == kCasSignPositive) && signAgainst(k + 1) == kCasSignNegative)
      return CasNewIntegerFromInt(static_cast<int>(k));
  }
  return nullptr;
}

// The floor of an exact real: intg reads it from its digits, and where s
// lies closer to an integer than they reach (3 - 3/(10^14 pi), the index of
// an end a hair inside a member) gives no integer; the comparisons do.
CasNode* Floor(const CasNode* s) {
  CasNode* whole = CasMakeUnary(kOpIntg, CasCopyTree(s));
  if (whole->opcode == kOpInteger || CasTreeHasOpcode(s, kOpReal) != 0) return whole;
  CasNode* compared = FloorByComparison(s);
  if (compared == nullptr) return whole;
  CasFreeTree(whole);
  return compared;
}

CasNode* Ceiling(const CasNode* s) {
  CasNode* negated = CasMakeProduct(CasNewMinusOne(), CasCopyTree(s));
  CasNode* floor = Floor(negated);
  CasFreeTree(negated);
  return CasMakeProduct(CasNewMinusOne(), floor);
}

// The member at index start + offset; the index as a tree, as far out
// (10^5 periods) it passes the short the engine's counts fit.
CasNode* Member(const CasNode* family, const CasNode* n, const CasNode* start, int offset) {
  CasNode* value = CasMakeSum(CasCopyTree(start), CasNewIntegerFromInt(offset));
  CasNode* point = CasSubstituteFreeAndEval(CasCopyTree(family), n, value);
  CasFreeTree(value);
  return CasEvaluate(point);
}

}  // namespace

int FilterPoint(const CasNode* point, const CasNode* variable, Interval range, bool open,
                std::vector<CasNode*>* kept) {
  (void)variable;
  if (CasTreeHasOpcode(point, kOpConstn) == 0) {
    if (!Inside(point, range, open)) return kOutside;
    kept->push_back(CasCopyTree(point));
    return kKept;
  }
  CasNode* family = WithScratchIndex(point);
  if (family == nullptr) return kUndecided;
  CasNode* n = CasNewScratchIndexName();
  if (CasIsPolynomialIn(family, n) == 0 || CasTotalDegree(family, n) != 1) {
    CasFreeTree(family);
    CasFreeTree(n);
    return kUndecided;
  }
  if (range.lo->opcode == kOpInfinity || range.hi->opcode == kOpInfinity) {
    CasFreeTree(family);
    CasFreeTree(n);
    kept->push_back(CasCopyTree(point));
    return kKept;
  }
  CasNode* s = nullptr;
  CasNode* t = nullptr;
  const int atLow = SolveAtBound(family, n, range.lo, &s);
  const int atHigh = atLow < 0 ? -1 : SolveAtBound(family, n, range.hi, &t);
  int outcome = kUndecided;
  if (atLow < 0 || atHigh < 0) {
    outcome = kSolverFailed;
  } else if (atLow == 1 && atHigh == 1) {
    const int order = CasCompareValues(s, t);
    if (order == kCasSignZero) {
      outcome = kOutside;
      if (s->opcode == kOpInteger && (!open)) {
        kept->push_back(Member(family, n, s, 0));
        outcome = kKept;
      }
    } else if (order == kCasSignNegative || order == kCasSignPositive) {
      const CasNode* first = order == kCasSignNegative ? s : t;
      const CasNode* last = order == kCasSignNegative ? t : s;
      CasNode* start = open && first->opcode == kOpInteger ? CasMakeSum(CasCopyTree(first), CasNewOne())
                                                           : Ceiling(first);
      CasNode* end = open && last->opcode == kOpInteger ? CasMakeDifference(CasCopyTree(last), CasNewOne())
                                                        : Floor(last);
      CasNode* span = CasMakeDifference(CasCopyTree(end), CasCopyTree(start));
      if (start->opcode != kOpInteger || end->opcode != kOpInteger || span->opcode != kOpInteger) {
        outcome = kUndecided;
      } else if (CasCompareWithZero(span) == kCasSignNegative) {
        outcome = kOutside;
      } else {
        CasNode* limit = CasNewIntegerFromShort(101);
        const bool few = CasCompareValues(span, limit) == kCasSignNegative;
        CasFreeTree(limit);
        if (few) {
          const int count = CasIntegerToShort(span);
          for (int i = 0; i <= count; ++i) kept->push_back(Member(family, n, start, i));
        } else {
          kept->push_back(CasCopyTree(point));
        }
        outcome = kKept;
      }
      CasFreeTree(start);
      CasFreeTree(end);
      CasFreeTree(span);
    }
  }
  CasFreeTree(s);
  CasFreeTree(t);
  CasFreeTree(family);
  CasFreeTree(n);
  return outcome;
}

namespace {

// Whether a factor is a power with a negative whole exponent: it never
// vanishes.
bool IsReciprocalFactor(const CasNode* factor) {
  return factor->opcode == kOpPower && factor->count == 2 && CasSecondOperand(factor)->opcode == kOpInteger &&
         CasCompareWithZero(CasSecondOperand(factor)) == kCasSignNegative;
}

// The part of an unsolved left side that vanishes where it does (new
// tree): a product over denominators, which the solver leaves when the
// numerator has decimal coefficients, vanishes where its other factors do.
CasNode* VanishingPart(const CasNode* left) {
  if (left->opcode != kOpProduct) return CasCopyTree(left);
  CasNode* part = CasNewOne();
  for (const CasNode* factor : cas::OperandsOf(left))
    if (!IsReciprocalFactor(factor)) part = CasMakeProduct(part, CasCopyTree(factor));
  return part;
}

}  // namespace

namespace {

// Past the root finder's degrees a slope with exact rational coefficients
// still has its real roots decided exactly (x^62 - 3x^5 + x has a slope of
// degree 61); the numeric search would give its point to four places.
constexpr int kMostSlopeDegree = 120;

// The real roots of a polynomial (borrowed) of the given degree with exact
// rational coefficients, as decimals appended to points; false for other
// coefficients or for work past the exact limits.
bool ExactRealPoints(const CasNode* polynomial, const CasNode* variable, int degree, std::vector<CasNode*>* points) {
  CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), variable);
  solve::Dense dense;
  for (int e = degree; e >= 0; --e) dense.push_back(CasCoefficientOfDegree(list, static_cast<std::int16_t>(e)));
  CasFreeTree(list);
  std::optional<std::vector<solve::ExactRealRoot>> roots;
  try {
    const std::optional<cas::exact::Poly> p = solve::ExactPolynomial(dense);
    if (p && cas::exact::Degree(*p) >= 1) roots = solve::ExactRealRoots(*p);
  } catch (const cas::exact::ExactTooLarge&) {
    roots.reset();
  }
  solve::FreeDense(dense);
  if (!roots) return false;
  for (const solve::ExactRealRoot& r : *roots) {
    BcdReal at{};
    BcdFromDouble(static_cast<double>(r.value), at);
    points->push_back(CasNewRealLeaf(at));
  }
  return true;
}

// The real roots of a binomial a·x^n + b (borrowed) with real constant
// coefficients, exact, appended to points: the solver leaves such a factor
// whole where its n radical roots would fill the node pool (the slope of
// x^50 - x^4), but its real ones are plain powers. False for any other
// polynomial, or where the sign of -b/a is not known.
bool BinomialRealPoints(const CasNode* polynomial, const CasNode* variable, std::vector<CasNode*>* points) {
  CasNode* list = CasToCoefficientList(CasCopyTree(polynomial), variable);
  const int n = list->count == 2 ? CasCoefficientListDegree(list) : 0;
  CasNode* b = n >= 1 ? CasCoefficientOfDegree(list, 0) : nullptr;
  CasNode* a = n >= 1 ? CasCoefficientOfDegree(list, static_cast<std::int16_t>(n)) : nullptr;
  CasFreeTree(list);
  const bool plain = a != nullptr && !CasIsZero(b) && CasTreeContains(variable, a) == 0 &&
                     CasTreeContains(variable, b) == 0 && CasContainsNonReal(a) == 0 && CasContainsNonReal(b) == 0 &&
                     CasHasOtherUnknowns(a, variable) == 0 && CasHasOtherUnknowns(b, variable) == 0;
  if (!plain) {
    CasFreeTree(a);
    CasFreeTree(b);
    return false;
  }
  CasNode* c = CasEvaluate(CasMakeQuotient(CasMultiplyExpand(CasNewMinusOne(), b), a));
  const int sign = CasCompareWithZero(c);
  if (sign != kCasSignPositive && sign != kCasSignNegative) {
    CasFreeTree(c);
    return false;
  }
  const bool odd = n % 2 == 1;
  if (sign == kCasSignNegative && !odd) {
    CasFreeTree(c);
    return true;
  }
  if (sign == kCasSignNegative) c = CasMultiplyExpand(CasNewMinusOne(), c);
  CasNode* root =
      CasEvaluate(CasMakePower(c, CasMakeQuotient(CasNewOne(), CasNewIntegerFromInt(n))));
  if (sign == kCasSignNegative || !odd)
    points->push_back(CasEvaluate(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(root))));
  if (sign == kCasSignPositive) points->push_back(root);
  else CasFreeTree(root);
  return true;
}

}  // namespace

int RealSolutionPoints(CasNode* solutions, const CasNode* variable, std::vector<CasNode*>* points) {
  if (solutions == nullptr || solutions->opcode != kOpList || solutions->count == 0) {
    CasFreeTree(solutions);
    return 1;
  }
  CasNode* product = CasNewOne();
  int degree = 0;
  int result = 0;
  for (const CasNode* solution : cas::OperandsOf(solutions)) {
    if (solution->opcode != kOpEqual) {
      result = 1;
      break;
    }
    const CasNode* left = solution->u.links.first;
    const CasNode* right = CasSecondOperand(solution);
    if (CasTreesEqual(left, variable) != 0 && CasTreeContains(variable, right) == 0) {
      if (CasContainsNonReal(right) == 0) {
        points->push_back(CasCopyTree(right));
      } else if (CasComplexAllowed() == 0) {
        product = CasMakeProduct(product, CasMakeDifference(CasCopyTree(variable), CasCopyTree(right)));
      }
      continue;
    }
    // x^v(x) = 0, which the solver leaves unsolved, holds at most at
    // x = 0: away from 0 a power of x is no zero. That point stands as a
    // candidate; the values decide.
    if (left->opcode == kOpPower && left->count == 2 && CasTreesEqual(left->u.links.first, variable) != 0 &&
        CasTreeContains(variable, CasSecondOperand(left)) != 0 && CasIsZero(right) != 0) {
      points->push_back(CasNewZero());
      continue;
    }
    CasNode* vanishing = VanishingPart(left);
    const int d = CasIsPolynomialIn(vanishing, variable) != 0 ? CasTotalDegree(vanishing, variable) : 0;
    if (d > 2 && BinomialRealPoints(vanishing, variable, points)) {
      CasFreeTree(vanishing);
      continue;
    }
    if (d < 1 || d > kMostSlopeDegree || degree + d > kMostSlopeDegree) {
      CasFreeTree(vanishing);
      result = 1;
      break;
    }
    degree += d;
    product = CasMakeProduct(product, vanishing);
  }
  CasFreeTree(solutions);
  // Factors of non-real roots alone have no real root.
  if (result == 0 && CasIsOne(product) == 0 && degree > 0) {
    if (CasHasOtherUnknowns(product, variable) != 0) {
      result = 1;
    } else if (degree > kSolveMostPolyDegree) {
      if (!ExactRealPoints(product, variable, degree, points)) result = 1;
    } else {
      CasNode* roots = CasNumericPolyRoots(CasCopyTree(product), variable, degree, 1);
      if (CasErrorNodeHasCode(roots, kCasErrBreak) != 0) {
        result = 2;
      } else if (roots->opcode == kOpList) {
        for (const CasNode* root : cas::OperandsOf(roots))
          if (root->opcode == kOpEqual) points->push_back(CasCopyTree(CasSecondOperand(root)));
      } else {
        result = 1;
      }
      CasFreeTree(roots);
    }
  }
  CasFreeTree(product);
  return result;
}

}  // namespace cas::extrema
