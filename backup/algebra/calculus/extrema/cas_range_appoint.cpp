// rangeAppoint: values or solutions restricted to a closed interval,
// periodic solutions written out as their members inside it.

#include <vector>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_internal.h"
#include "backup/algebra/calculus/extrema/cas_range_appoint.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using cas::extrema::FreeAll;

namespace {

// An answer this long or longer fails with the memory error, so a list holds 99 entries at the
// most.
constexpr int kMostAnswers = 100;
// Compared with last minus first, not with a count: a difference of 98 is 99 integers.
constexpr int kMostMembers = 98;

// No member in the range. Marked as a solve's empty answer, so that a
// decimal command shows the words rather than reading them as FALSE.
CasNode* NoSolution(CasNode* node) {
  CasSetSolveAnsweredNone(1);
  return CasReplaceByError(node, kCasErrNoSolution);
}

// Reads the flag stored on the node itself; the tree below is not searched.
bool IsConstantFlagged(const CasNode* node) { return (node->flags & kCasFlagConstant) != 0; }

bool IsTruth(const CasNode* node) {
  return node->opcode == kOpTrue || node->opcode == kOpFalse || CasIsNoSolutionOrIdentity(node) != 0 ||
         CasErrorNodeHasCode(node, static_cast<CasErrorCode>(246)) != 0 ||
         CasErrorNodeHasCode(node, static_cast<CasErrorCode>(247)) != 0;
}

// What no element may be.
bool IsRefusedElement(const CasNode* node) {
  // An equation is not refused here. Whether it may stand depends on the other elements, which
  // only the caller sees.
  return node->opcode == kOpString || node->opcode == kOpNotEqual || CasIsInequalityOp(node->opcode) != 0 ||
         CasIsLogicalOp(node->opcode) != 0 || IsTruth(node);
}

// Takes the tree over; callers must go on with the returned tree.
CasNode* CExpand(CasNode* tree) { return CasEvalCExpand(CasNewUnary(kOpCExpand, tree)); }

// A bound made ready for comparing; null when it is no usable constant.
CasNode* PreparedBound(const CasNode* bound) {
  if (CasIsNumericConstant(bound) == 0 || CasHasNonAlgebraicForm(bound) != 0) return nullptr;
  CasNode* copy = CasCopyTree(bound);
  // A bound written with non-real parts may still be real, so it is expanded before it is judged.
  // What remains non-real, or is no longer a numeric constant, gives null, which the caller turns
  // into the argument type error.
  if (CasContainsNonReal(copy) != 0) {
    copy = CExpand(copy);
    if (CasContainsNonReal(copy) != 0 || CasIsNumericConstant(copy) == 0) {
      CasFreeTree(copy);
      return nullptr;
    }
  }
  return copy;
}

bool Known(int comparison) { return comparison != kCasSignUnknown; }

// The one solution n = s of family(n) = bound as {n = s}; the solver's
// error node when it fails.
CasNode* SolveFamily(const CasNode* family, const CasNode* n, const CasNode* bound) {
  // The n found need not be an integer: for 2 pi n and the bound 7 it is 7/(2 pi), about 1.114.
  // CasIntegersBetween does the rounding.
  return CasSolveForVariable(CasMakeDifference(CasCopyTree(family), CasCopyTree(bound)), n);
}

bool ApproxEqual(const CasNode* a, const CasNode* b) {
  // Works on copies, so both values keep their exact form. Used only where the comparison of
  // values cannot decide.
  CasNode* x = CasApproximate(CasCopyTree(a));
  CasNode* y = CasApproximate(CasCopyTree(b));
  const bool equal = CasTreesEqual(x, y) != 0;
  CasFreeTree(x);
  CasFreeTree(y);
  return equal;
}

// One decimal number anywhere in the tree is enough.
bool IsDecimal(const CasNode* value) { return CasTreeHasOpcode(value, kOpReal) != 0; }

// Sorted ascending, a repeat dropped (an exact value replacing a decimal
// one kept just before it).
std::vector<CasNode*> SortedUnique(std::vector<CasNode*>* values) {
  std::vector<CasNode*> result;
  if (values->empty()) return result;
  CasNode* list = CasNewNode(kOpList, 0);
  // The list takes the values over, so the caller's vector is emptied at once and keeps no pointer
  // into a tree that is freed below.
  for (CasNode* value : *values) CasAppendOperand(list, value);
  values->clear();
  CasNode* sorted = list->count > 1 ? CasEvalSortA(CasNewUnary(kOpSortA, list)) : list;
  for (const CasNode* value : cas::OperandsOf(sorted)) {
    if (!result.empty()) {
      CasNode* last = result.back();
      // After sorting, equal values are neighbours, so comparing with the last one kept is enough.
      const int c = CasCompareValues(value, last);
      const bool same = c == kCasSignZero || (c == kCasSignUnknown && ApproxEqual(value, last));
      if (same) {
        // Of 0.5 and 1/2, whichever comes first, 1/2 is the one kept.
        if (IsDecimal(last) && !IsDecimal(value)) {
          CasFreeTree(last);
          result.back() = CasCopyTree(value);
        }
        continue;
      }
    }
    result.push_back(CasCopyTree(value));
  }
  CasFreeTree(sorted);
  return result;
}

}  // namespace

CasNode* CasIntegersBetween(CasNode* atLow, CasNode* atHigh) {
  // Accepts just the shape {name = value} and returns the borrowed value. An error node, several
  // solutions or an unsolved equation give null, and so an empty list of integers.
  auto single = [](const CasNode* list) -> const CasNode* {
    if (list == nullptr || list->opcode != kOpList || list->count != 1) return nullptr;
    const CasNode* only = list->u.links.first;
    if (only->opcode != kOpEqual || only->u.links.first->opcode != kOpName) return nullptr;
    return CasSecondOperand(only);
  };
  const CasNode* uSide = single(atLow);
  const CasNode* wSide = single(atHigh);
  CasNode* result = nullptr;
  if (uSide == nullptr || wSide == nullptr) {
    result = CasNewNode(kOpList, 0);
  } else {
    // Decimals become rationals because the rounded ends must be integer nodes; an end with
    // another opcode is answered below with 0, as undecided.
    CasNode* u = CasRealsToRationals(CasCopyTree(uSide));
    CasNode* w = CasRealsToRationals(CasCopyTree(wSide));
    const int c = CasCompareValues(u, w);
    // Both bounds met at the same n: that n is the only candidate, and it counts only when
    // rounding down leaves it unchanged.
    if (c == kCasSignZero) {
      CasNode* whole = CasMakeUnary(kOpIntg, CasCopyTree(u));
      result = CasNewNode(kOpList, 0);
      if (CasTreesEqual(whole, u) != 0) CasAppendOperand(result, whole);
      else CasFreeTree(whole);
    } else if (c == kCasSignUnknown) {
      // The integer 0 instead of a list tells the caller to keep the family as it stands.
      result = CasNewZero();
    } else {
      // When the family falls as n grows, as -2 pi n does, the lower bound gives the larger n. The
      // two are therefore ordered here and not by which bound they came from.
      const CasNode* lo = c == kCasSignNegative ? u : w;
      const CasNode* hi = c == kCasSignNegative ? w : u;
      // Rounding up is done as -intg(-lo): for 1.114, intg(-1.114) is -2, so the first integer is
      // 2. The upper end is rounded down, 3.183 to 3.
      CasNode* ceiling =
          CasMakeProduct(CasNewMinusOne(), CasMakeUnary(kOpIntg, CasMakeProduct(CasNewMinusOne(), CasCopyTree(lo))));
      CasNode* floor = CasMakeUnary(kOpIntg, CasCopyTree(hi));
      CasNode* span = CasMakeDifference(CasCopyTree(floor), CasCopyTree(ceiling));
      CasNode* most = CasNewIntegerFromShort(kMostMembers);
      if (ceiling->opcode != kOpInteger || floor->opcode != kOpInteger) {
        // Rounding can cross the ends: between 1.2 and 1.8 the first integer would be 2 and the
        // last 1, a span of -1, so there is none.
        result = CasNewZero();
      } else if (CasCompareWithZero(span) == kCasSignNegative) {
        result = CasNewNode(kOpList, 0);
      } else if (CasCompareValues(span, most) == kCasSignPositive) {
        result = nullptr;
      } else {
        result = CasNewNode(kOpList, 0);
        const int first = CasIntegerToShort(ceiling);
        const int last = CasIntegerToShort(floor);
        for (int i = first; i <= last; ++i) CasAppendOperand(result, CasNewIntegerFromInt(i));
      }
      CasFreeTree(ceiling);
      CasFreeTree(floor);
      CasFreeTree(span);
      CasFreeTree(most);
    }
    CasFreeTree(u);
    CasFreeTree(w);
  }
  CasFreeTree(atLow);
  CasFreeTree(atHigh);
  return result;
}

// Takes the node over: every return either frees it or turns it into an error node. The values and
// the name are borrowed from it, so it must outlive the loop and the building of the list.
CasNode* CasEvalRangeAppoint(CasNode* node) {
  if (node == nullptr || node->opcode != kOpRangeAppoint || node->count != 3) CasRaiseError(kCasErrInternal);
  const CasNode* values = node->u.links.first;
  const CasNode* lowBound = CasSecondOperand(node);
  const CasNode* highBound = CasThirdOperand(node);
  if (values->opcode == kOpString || values->opcode == kOpNotEqual || CasIsMatrix(values) != 0 ||
      CasListHasNestedOrString(values) != 0 || CasIsInequalityOp(values->opcode) != 0 ||
      CasIsLogicalOp(values->opcode) != 0 || !IsConstantFlagged(lowBound) || !IsConstantFlagged(highBound))
    return CasReplaceByError(node, kCasErrArgumentType);

  std::vector<const CasNode*> elements;
  // A single value is handled as a list of one, and the answer is a list in that case too.
  if (values->opcode == kOpList) elements = cas::OperandsOf(values);
  else elements.push_back(values);
  // The first element decides whether this is a list of equations; a list mixing equations with
  // plain values is refused.
  const bool equations = !elements.empty() && elements.front()->opcode == kOpEqual;
  const CasNode* name = equations ? elements.front()->u.links.first : nullptr;
  bool sameNames = name == nullptr || name->opcode == kOpName;
  for (const CasNode* element : elements) {
    if (IsRefusedElement(element)) return CasReplaceByError(node, kCasErrArgumentType);
    if (equations) {
      if (element->opcode != kOpEqual) return CasReplaceByError(node, kCasErrArgumentType);
      // Not an error: an unequal name or a left side that is no name only marks the list as one
      // that cannot be filtered.
      if (CasTreesEqual(element->u.links.first, name) == 0 || element->u.links.first->opcode != kOpName)
        sameNames = false;
    } else if (element->opcode == kOpEqual) {
      return CasReplaceByError(node, kCasErrArgumentType);
    }
  }
  CasNode* a = PreparedBound(lowBound);
  CasNode* b = PreparedBound(highBound);
  // Frees the bounds on every way out. It holds the addresses of a and b, so exchanging the two
  // pointers below does no harm.
  struct Owner {
    CasNode** a;
    CasNode** b;
    ~Owner() {
      CasFreeTree(*a);
      CasFreeTree(*b);
    }
  } owner{&a, &b};
  if (a == nullptr || b == nullptr) return CasReplaceByError(node, kCasErrArgumentType);
  const int order = CasCompareValues(a, b);
  if (!Known(order)) return CasReplaceByError(node, kCasErrArgumentType);
  // Bounds given in falling order describe the same interval.
  if (order == kCasSignPositive) std::swap(a, b);
  // Tested after the bounds, so an unusable bound is reported even for an empty list.
  if (elements.empty()) return NoSolution(node);
  if (!sameNames) {
    // Returned whole and unfiltered. The copy must come before the node is freed, since values
    // belongs to the node.
    CasNode* list = CasCopyTree(values);
    CasFreeTree(node);
    return list;
  }

  std::vector<CasNode*> inRange;
  std::vector<CasNode*> undecided;
  // Leaves the loop with an error: frees what has been collected and the node. The caller frees
  // its own trees for the current element first.
  auto fail = [&](CasNode* error) {
    FreeAll(&inRange);
    FreeAll(&undecided);
    CasFreeTree(node);
    return error;
  };
  for (const CasNode* element : elements) {
    CasNode* value = CasCopyTree(equations ? CasSecondOperand(element) : element);
    // Infinite values are dropped whatever the bounds are.
    if (CasTreeHasOpcode(value, kOpInfinity) != 0) {
      CasFreeTree(value);
      continue;
    }
    // A value with a free name or a kOpConst cannot be placed, unless it also holds a kOpConstn:
    // then it goes on to be tried as a family.
    if (!IsConstantFlagged(value) || CasTreeHasOpcode(value, kOpConst) != 0) {
      if (CasTreeHasOpcode(value, kOpConstn) == 0) {
        undecided.push_back(value);
        continue;
      }
    }
    // A value still non-real after expansion lies in no real interval and is dropped, not kept as
    // undecided.
    if (CasContainsNonReal(value) != 0) {
      value = CExpand(value);
      if (CasContainsNonReal(value) != 0) {
        CasFreeTree(value);
        continue;
      }
      if (!IsConstantFlagged(value)) {
        undecided.push_back(value);
        continue;
      }
    }
    if (CasTreeHasOpcode(value, kOpConstn) != 0) {
      CasNode* family = cas::extrema::WithScratchIndex(value);
      CasNode* n = CasNewScratchIndexName();
      // Only a family linear in n has a single n at each bound. Any other is kept among the
      // undecided, in its own form and not with the scratch index.
      if (family == nullptr || CasIsPolynomialIn(family, n) == 0 || CasTotalDegree(family, n) != 1) {
        CasFreeTree(family);
        CasFreeTree(n);
        undecided.push_back(value);
        continue;
      }
      CasNode* atLow = SolveFamily(family, n, a);
      if (atLow->opcode == kOpError) {
        CasFreeTree(family);
        CasFreeTree(n);
        CasFreeTree(value);
        return fail(atLow);
      }
      CasNode* atHigh = SolveFamily(family, n, b);
      if (atHigh->opcode == kOpError) {
        CasFreeTree(atLow);
        CasFreeTree(family);
        CasFreeTree(n);
        CasFreeTree(value);
        return fail(atHigh);
      }
      // Takes both solutions over, so neither is freed here. For 2 pi n in [7, 20] they are about
      // 1.114 and 3.183, which gives 2 and 3, and so the members 4 pi and 6 pi.
      CasNode* integers = CasIntegersBetween(atLow, atHigh);
      if (integers == nullptr) {
        CasFreeTree(family);
        CasFreeTree(n);
        CasFreeTree(value);
        return fail(CasNewErrorNode(kCasErrMemory));
      }
      if (integers->opcode != kOpList) {
        undecided.push_back(value);
      } else {
        // The members need no comparison with the bounds, because the integers were already chosen
        // between the solutions there.
        for (const CasNode* k : cas::OperandsOf(integers))
          inRange.push_back(CasEvaluate(CasSubstituteFreeAndEval(CasCopyTree(family), n, k)));
        CasFreeTree(value);
      }
      CasFreeTree(integers);
      CasFreeTree(family);
      CasFreeTree(n);
      continue;
    }
    const int againstLow = CasCompareValues(value, a);
    const int againstHigh = CasCompareValues(value, b);
    // One decided comparison is enough to drop a value, even if the other is unknown. Equality
    // with a bound keeps it, as the interval is closed.
    if (againstLow == kCasSignNegative || againstHigh == kCasSignPositive) {
      CasFreeTree(value);
    } else if (Known(againstLow) && Known(againstHigh)) {
      inRange.push_back(value);
    } else {
      undecided.push_back(value);
    }
  }
  std::vector<CasNode*> answer = SortedUnique(&inRange);
  // Undecided values follow in the order given, neither sorted nor freed of repeats.
  for (CasNode* value : undecided) answer.push_back(value);
  undecided.clear();
  // CasIntegersBetween limits each family alone; this limits the total of several families, plain
  // values and undecided ones.
  if (answer.size() >= static_cast<std::size_t>(kMostAnswers)) return fail(CasNewErrorNode(kCasErrMemory));
  if (answer.empty()) return NoSolution(node);
  CasNode* list = CasNewNode(kOpList, 0);
  // Each equation gets its own copy of the name, which belongs to the node and goes with it below.
  for (CasNode* value : answer)
    CasAppendOperand(list, equations ? CasNewBinary(kOpEqual, CasCopyTree(name), value) : value);
  CasFreeTree(node);
  return list;
}
