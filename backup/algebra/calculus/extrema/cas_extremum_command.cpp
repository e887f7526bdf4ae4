// fMin and fMax: argument checks, the absolute-value shortcut, the exact
// method (poles, singular points, zeros of the derivative, the ends), the
// assembly of the answer with renumbered integer constants, and the
// numeric fallback.

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_critical.h"
#include "backup/algebra/calculus/extrema/cas_extremum_exact_at.h"
#include "backup/algebra/calculus/extrema/cas_extremum_internal.h"
#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_values.h"
#include "backup/algebra/calculus/extrema/cas_extremum_ties.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/shared/cas_answer_room.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::extrema;

namespace {

constexpr int kDefaultDigits = 4;

// Why the exact method stopped.
enum class Exit { Answer, Numeric, Break };

struct Problem {
  bool isMin = true;
  const CasNode* expression = nullptr;
  const CasNode* x = nullptr;
  CasNode* lo = nullptr;
  CasNode* hi = nullptr;
  std::int16_t start = 1;
  Interval Range() const { return Interval{lo, hi}; }
};

CasNode* OnlyExpression(const CasNode* expression) {
  return CasAppendOperand(CasNewNode(kOpList, 0), CasCopyTree(expression));
}

// {value name = value, x = p1, ...}; value and points taken over.
CasNode* Answer(bool isMin, CasNode* value, const CasNode* x, std::vector<CasNode*>* points) {
  CasNode* list = CasNewNode(kOpList, 0);
  CasAppendOperand(list, CasNewBinary(kOpEqual, CasExtremumValueName(isMin ? 1 : 0), value));
  for (CasNode* point : *points) CasAppendOperand(list, CasNewBinary(kOpEqual, CasCopyTree(x), point));
  points->clear();
  return list;
}

CasNode* OnePointAnswer(bool isMin, CasNode* value, const CasNode* x, CasNode* point) {
  std::vector<CasNode*> points{point};
  return Answer(isMin, value, x, &points);
}

CasNode* SolveFor(CasNode* f, const CasNode* x) { return CasSolveForVariable(f, x); }

// The value (taken over) as shown beside its points: read exactly at a
// decimal point, it is given in decimals as the point is.
CasNode* ShownBeside(CasNode* value, const std::vector<CasNode*>& points) {
  if (CasIsRationalNumber(value) == 0) return value;
  for (const CasNode* point : points)
    if (point->opcode == kOpReal) return CasApproximate(value);
  return value;
}

// ---- absolute values ----

// expression = K · |U|: K the product of the signed constant factors, U
// the product of the abs arguments; false for another shape.
bool SplitAbsProduct(const CasNode* e, CasNode** k, CasNode** u) {
  std::vector<const CasNode*> factors;
  if (e->opcode == kOpProduct) factors = cas::OperandsOf(e);
  else factors.push_back(e);
  bool anyAbs = false;
  *k = CasNewOne();
  *u = CasNewOne();
  for (const CasNode* factor : factors) {
    if (factor->opcode == kOpAbs && factor->count == 1) {
      *u = CasMakeProduct(*u, CasCopyTree(factor->u.links.first));
      anyAbs = true;
    } else if (CasTreeHasOpcode(factor, kOpName) == 0 &&
               (CasIsPositiveConstant(factor) != 0 || CasIsNegativeConstant(factor) != 0)) {
      *k = CasMakeProduct(*k, CasCopyTree(factor));
    } else {
      anyAbs = false;
      break;
    }
  }
  if (!anyAbs) {
    CasFreeTree(*k);
    CasFreeTree(*u);
    *k = *u = nullptr;
  }
  return anyAbs;
}

// Filters the points to the interval; -1 numeric, -2 break, else the count
// kept.
int FilterAll(std::vector<CasNode*>* points, const Problem& p, bool open, std::vector<CasNode*>* kept) {
  for (CasNode* point : *points) {
    const int outcome = FilterPoint(point, p.x, p.Range(), open, kept);
    if (outcome == kUndecided || outcome == kSolverFailed) {
      FreeAll(points);
      return outcome == kUndecided ? -1 : -2;
    }
  }
  FreeAll(points);
  return static_cast<int>(kept->size());
}

Exit AbsShortcut(const Problem& p, CasNode** answer) {
  CasNode* k = nullptr;
  CasNode* u = nullptr;
  if (!SplitAbsProduct(p.expression, &k, &u)) return Exit::Answer;
  const int sign = CasCompareWithZero(k);
  CasFreeTree(k);
  if (!((p.isMin && sign == kCasSignPositive) || (!p.isMin && sign == kCasSignNegative))) {
    CasFreeTree(u);
    return Exit::Answer;
  }
  CasNode* solutions = SolveFor(u, p.x);
  if (solutions->opcode == kOpError) {
    CasFreeTree(solutions);
    return Exit::Break;
  }
  std::vector<CasNode*> points;
  const int real = RealSolutionPoints(solutions, p.x, &points);
  if (real != 0) {
    FreeAll(&points);
    return real == 2 ? Exit::Break : Exit::Numeric;
  }
  std::vector<CasNode*> kept;
  const int count = FilterAll(&points, p, false, &kept);
  if (count < 0) return count == -1 ? Exit::Numeric : Exit::Break;
  if (count > 0) *answer = Answer(p.isMin, CasNewZero(), p.x, &kept);
  return Exit::Answer;
}

// ---- poles ----

bool IsGoodInfinity(const CasNode* limit, bool isMin) {
  return isMin ? CasIsMinusInfinity(limit) != 0 : CasIsPlusInfinity(limit) != 0;
}
bool IsBadInfinity(const CasNode* limit, bool isMin) {
  return isMin ? CasIsPlusInfinity(limit) != 0 : CasIsMinusInfinity(limit) != 0;
}

// The limit of g at the point from the given side (0: both sides).
CasNode* LimitFrom(const CasNode* g, const CasNode* x, const CasNode* point, int side) {
  CasNode* direction = side > 0 ? CasNewOne() : side < 0 ? CasNewMinusOne() : CasNewZero();
  CasNode* const operands[] = {CasCopyTree(g), CasCopyTree(x), CasCopyTree(point), direction};
  CasNode* lim = CasNewNodeOver(kOpLim, operands);
  lim->flags = 0;
  return CasLimit(lim);
}

// The side from which the range reaches a point: from above at the lower
// bound, from below at the upper bound, both sides elsewhere. Outside the
// range g does not count, so a pole at a bound is judged by its inner side
// alone.
int SideInside(const CasNode* point, const Problem& p) {
  if (CasCompareValues(point, p.lo) == kCasSignZero) return 1;
  if (CasCompareValues(point, p.hi) == kCasSignZero) return -1;
  return 0;
}

CasNode* LimitInside(const CasNode* g, const Problem& p, const CasNode* point) {
  return LimitFrom(g, p.x, point, SideInside(point, p));
}

// Pole outcomes.
constexpr int kPoleSolverFailed = 0;
constexpr int kPoleAttained = 1;
constexpr int kPoleUndecided = 2;
constexpr int kPoleNoEffect = 3;

int JudgeOne(const CasNode* g, const Problem& p, const CasNode* point) {
  CasNode* limit = LimitInside(g, p, point);
  int outcome = kPoleUndecided;
  if (CasTreeHasOpcode(limit, kOpConstn) != 0) outcome = kPoleUndecided;
  else if (IsGoodInfinity(limit, p.isMin)) outcome = kPoleAttained;
  else if (IsBadInfinity(limit, p.isMin)) outcome = kPoleNoEffect;
  CasFreeTree(limit);
  return outcome;
}

int JudgePole(const CasNode* g, const Problem& p, const CasNode* pole, std::vector<CasNode*>* attained) {
  if (CasTreeHasOpcode(pole, kOpConstn) == 0) {
    std::vector<CasNode*> inside;
    if (FilterPoint(pole, p.x, p.Range(), false, &inside) != kKept) {
      FreeAll(&inside);
      return kPoleNoEffect;
    }
    FreeAll(&inside);
    const int outcome = JudgeOne(g, p, pole);
    if (outcome == kPoleAttained) attained->push_back(CasCopyTree(pole));
    return outcome;
  }
  std::vector<CasNode*> members;
  const int filtered = FilterPoint(pole, p.x, p.Range(), false, &members);
  if (filtered == kSolverFailed) return kPoleSolverFailed;
  if (filtered == kUndecided) return kPoleUndecided;
  if (filtered == kOutside) return kPoleNoEffect;
  // The family kept whole: judged at its general point on an infinite
  // interval, undecided when it has too many members to write out.
  if (members.size() == 1 && CasTreeHasOpcode(members[0], kOpConstn) != 0) {
    const bool infinite = p.lo->opcode == kOpInfinity || p.hi->opcode == kOpInfinity;
    int outcome = infinite ? JudgeOne(g, p, members[0]) : kPoleUndecided;
    if (outcome == kPoleAttained) attained->push_back(CasCopyTree(members[0]));
    FreeAll(&members);
    return outcome;
  }
  bool undecided = false;
  bool any = false;
  for (CasNode* member : members) {
    CasNode* limit = LimitInside(g, p, member);
    if (IsGoodInfinity(limit, p.isMin)) {
      attained->push_back(CasCopyTree(member));
      any = true;
    } else if (!IsBadInfinity(limit, p.isMin)) {
      undecided = true;
    }
    CasFreeTree(limit);
  }
  FreeAll(&members);
  if (any) return kPoleAttained;
  return undecided ? kPoleUndecided : kPoleNoEffect;
}

// Poles of g: an answer at a pole, Numeric for an undecided pole, Break for
// a solver error; Answer with a null answer when the poles do not decide.
Exit Poles(const CasNode* g, const Problem& p, CasNode** answer) {
  CasNode* solutions = SolveFor(CasMakePower(CasCopyTree(g), CasNewMinusOne()), p.x);
  if (solutions->opcode == kOpError) {
    CasFreeTree(solutions);
    return Exit::Break;
  }
  if (solutions->opcode == kOpList && solutions->count == 0) {
    CasFreeTree(solutions);
    return Exit::Answer;
  }
  std::vector<CasNode*> poles;
  const int real = RealSolutionPoints(solutions, p.x, &poles);
  if (real != 0) {
    FreeAll(&poles);
    return real == 2 ? Exit::Break : Exit::Numeric;
  }
  std::vector<CasNode*> attained;
  bool undecided = false;
  for (const CasNode* pole : poles) {
    const int outcome = JudgePole(g, p, pole, &attained);
    if (outcome == kPoleSolverFailed) {
      FreeAll(&poles);
      FreeAll(&attained);
      return Exit::Break;
    }
    if (outcome == kPoleUndecided) undecided = true;
  }
  FreeAll(&poles);
  if (!attained.empty()) {
    *answer = Answer(p.isMin, p.isMin ? CasNewMinusInfinity() : CasNewPlusInfinity(), p.x, &attained);
    return Exit::Answer;
  }
  return undecided ? Exit::Numeric : Exit::Answer;
}

// ---- singular points ----

// Whether the fraction's numerator (or denominator) is even.
bool FractionPartIsEven(const CasNode* e, bool numeratorPart) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(e), &numerator, &denominator);
  CasNode* half = CasMakeQuotient(numeratorPart ? numerator : denominator, CasNewTwo());
  const bool even = half->opcode == kOpInteger;
  CasFreeTree(numeratorPart ? denominator : numerator);
  CasFreeTree(half);
  return even;
}

bool IsFractionWithEvenDenominator(const CasNode* e) {
  return e->opcode == kOpFraction && FractionPartIsEven(e, false);
}

// A fraction below 1 whose numerator is even: the real power is even in its
// base, so the base's zero is a cusp. With an odd numerator the power keeps
// the base's sign and its zero is no extremum where the base changes sign.
bool IsEvenPowerBelowOne(const CasNode* e) {
  if (e->opcode != kOpFraction) return false;
  CasNode* one = CasNewOne();
  const bool below = CasCompareValues(e, one) == kCasSignNegative;
  CasFreeTree(one);
  return below && FractionPartIsEven(e, true);
}

// The expressions whose zeros are singular points of g; false when the
// walk meets a power it cannot judge.
bool CollectSingular(const CasNode* tree, const Problem& p, std::vector<CasNode*>* out) {
  if (tree == nullptr || CasIsLeaf(tree)) return true;
  const CasNode* x = p.x;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!CollectSingular(operand, p, out)) return false;
  if (CasTreeContains(x, tree) == 0) return true;
  const CasNode* arg = tree->u.links.first;
  switch (tree->opcode) {
    case kOpPower: {
      const CasNode* e = CasSecondOperand(tree);
      const bool inBase = CasTreeContains(x, arg) != 0;
      const bool inExponent = CasTreeContains(x, e) != 0;
      if (CasContainsNonReal(e) != 0) return false;
      if (!inBase && inExponent) return CasIsPositiveConstant(arg) != 0;
      if (inBase && inExponent) {
        if (CasTreesEqual(arg, x) == 0) return false;
        return CasIsZero(p.lo) != 0 || CasCompareWithZero(p.lo) == kCasSignPositive;
      }
      bool singular = false;
      if (e->opcode != kOpInteger) {
        // A real odd root has values on both sides of its base's zero, but
        // below the power 1 no derivative there: a cusp ((x-2)^(2/3)) that
        // no zero of the derivative shows.
        if (e->opcode == kOpFraction)
          singular = IsFractionWithEvenDenominator(e) || CasComplexAllowed() != 0 || IsEvenPowerBelowOne(e);
        else singular = true;
      }
      if (CasCompareWithZero(e) == kCasSignNegative) singular = true;
      if (singular) out->push_back(CasCopyTree(arg));
      return true;
    }
    case kOpLn:
    case kOpLog:
      out->push_back(CasCopyTree(arg));
      return true;
    case kOpAsin:
    case kOpAcos:
    case kOpAtanh:
      out->push_back(CasMakeSum(CasCopyTree(arg), CasNewOne()));
      out->push_back(CasMakeDifference(CasCopyTree(arg), CasNewOne()));
      return true;
    case kOpAcosh:
      out->push_back(CasMakeDifference(CasCopyTree(arg), CasNewOne()));
      return true;
    default:
      return true;
  }
}

Exit SingularPoints(const CasNode* g, const Problem& p, std::vector<CasNode*>* points) {
  std::vector<CasNode*> expressions;
  if (!CollectSingular(g, p, &expressions)) {
    FreeAll(&expressions);
    return Exit::Numeric;
  }
  Exit exit = Exit::Answer;
  for (CasNode*& expression : expressions) {
    CasNode* solutions = SolveFor(expression, p.x);
    expression = nullptr;
    if (solutions->opcode == kOpError) {
      CasFreeTree(solutions);
      exit = Exit::Break;
      break;
    }
    std::vector<CasNode*> found;
    bool bad = false;
    for (const CasNode* s : cas::OperandsOf(solutions)) {
      if (s->opcode != kOpEqual || CasTreesEqual(s->u.links.first, p.x) == 0 ||
          CasTreeContains(p.x, CasSecondOperand(s)) != 0) {
        bad = true;
        break;
      }
      if (CasContainsNonReal(CasSecondOperand(s)) == 0) found.push_back(CasCopyTree(CasSecondOperand(s)));
    }
    CasFreeTree(solutions);
    if (bad) {
      FreeAll(&found);
      exit = Exit::Numeric;
      break;
    }
    const int count = FilterAll(&found, p, false, points);
    if (count < 0) {
      exit = count == -1 ? Exit::Numeric : Exit::Break;
      break;
    }
  }
  FreeAll(&expressions);
  return exit;
}

// ---- assembly ----

// The constn indices of a tree, in pre-order.
void ConstnIndices(const CasNode* tree, std::vector<int>* out) {
  if (tree == nullptr || CasIsLeaf(tree)) return;
  if (tree->opcode == kOpConstn && tree->count == 1 && tree->u.links.first->opcode == kOpInteger) {
    out->push_back(CasIntegerToShort(tree->u.links.first));
    return;
  }
  for (const CasNode* operand : cas::OperandsOf(tree)) ConstnIndices(operand, out);
}

// Every constn(old) becomes constn(renumbered old), in one walk.
void RenumberConstn(CasNode* tree, const std::vector<int>& from, const std::vector<int>& to) {
  if (tree == nullptr || CasIsLeaf(tree)) return;
  if (tree->opcode == kOpConstn && tree->count == 1 && tree->u.links.first->opcode == kOpInteger) {
    const int k = CasIntegerToShort(tree->u.links.first);
    for (std::size_t i = 0; i < from.size(); ++i)
      if (from[i] == k) {
        CasFreeTree(tree->u.links.first);
        tree->u.links.first = CasNewIntegerFromInt(to[i]);
        break;
      }
    return;
  }
  for (const CasNode* operand : cas::OperandsOf(tree)) RenumberConstn(const_cast<CasNode*>(operand), from, to);
}

void PushUnique(std::vector<CasNode*>* group, CasNode* point) {
  for (const CasNode* kept : *group)
    if (CasTreesEqual(kept, point) != 0) {
      CasFreeTree(point);
      return;
    }
  group->push_back(point);
}

// 1 when the plain point is a member of the family, 0 when not, -1 for a
// solver error.
int IsMemberOf(const CasNode* family, const CasNode* point, const CasNode* x) {
  CasNode* general = CasCopyTree(family);
  while (CasReplaceFirstIntegerConstant(&general, x) != 0) {
  }
  CasNode* solutions = SolveFor(CasMakeDifference(CasEvaluate(general), CasCopyTree(point)), x);
  if (solutions->opcode == kOpError) {
    CasFreeTree(solutions);
    return -1;
  }
  int member = 0;
  for (const CasNode* s : cas::OperandsOf(solutions))
    if (s->opcode == kOpEqual && CasSecondOperand(s)->opcode == kOpInteger) member = 1;
  CasFreeTree(solutions);
  return member;
}

int Wrap(int k) { return k > 256 ? k - 256 : k; }

// A periodic point that the comparison narrowed to part of a family (every
// other member) over a finite range: the members inside, when the filter
// writes them out (sin(x) over [0, 200 pi] has 200 critical points but its
// least value at 100 of them). The family as it stands would also claim
// the points outside the range.
void WriteOutMembers(const Problem& p, std::vector<CasNode*>* points) {
  for (std::size_t i = 0; i < points->size(); ++i) {
    CasNode*& point = (*points)[i];
    if (CasTreeHasOpcode(point, kOpConstn) == 0) continue;
    std::vector<CasNode*> members;
    const bool listed = FilterPoint(point, p.x, p.Range(), false, &members) == kKept && !members.empty() &&
                        std::none_of(members.begin(), members.end(),
                                     [](const CasNode* m) { return CasTreeHasOpcode(m, kOpConstn) != 0; });
    if (!listed) {
      FreeAll(&members);
      continue;
    }
    CasFreeTree(point);
    point = members.front();
    points->insert(points->begin() + static_cast<std::ptrdiff_t>(i) + 1, members.begin() + 1, members.end());
    i += members.size() - 1;
  }
}

CasNode* Assemble(const Problem& p, CasNode* best, std::vector<CasNode*>* points) {
  WriteOutMembers(p, points);
  std::vector<CasNode*> named;
  std::vector<CasNode*> periodic;
  std::vector<CasNode*> plain;
  for (CasNode* point : *points) {
    if (CasTreeHasOpcode(point, kOpConstn) != 0) PushUnique(&periodic, point);
    else if (CasTreeHasOpcode(point, kOpName) != 0) PushUnique(&named, point);
    else PushUnique(&plain, point);
  }
  points->clear();
  if (!periodic.empty()) {
    std::vector<CasNode*> remaining;
    for (CasNode* point : plain) {
      const int member = IsMemberOf(periodic.front(), point, p.x);
      if (member < 0) {
        CasFreeTree(point);
        for (CasNode* rest : remaining) CasFreeTree(rest);
        FreeAll(&named);
        FreeAll(&periodic);
        CasFreeTree(best);
        return CasNewErrorNode(kCasErrBreak);
      }
      if (member == 1) CasFreeTree(point);
      else remaining.push_back(point);
    }
    plain = remaining;
  }
  if (plain.size() > 1) {
    CasNode* list = CasNewNode(kOpList, 0);
    for (CasNode* point : plain) CasAppendOperand(list, point);
    CasNode* sorted = CasEvalSortA(CasNewUnary(kOpSortA, list));
    plain.clear();
    for (const CasNode* point : cas::OperandsOf(sorted)) plain.push_back(CasCopyTree(point));
    CasFreeTree(sorted);
  }
  std::vector<int> indices;
  for (const CasNode* point : periodic) ConstnIndices(point, &indices);
  auto key = [&](int k) { return k < p.start ? k + 256 : k; };
  std::sort(indices.begin(), indices.end(), [&](int a, int b) { return key(a) < key(b); });
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  std::vector<int> renumbered;
  for (std::size_t i = 0; i < indices.size(); ++i) renumbered.push_back(Wrap(p.start + static_cast<int>(i)));
  for (CasNode* point : periodic) RenumberConstn(point, indices, renumbered);
  CasSetConstnCounter(static_cast<std::int16_t>(Wrap(p.start + static_cast<int>(indices.size()))));
  std::vector<CasNode*> all;
  for (CasNode* point : plain) all.push_back(point);
  for (CasNode* point : periodic) all.push_back(point);
  for (CasNode* point : named) all.push_back(point);
  return Answer(p.isMin, best, p.x, &all);
}

// ---- the exact method ----

Exit GeneralMethod(const Problem& p, CasNode** answer) {
  CasNode* g = CasTanToSinCos(CasCopyTree(p.expression));
  struct Owner {
    CasNode* tree;
    ~Owner() { CasFreeTree(tree); }
  } owner{g};

  Exit exit = Poles(g, p, answer);
  if (exit != Exit::Answer || *answer != nullptr) return exit;

  std::vector<CasNode*> singular;
  exit = SingularPoints(g, p, &singular);
  if (exit != Exit::Answer) {
    FreeAll(&singular);
    return exit;
  }

  CasNode* const diffOperands[] = {CasCopyTree(g), CasCopyTree(p.x), CasNewOne()};
  CasNode* diffNode = CasNewNodeOver(kOpDiff, diffOperands);
  diffNode->flags = 0;
  CasNode* d = CasToCommonDenominator(CasDiffCore(diffNode));
  if (CasTreeHasOpcode(d, kOpDiff) != 0 || d->opcode == kOpError) {
    CasFreeTree(d);
    FreeAll(&singular);
    return Exit::Numeric;
  }

  if (CasTreeContains(p.x, d) == 0) {
    const int sign = CasCompareWithZero(d);
    CasFreeTree(d);
    FreeAll(&singular);
    if (sign == kCasSignUnknown) return Exit::Numeric;
    const bool atUpper = sign == kCasSignZero || (p.isMin ? sign == kCasSignNegative : sign == kCasSignPositive);
    CasNode* point = CasCopyTree(atUpper ? p.hi : p.lo);
    CasNode* value = nullptr;
    ValueAtCandidate(g, p.x, &point, p.isMin, &value, atUpper ? -1 : 1);
    if (IsUnusableValue(value)) {
      CasFreeTree(value);
      CasFreeTree(point);
      *answer = OnlyExpression(p.expression);
      return Exit::Answer;
    }
    value = ShownBeside(value, {point});
    if (sign == kCasSignZero) {
      CasFreeTree(point);
      point = CasCopyTree(p.x);
    }
    *answer = OnePointAnswer(p.isMin, value, p.x, point);
    return Exit::Answer;
  }

  CasNode* solutions = SolveFor(d, p.x);
  if (solutions->opcode == kOpError) {
    CasFreeTree(solutions);
    FreeAll(&singular);
    return Exit::Break;
  }
  std::vector<CasNode*> critical;
  if (solutions->opcode == kOpList && solutions->count == 0) {
    CasFreeTree(solutions);
    if (singular.empty()) {
      // Neither critical nor singular points: the better end decides.
      CasNode* lowPoint = CasCopyTree(p.lo);
      CasNode* highPoint = CasCopyTree(p.hi);
      CasNode* low = nullptr;
      CasNode* high = nullptr;
      ValueAtCandidate(g, p.x, &lowPoint, p.isMin, &low, 1);
      ValueAtCandidate(g, p.x, &highPoint, p.isMin, &high, -1);
      const int c = IsUnusableValue(low) || IsUnusableValue(high) ? kCasSignUnknown
                                                                         : CompareCandidateValues(low, high);
      if (c == kCasSignUnknown) {
        CasFreeTree(low);
        CasFreeTree(high);
        CasFreeTree(lowPoint);
        CasFreeTree(highPoint);
        return Exit::Numeric;
      }
      std::vector<CasNode*> points;
      CasNode* value = nullptr;
      if (c == kCasSignZero) {
        points = {lowPoint, highPoint};
        value = low;
        CasFreeTree(high);
      } else if (IsBetter(c, p.isMin)) {
        points = {lowPoint};
        value = low;
        CasFreeTree(high);
        CasFreeTree(highPoint);
      } else {
        points = {highPoint};
        value = high;
        CasFreeTree(low);
        CasFreeTree(lowPoint);
      }
      *answer = Answer(p.isMin, ShownBeside(value, points), p.x, &points);
      return Exit::Answer;
    }
  } else {
    std::vector<CasNode*> found;
    const int real = RealSolutionPoints(solutions, p.x, &found);
    if (real != 0) {
      FreeAll(&found);
      FreeAll(&singular);
      return real == 2 ? Exit::Break : Exit::Numeric;
    }
    PolishCriticalPoints(g, p.x, &found);
    const int count = FilterAll(&found, p, true, &critical);
    if (count < 0) {
      FreeAll(&critical);
      FreeAll(&singular);
      return count == -1 ? Exit::Numeric : Exit::Break;
    }
  }

  // Candidates: the lower end, singular points, critical points, the upper
  // end.
  std::vector<CasNode*> candidates;
  candidates.push_back(CasCopyTree(p.lo));
  for (CasNode* point : singular) candidates.push_back(point);
  for (CasNode* point : critical) candidates.push_back(point);
  candidates.push_back(CasCopyTree(p.hi));
  singular.clear();
  critical.clear();

  CasNode* best = nullptr;
  std::vector<CasNode*> bestPoints;
  bool numeric = false;
  for (std::size_t i = 0; i < candidates.size() && !numeric; ++i) {
    CasNode* value = nullptr;
    if (!ValueAtCandidate(g, p.x, &candidates[i], p.isMin, &value, SideInside(candidates[i], p))) {
      numeric = true;
      break;
    }
    const bool unusable = IsUnusableValue(value);
    if (i == 0) {
      if (unusable) {
        CasFreeTree(value);
        best = p.isMin ? CasNewPlusInfinity() : CasNewMinusInfinity();
      } else {
        best = value;
        bestPoints.push_back(CasCopyTree(candidates[i]));
      }
      continue;
    }
    if (unusable) {
      CasFreeTree(value);
      continue;
    }
    int c = CompareCandidateValues(value, best);
    // Values read at decimal points are equal to their 13 digits; bounds
    // on the exact values there tell near-equal peaks apart.
    if (c == kCasSignZero && !bestPoints.empty() &&
        (CasTreeHasOpcode(value, kOpReal) != 0 || CasTreeHasOpcode(best, kOpReal) != 0))
      c = CompareValuesAtPoints(g, p.x, p.isMin, p.lo, p.hi, candidates[i], bestPoints.front());
    // Exact values read at decimal points closer than the points' offsets
    // from the true tops allow are judged at the tops themselves.
    if ((c == kCasSignPositive || c == kCasSignNegative) && !bestPoints.empty() &&
        WithinDecimalSpread(g, p.x, candidates[i], value, bestPoints.front(), best))
      c = CompareValuesAtPoints(g, p.x, p.isMin, p.lo, p.hi, candidates[i], bestPoints.front());
    if (c == kCasSignUnknown) {
      CasFreeTree(value);
      numeric = true;
    } else if (c == kCasSignZero) {
      CasFreeTree(value);
      bestPoints.push_back(CasCopyTree(candidates[i]));
    } else if (IsBetter(c, p.isMin)) {
      CasFreeTree(best);
      FreeAll(&bestPoints);
      best = value;
      bestPoints.push_back(CasCopyTree(candidates[i]));
    } else {
      CasFreeTree(value);
    }
  }
  FreeAll(&candidates);
  const bool worst = best != nullptr && (p.isMin ? CasIsPlusInfinity(best) != 0 : CasIsMinusInfinity(best) != 0);
  if (numeric || bestPoints.empty() || worst) {
    CasFreeTree(best);
    FreeAll(&bestPoints);
    return Exit::Numeric;
  }
  best = ShownBeside(best, bestPoints);
  *answer = Assemble(p, best, &bestPoints);
  return Exit::Answer;
}

CasNode* Numeric(const Problem& p, int digits) {
  CasSetConstnCounter(p.start);
  CasNode* result = CasExtremumNumeric(p.expression, p.x, p.lo, p.hi, digits, p.isMin ? 1 : 0);
  if (CasErrorNodeHasCode(result, kCasErrCantSolve) != 0) {
    CasFreeTree(result);
    return OnlyExpression(p.expression);
  }
  return result;
}

// An infinite end toward which g grows without bound the way asked for
// (down for fMin, up for fMax) is the answer: a numeric search would only
// show a finite value far out. Null when no end is such.
CasNode* UnboundedEnd(const Problem& p) {
  for (const CasNode* end : {p.lo, p.hi}) {
    if (CasIsSignedInfinity(end) == 0) continue;
    CasNode* point = CasCopyTree(end);
    CasNode* value = nullptr;
    ValueAtCandidate(p.expression, p.x, &point, p.isMin, &value, end == p.lo ? 1 : -1);
    if (value != nullptr && IsGoodInfinity(value, p.isMin)) return OnePointAnswer(p.isMin, value, p.x, point);
    CasFreeTree(value);
    CasFreeTree(point);
  }
  return nullptr;
}

// Runs exact work guarded; false when it ran out of room, after giving
// back what it took: the solver on shifted waves whose derivative it
// cannot reduce, or a limit far out, then leaves the extremum to the
// numeric search. Any other raise goes on to the caller's guard.
template <typename Work>
bool FinishedInRoom(Work&& work) {
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded(std::forward<Work>(work));
  if (code == kCasErrMemory) {
    mark.ReleaseNewBlocks();
    return false;
  }
  if (code != kCasOk) CasRaiseError(code);
  return true;
}

// The answer (taken over) with the points of its equations after the
// first in decimals; the value stays as it is. An answer with a family or
// a name among its points is kept as it is: its decimals would not be the
// points themselves.
CasNode* WithDecimalPoints(CasNode* answer) {
  if (answer->opcode != kOpList) return answer;
  for (const CasNode* item : cas::OperandsOf(answer))
    if (item != answer->u.links.first &&
        (item->opcode != kOpEqual || CasTreeHasOpcodePair(CasSecondOperand(item), kOpConstn, kOpName) != 0))
      return answer;
  CasNode* list = CasNewNode(kOpList, 0);
  bool first = true;
  for (const CasNode* item : cas::OperandsOf(answer)) {
    if (first) {
      CasAppendOperand(list, CasCopyTree(item));
    } else {
      CasAppendOperand(list, CasNewBinary(kOpEqual, CasCopyTree(item->u.links.first),
                                          CasApproximate(CasCopyTree(CasSecondOperand(item)))));
    }
    first = false;
  }
  CasFreeTree(answer);
  return list;
}

bool IsListOrMatrix(const CasNode* node) { return node->opcode == kOpList || CasIsMatrix(node) != 0; }

// A bound of the four- and five-operand forms: no relation, no name, real.
bool IsGoodBound(const CasNode* bound) {
  return CasIsRelation(bound) == 0 && CasTreeHasOpcode(bound, kOpName) == 0 && CasContainsNonReal(bound) == 0;
}

CasNode* ExtremumCore(CasNode* node, bool isMin) {
  if (CasCheckOperandsStrict(&node) != 0 || CasCollapseErrors(&node) != 0) return node;
  if (CasTreeAnyNode(node, CasIsRelation) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* operand : cas::OperandsOf(node))
    if (IsListOrMatrix(operand)) return CasReplaceByError(node, kCasErrArgumentType);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  if (operands.size() != 2 && operands.size() != 4 && operands.size() != 5)
    return CasReplaceByError(node, kCasErrArgumentCount);
  if (CasContainsNonReal(operands[0]) != 0)
    return CasReplaceByError(node, CasGetComplexMode() == 2 ? kCasErrArgumentType : kCasErrNonReal);
  if (operands[1]->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);

  Problem p;
  p.isMin = isMin;
  p.expression = operands[0];
  p.x = operands[1];
  struct Bounds {
    CasNode** lo;
    CasNode** hi;
    ~Bounds() {
      CasFreeTree(*lo);
      CasFreeTree(*hi);
    }
  } bounds{&p.lo, &p.hi};
  int digits = kDefaultDigits;
  bool direct = false;
  if (operands.size() == 2) {
    p.lo = CasNewMinusInfinity();
    p.hi = CasNewPlusInfinity();
  } else {
    if (!IsGoodBound(operands[2]) || !IsGoodBound(operands[3])) return CasReplaceByError(node, kCasErrArgumentType);
    p.lo = CasCopyTree(operands[2]);
    p.hi = CasCopyTree(operands[3]);
    if (operands.size() == 5) {
      const CasNode* precision = operands[4];
      const bool ordered = CasCompareValues(p.lo, p.hi) == kCasSignNegative;
      bool digitsOk = precision->opcode == kOpInteger;
      if (digitsOk) {
        CasNode* one = CasNewOne();
        CasNode* nine = CasNewIntegerFromShort(9);
        digitsOk = CasCompareValues(precision, one) != kCasSignNegative &&
                   CasCompareValues(precision, nine) != kCasSignPositive;
        CasFreeTree(one);
        CasFreeTree(nine);
      }
      if (!ordered || !digitsOk) return CasReplaceByError(node, kCasErrArgumentType);
      digits = CasIntegerToShort(precision);
      direct = true;
    }
  }
  // The numeric request takes the numeric method with the default
  // precision, over the whole line when no bounds were given.
  if (!direct && CasNumericRequest() != 0 &&
      (operands.size() == 2 || CasCompareValues(p.lo, p.hi) == kCasSignNegative))
    direct = true;
  if (direct) {
    p.start = CasGetConstnCounter();
    CasNode* result = Numeric(p, digits);
    CasFreeTree(node);
    return result;
  }
  if (CasTreeContains(p.x, p.expression) == 0) {
    CasNode* result = OnePointAnswer(isMin, CasCopyTree(p.expression), p.x, CasCopyTree(p.x));
    CasFreeTree(node);
    return result;
  }
  p.start = CasGetConstnCounter();

  CasNode* answer = nullptr;
  Exit exit = Exit::Numeric;
  if (!FinishedInRoom([&] {
        // A Decimal command takes the exact road a Standard one takes and
        // shows its answer in decimals: its points and values rounded to 13
        // digits, an end a hair off a peak (cos(2x) + 1 at 180 - 1E-8
        // degrees) would tie with the peak, and the end be listed.
        cas::ModeScope exactly;
        exactly.DecimalCommand(0).DecimalMode(0);
        exit = AbsShortcut(p, &answer);
        if (exit == Exit::Answer && answer == nullptr) exit = GeneralMethod(p, &answer);
      })) {
    answer = nullptr;
    exit = Exit::Numeric;
  }
  // An exact answer that lists many members far out (125659 pi/2, ...) is
  // given with its points in decimals; one that does not fit even so, or a
  // long exact value, is left to the numeric search, which finds the
  // extremum.
  if (exit == Exit::Answer && !CasFitsAnswerRoom(answer)) answer = WithDecimalPoints(answer);
  if (exit == Exit::Answer && !CasFitsAnswerRoom(answer)) {
    CasFreeTree(answer);
    answer = nullptr;
    exit = Exit::Numeric;
  }
  CasNode* result = nullptr;
  switch (exit) {
    case Exit::Answer: result = answer; break;
    case Exit::Break: CasFreeTree(answer); result = CasNewErrorNode(kCasErrBreak); break;
    case Exit::Numeric:
      CasFreeTree(answer);
      if (!FinishedInRoom([&] { result = UnboundedEnd(p); })) result = nullptr;
      if (result == nullptr) result = Numeric(p, digits);
      break;
  }
  CasFreeTree(node);
  return result;
}

}  // namespace

CasNode* CasExtremumValueName(int isMin) { return CasNewNameLeaf(isMin != 0 ? "MinValue" : "MaxValue"); }

CasNode* CasNewScratchIndexName() {
  CasNode* name = CasNewNameLeaf("MinValue");
  name->flags |= kCasFlagFinal;
  return name;
}

CasNode* CasEvalFMinFMax(CasNode* node, int isMin) {
  if (node == nullptr || node->opcode != (isMin != 0 ? kOpFMin : kOpFMax)) CasRaiseError(kCasErrInternal);
  // The strict engine variant's matrix answer and error 27 are not built:
  // the engine runs in the normal variant.
  return ExtremumCore(node, isMin != 0);
}

CasNode* CasEvalFMin(CasNode* node) { return CasEvalFMinFMax(node, 1); }
CasNode* CasEvalFMax(CasNode* node) { return CasEvalFMinFMax(node, 0); }
