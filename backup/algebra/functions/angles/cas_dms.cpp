/*
 * Converts between angles in degrees, minutes and seconds and plain values in degrees. CasEvalDms
 * guards one to three operands, threads lists in the three-operand form and adds up d + m/60 +
 * s/3600. In the other direction CasEvalToDms splits a value into real and imaginary parts, and
 * CasToDmsReal takes off whole degrees, then whole minutes, and leaves the rest as seconds. Both
 * evaluators take over their node, so after a guard or an error replacement only the returned tree
 * may be used.
 */
#include "backup/algebra/functions/angles/cas_dms.h"

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

int IsLogicOrString(const CasNode* x) { return CasIsLogicalOp(x->opcode) || x->opcode == kOpString; }

bool AnyMatrix(const CasNode* node) {
  for (const CasNode* x : cas::OperandsOf(node))
    if (x->opcode == kOpMatrix) return true;
  return false;
}

// The elements of a list operand, or count copies of a scalar.
std::vector<CasNode*> Spread(const CasNode* x, std::size_t count) {
  // The items are fresh copies owned by the caller, so the operand they came from can be freed
  // afterwards.
  std::vector<CasNode*> items;
  if (x->opcode == kOpList) {
    for (const CasNode* e : cas::OperandsOf(x)) items.push_back(CasCopyTree(e));
  } else {
    for (std::size_t i = 0; i < count; ++i) items.push_back(CasCopyTree(x));
  }
  return items;
}

// dms of three operands of which at least one is a list: the list of the
// element-wise dms nodes, each dispatched once; error nodes for an empty
// list (43) or lists of unequal lengths (9).
CasNode* ThreadLists(CasNode* node) {
  const CasNode* d = node->u.links.first;
  const CasNode* m = CasSecondOperand(node);
  const CasNode* s = CasThirdOperand(node);
  // The first list operand sets the length. The fallback to s relies on the caller having found at
  // least one list; without one, s would be a scalar and its operand count meaningless as a
  // length.
  const CasNode* lead = d->opcode == kOpList ? d : m->opcode == kOpList ? m : s;
  if (lead->count == 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* x : {d, m, s})
    if (x->opcode == kOpList && x->count != lead->count) return CasReplaceByError(node, kCasErrDimension);
  std::vector<CasNode*> ds = Spread(d, lead->count);
  std::vector<CasNode*> ms = Spread(m, lead->count);
  std::vector<CasNode*> ss = Spread(s, lead->count);
  // d, m and s point into node, so it can go only after all three have been copied.
  CasFreeTree(node);
  CasNode* list = CasNewNode(kOpList, 0);
  for (std::size_t k = 0; k < ds.size(); ++k) {
    CasNode* element = CasNewNode(kOpDms, 0);
    CasAppendOperand(element, ds[k]);
    CasAppendOperand(element, ms[k]);
    CasAppendOperand(element, ss[k]);
    // Outside assist mode dms({1,2},30,0) gives {3/2, 5/2}: the scalars 30 and 0 are repeated for
    // each element.
    CasAppendOperand(list, CasDispatch(element));
  }
  CasUpdateConstFlag(list);
  return list;
}

CasNode* Int(CasNode* x) { return CasMakeUnary(kOpInt, x); }

// Decimal seconds that the form's 10 digits show as 60 (59.9999999999988
// from 0.233333333333333) are a whole minute there, and it is carried, so
// that no form reads dms(0,13,60).
constexpr double kSecondsShownAsSixty = 59.999999995;

// A Decimal command computes exactly and approximates the form at the end,
// so its seconds count by their approximate value; exact seconds in the
// Standard mode are shown as they are.
bool ShowsAsSixty(const CasNode* seconds) {
  if (seconds->opcode != kOpReal && CasDecimalCommand() == 0) return false;
  CasNode* value = CasApproximate(CasCopyTree(seconds));
  // Seconds that do not approximate to a finite real, such as an expression with a free name,
  // never count as sixty.
  const bool sixty = value != nullptr && value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite &&
                     BcdToDouble(value->u.real) >= kSecondsShownAsSixty;
  CasFreeTree(value);
  return sixty;
}

// minutes + 1 with the seconds 0, and degrees + 1 with the minutes 0 when
// the minutes reach 60.
void CarryWholeMinute(CasNode** degrees, CasNode** minutes, CasNode** seconds) {
  // The three slots are rewritten in place. For example 12, 59 and 59.999999999 first become 12,
  // 60 and 0, then 13, 0 and 0.
  CasFreeTree(*seconds);
  *seconds = CasNewZero();
  *minutes = CasMakeSum(*minutes, CasNewOne());
  CasNode* sixty = CasNewIntegerFromByte(60);
  const bool wholeDegree = CasCompareValues(*minutes, sixty) == kCasSignZero;
  CasFreeTree(sixty);
  if (!wholeDegree) return;
  CasFreeTree(*minutes);
  *minutes = CasNewZero();
  *degrees = CasMakeSum(*degrees, CasNewOne());
}

}  // namespace

// Returns 1 when the slot already holds the final answer and 0 when evaluation may go on. The
// relation test runs over all operands before the logic and string test, so a relation in the last
// operand decides the error even if the first one is a string. Errors among the operands are
// collapsed last.
int CasCheckThreeArgs(CasNode** slot) {
  CasNode* node = *slot;
  for (const CasNode* x : cas::OperandsOf(node)) {
    if (CasIsRelationOrTruth(x)) {
      *slot = CasReplaceByError(node, kCasErrArgumentType);
      return 1;
    }
  }
  for (const CasNode* x : cas::OperandsOf(node)) {
    if (CasHasTruthValue(x) || CasTreeAnyNode(x, IsLogicOrString)) {
      *slot = CasReplaceByError(node, kCasErrSyntax);
      return 1;
    }
  }
  return CasCollapseErrors(slot) ? 1 : 0;
}

CasNode* CasEvalDms(CasNode* node) {
  if (node == nullptr || node->opcode != kOpDms || node->count < 1 || node->count > 3) CasRaiseError(kCasErrInternal);
  if (AnyMatrix(node)) return CasReplaceByError(node, kCasErrArgumentType);
  if (node->count == 3) {
    if (CasCheckThreeArgs(&node)) return node;
    // The tree search finds a list at any depth, but only a list that is itself an operand is
    // threaded; one nested deeper goes on to the sum below.
    if (CasTreeHasOpcode(node, kOpList)) {
      bool listOperand = false;
      for (const CasNode* x : cas::OperandsOf(node)) listOperand = listOperand || x->opcode == kOpList;
      if (listOperand) return ThreadLists(node);
    }
  } else if (node->count == 2) {
    if (CasCheckBinaryArgs(&node)) return node;
  } else if (CasCheckUnaryArgNoRel(&node)) {
    return node;
  }
  // The operands are copied out so that node can be freed; zeros then fill up to three parts,
  // which lets one formula serve all the operand counts.
  std::vector<CasNode*> parts;
  for (const CasNode* x : cas::OperandsOf(node)) parts.push_back(CasCopyTree(x));
  CasFreeTree(node);
  while (parts.size() < 3) parts.push_back(CasNewZero());
  CasNode* sixty = CasNewIntegerFromByte(60);
  CasNode* square = CasMakePower(CasCopyTree(sixty), CasNewTwo());
  // Assist mode gets the sum and quotients as raw nodes, with the seconds quotient appended as a
  // third operand of the same sum.
  if (CasIsAssistMode()) {
    CasNode* sum = CasNewBinaryRaw(kOpSum, parts[0], CasNewBinaryRaw(kOpDivide, parts[1], sixty));
    return CasAppendOperand(sum, CasNewBinaryRaw(kOpDivide, parts[2], square));
  }
  // For dms(1,30,36) this is 30/60 + 36/3600 = 0.51, and the degrees bring it to 1.51.
  CasNode* fraction = CasMakeSum(CasMakeQuotient(parts[1], sixty), CasMakeQuotient(parts[2], square));
  return CasMakeSum(parts[0], fraction);
}

CasNode* CasToDmsReal(CasNode* v) {
  // A real is split by its exact digits, so that the seconds are rounded
  // once: from v*60 rounded first, 0.0166666666666667 lost its 1.2E-13 s.
  if (v->opcode == kOpReal) v = CasRealLeafToRational(v);
  // The magnitude is split and the sign put back on the whole form, so -1.51 becomes the negative
  // of dms(1,30,36) and no part carries a sign of its own.
  const bool negative = CasCompareWithZero(v) == kCasSignNegative;
  if (negative) v = CasMultiplyExpand(CasNewMinusOne(), v);
  CasNode* degrees = Int(CasCopyTree(v));
  CasNode* form = nullptr;
  // An int node that comes back unevaluated means the whole part is not known, as for a free name;
  // the entire value then stands as the degrees.
  if (degrees->opcode == kOpInt) {
    CasFreeTree(degrees);
    form = CasNewNode(kOpDms, 0);
    CasAppendOperand(form, v);
    CasAppendOperand(form, CasNewZero());
    CasAppendOperand(form, CasNewZero());
  } else {
    // For 1.51 the remainder is 0.51 * 60 = 30.6, which gives 30 minutes, and 0.6 * 60 = 36
    // seconds. The whole parts are copied into the differences because they are needed again for
    // the form.
    CasNode* r = CasMakeProduct(CasMakeDifference(v, CasCopyTree(degrees)), CasNewIntegerFromByte(60));
    CasNode* minutes = Int(CasCopyTree(r));
    CasNode* seconds = CasMakeProduct(CasMakeDifference(r, CasCopyTree(minutes)), CasNewIntegerFromByte(60));
    if (ShowsAsSixty(seconds)) CarryWholeMinute(&degrees, &minutes, &seconds);
    form = CasNewNode(kOpDms, 0);
    CasAppendOperand(form, degrees);
    CasAppendOperand(form, minutes);
    CasAppendOperand(form, seconds);
  }
  CasUpdateConstFlag(form);
  // Evaluating this node through CasEvalDms would add it up into one number again; the flag is set
  // on the form itself, before a product with -1 can wrap it.
  form->flags |= kCasFlagFinal;
  return negative ? CasMultiplyExpand(CasNewMinusOne(), form) : form;
}

CasNode* CasEvalToDms(CasNode* node) {
  if (node == nullptr || node->opcode != kOpToDMS || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckUnaryArgNoRel(&node)) return node;
  CasNode* x = CasUnwrap(node);
  CasNode* re = CasRealPart(CasCopyTree(x));
  CasNode* im = CasImaginaryPart(x);
  // The imaginary part is tested first, so a plain 0 still yields a dms form of zeros. With both
  // parts present, 1.5 + 2.25i becomes dms(1,30,0) plus i times dms(2,15,0).
  if (CasIsZero(im)) {
    CasFreeTree(im);
    return CasToDmsReal(re);
  }
  CasNode* imaginary = CasMakeProduct(CasNewImagUnit(), CasToDmsReal(im));
  if (CasIsZero(re)) {
    CasFreeTree(re);
    return imaginary;
  }
  return CasMakeSum(CasToDmsReal(re), imaginary);
}
