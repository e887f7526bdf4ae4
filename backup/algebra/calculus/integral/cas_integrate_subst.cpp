// The general substitution u = g(x): the candidates g are the inner
// functions of the integrand; h = f/g' written in u must no longer hold x.
// The substituted integrand goes to the driver in u, one level deeper, and
// the answer has g put back for u.

#include "backup/algebra/calculus/integral/cas_integrate_subst.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using casint::Decline;
using casint::Holds;
using casint::IsIntZero;

namespace {

CasNode* SubstCopy(const CasNode* tree) { return CasCopyTree(tree); }

// Failure is an allocated node here, not null, so a caller tests the opcode and still has to free
// what it got.
CasNode* NewFailed() {
  CasNode* failed = CasNewNode(kOpFailed, 0);
  failed->flags |= kCasFlagFinal;
  return failed;
}

bool IsPowerNode(const CasNode* t) { return t->opcode == kOpPower && t->count == 2; }

// A copy of new flagged for re-evaluation, so that CasReevaluateMarked
// recomputes the path from it to the root.
CasNode* Marked(CasNode* tree) {
  tree->flags |= kCasFlagReevaluate;
  return tree;
}

// Every subtree equal to old becomes new, re-evaluated.
CasNode* ReplaceAndEval(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  CasReplaceAndEval(&tree, oldTree, newTree);
  return tree;
}

// A candidate differs from the integrand and holds x.
CasNode* Attempt(const CasNode* g, const CasNode* f, const CasNode* x, const CasNode* u) {
  if (CasTreesEqual(g, f) != 0 || !Holds(g, x)) return nullptr;
  // f is copied because CasTrySubstitution consumes its integrand, while the next candidate needs
  // f intact.
  CasNode* h = CasTrySubstitution(SubstCopy(f), g, x, u);
  if (h->opcode == kOpFailed) {
    CasFreeTree(h);
    return nullptr;
  }
  // The pair owns a copy of g and takes over h; CasIntegrateBySubstitution relies on this order, g
  // first and h second.
  CasNode* pair = CasNewNode(kOpList, 0);
  CasAppendOperand(pair, SubstCopy(g));
  CasAppendOperand(pair, h);
  pair->flags |= kCasFlagFinal;
  return pair;
}

}  // namespace

CasNode* CasNewIntegrateLevelName(int level) {
  // Level 48 gives number 500 and level 56 gives 508, so a nested integration never shares its
  // variable with the one around it.
  return CasNewIndexedTempName(static_cast<std::int16_t>(kCasIntegrateLevelNameBase + level - kCasIntegrateFirstLevel));
}

CasNode* CasNewIntegrateTempName() { return CasNewIndexedTempName(kCasIntegrateTempNameNumber); }

CasNode* CasIntegrateBySubstitution(CasNode* f, const CasNode* x, int level, CasNode** remainder) {
  // Level 56 still substitutes and hands level 57 to the driver; a substitution tried there is
  // declined, which ends the nesting.
  if (static_cast<signed char>(level) > kCasIntegrateLastLevel || CasTreeHasOpcode(f, kOpDiff) != 0)
    return Decline(f, remainder);
  CasNode* u = CasNewIntegrateLevelName(level);
  CasNode* candidates = CasNewNode(kOpList, 0);
  CasSubstitutionCandidates(f, x, &candidates);
  CasNode* picked = CasPickSubstitution(candidates, f, x, u);
  CasFreeTree(candidates);
  if (picked->opcode != kOpList) {
    CasFreeTree(picked);
    CasFreeTree(u);
    return Decline(f, remainder);
  }
  // g is borrowed from the pair, so picked must stay alive until g has been put back into both the
  // answer and the remainder.
  const CasNode* g = picked->u.links.first;
  CasNode* ru = nullptr;
  // The driver gets a copy of h and f stays untouched, because a zero answer means f itself must
  // be handed back as the remainder.
  CasNode* H = CasIntegrateDriver(SubstCopy(CasSecondOperand(picked)), u, level + 1, &ru);
  if (IsIntZero(H)) {
    CasFreeTree(H);
    CasFreeTree(ru);
    CasFreeTree(picked);
    CasFreeTree(u);
    return Decline(f, remainder);
  }
  H = CasPullLnExponents(ReplaceAndEval(H, u, g), x);
  // The driver's remainder belongs to an integral over u. With h = dH/du + ru and f = h(g)*g', the
  // part left over in x is ru(g)*g', hence the factor g'. A zero remainder needs no such
  // conversion and is passed on as it is.
  if (IsIntZero(ru)) {
    *remainder = ru;
  } else {
    *remainder = CasMakeProduct(ReplaceAndEval(ru, u, g), CasDerivative(SubstCopy(g), x));
  }
  CasFreeTree(picked);
  CasFreeTree(u);
  CasFreeTree(f);
  return H;
}

void CasSubstitutionCandidates(const CasNode* t, const CasNode* x, CasNode** list) {
  if (t == nullptr || CasIsLeaf(t)) return;
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    for (const CasNode* operand : cas::OperandsOf(t)) CasSubstitutionCandidates(operand, x, list);
    return;
  }
  // A power with an integer exponent is not a candidate itself, only its base is searched. In
  // x*cos(x^2) the set therefore receives cos(x^2) but not x^2, which CasPickSubstitution reaches
  // in its second pass.
  if (IsPowerNode(t) && CasSecondOperand(t)->opcode == kOpInteger) {
    CasSubstitutionCandidates(t->u.links.first, x, list);
    return;
  }
  if (t->opcode < kOpPower || t->opcode > kOpAtanh || !Holds(t, x)) return;
  // The argument is searched before the function itself is inserted; with two operands only the
  // second one is, for a power the exponent.
  if (t->count == 1) CasSubstitutionCandidates(t->u.links.first, x, list);
  else if (t->count == 2) CasSubstitutionCandidates(CasSecondOperand(t), x, list);
  *list = CasSortedSetInsert(*list, SubstCopy(t));
}

CasNode* CasPickSubstitution(const CasNode* candidates, const CasNode* f, const CasNode* x, const CasNode* u) {
  const auto all = cas::OperandsOf(candidates);
  for (const CasNode* g : all)
    if (CasNode* pair = Attempt(g, f, x, u)) return pair;
  // Only when no candidate fits as a whole are the arguments of unary functions and the bases of
  // fractional powers tried. For x*cos(x^2), g = cos(x^2) leaves sin(x^2) behind and fails, then g
  // = x^2 gives x*cos(x^2)/(2*x) = cos(u)/2.
  for (const CasNode* g : all) {
    const bool unary = g->count == 1;
    const bool fractionPower = IsPowerNode(g) && CasSecondOperand(g)->opcode == kOpFraction;
    if (!unary && !fractionPower) continue;
    const CasNode* inner = g->u.links.first;
    // An inner x is skipped: u = x would only rename the variable and send the same integrand one
    // level deeper.
    if (!Holds(g, x) || CasTreesEqual(inner, x) != 0) continue;
    if (CasNode* pair = Attempt(inner, f, x, u)) return pair;
  }
  return NewFailed();
}

CasNode* CasTrySubstitution(CasNode* f, const CasNode* g, const CasNode* x, const CasNode* u) {
  // The size is taken now because the quotient below consumes f.
  const int n = CasCountNodes(f);
  CasNode* d = CasDerivative(SubstCopy(g), x);
  // A zero derivative cannot be divided by, so g is given up here.
  if (CasIsZero(d) != 0) {
    CasFreeTree(d);
    CasFreeTree(f);
    return NewFailed();
  }
  CasNode* h = CasMakeQuotient(f, d);
  if (CasReplaceByName(x, g, u, &h) != 0) h = CasReevaluateMarked(h);
  // Dividing by the derivative of a tangent can leave even powers of cos(w), which the replacement
  // of tan(w) does not reach; they have to be turned into u before the test for x.
  if (g->opcode == kOpTan) h = CasCosPowerToTan(h, g, u);
  h = CasToCommonDenominator(h);
  // h may have at most one node more than f, which keeps substitutions from inflating the
  // integrand. Tan and tanh are exempt from the limit, but not from the demand that x is gone.
  if (!Holds(h, x) && (CasCountNodes(h) <= n + 1 || g->opcode == kOpTan || g->opcode == kOpTanh)) return h;
  CasFreeTree(h);
  return NewFailed();
}

// Tries the rewrites from the most direct to the least: t equal to g, a power over the same base,
// t as a quotient by g, and last the operands one by one. Replaced nodes are only marked, so after
// an answer of 1 the caller must run CasReevaluateMarked on the tree.
int CasReplaceByName(const CasNode* x, const CasNode* g, const CasNode* u, CasNode** slot) {
  CasNode* t = *slot;
  if (CasTreesEqual(t, g) != 0) {
    CasFreeTree(t);
    *slot = Marked(SubstCopy(u));
    return 1;
  }
  if (IsPowerNode(g) && IsPowerNode(t) && CasTreesEqual(g->u.links.first, t->u.links.first) != 0 &&
      !Holds(g->u.links.first, x)) {
    // a^(r*v) against g = a^v: u^r when r is free of x and not a fraction.
    CasNode* ratio = CasMakeQuotient(SubstCopy(CasSecondOperand(t)), SubstCopy(CasSecondOperand(g)));
    // With g = a^x, a^(3*x) has the ratio 3 and becomes u^3. With g = a^(2*x), a^x has the ratio
    // 1/2 and is left to the steps below.
    if (!Holds(ratio, x) && ratio->opcode != kOpFraction) {
      CasFreeTree(t);
      *slot = Marked(CasNewBinary(kOpPower, SubstCopy(u), ratio));
      return 1;
    }
    CasFreeTree(ratio);
  }
  // Numbers must leave here: for t = 0 the product g*t is again a number, and the next test would
  // count it as a replacement.
  if (CasIsNumber(t) != 0) return 0;
  // If s = g*t is simple, t can be written as s/u. With g = x^(1/2) and t = x^(-1/2), s is 1 and t
  // becomes 1/u.
  CasNode* s = CasMakeProduct(SubstCopy(g), SubstCopy(t));
  if (CasIsNumber(s) != 0 || (CasIsLeaf(s) && CasTreesEqual(s, g) == 0)) {
    CasFreeTree(t);
    *slot = Marked(CasMakeQuotient(s, SubstCopy(u)));
    return 1;
  }
  // The recursion runs on s only when it is strictly smaller than t, so it must end. The result
  // counts only if s is then free of x; otherwise s is dropped and t is still unchanged.
  if (CasCountNodes(s) < CasCountNodes(t)) {
    CasReplaceByName(x, g, u, &s);
    if (!Holds(s, x)) {
      CasFreeTree(t);
      *slot = Marked(CasMakeQuotient(CasReevaluateMarked(s), SubstCopy(u)));
      return 1;
    }
  }
  CasFreeTree(s);
  if (CasIsLeaf(t)) return 0;
  int changed = 0;
  // The first operand sits in the node itself and the others in cells, so a null cell stands for
  // the first. A replaced operand has already been freed, so the new pointer must be stored at
  // once.
  CasOperandCell* cell = nullptr;
  CasNode* operand = t->u.links.first;
  for (;;) {
    CasNode* replaced = operand;
    if (CasReplaceByName(x, g, u, &replaced) != 0) {
      changed = 1;
      if (cell == nullptr) t->u.links.first = replaced;
      else cell->operand = replaced;
    }
    cell = cell == nullptr ? t->u.links.cells : cell->next;
    if (cell == nullptr) break;
    operand = cell->operand;
  }
  return changed;
}

// Rests on cos(w)^2 = 1/(1 + tan(w)^2), with w read from g, which must be a tangent node. For n =
// 4 the new exponent is -2, for n = -2 it is 1.
CasNode* CasCosPowerToTan(CasNode* h, const CasNode* g, const CasNode* u) {
  if (h == nullptr || CasIsLeaf(h)) return h;
  const CasNode* w = g->u.links.first;
  if (IsPowerNode(h)) {
    const CasNode* base = h->u.links.first;
    const CasNode* n = CasSecondOperand(h);
    if (base->opcode == kOpCos && base->count == 1 && CasTreesEqual(base->u.links.first, w) != 0 &&
        n->opcode == kOpInteger && casint::IsEvenInteger(n)) {
      // half is built before h is freed, since n points into h.
      CasNode* half = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), SubstCopy(n)), CasNewTwo());
      CasFreeTree(h);
      return CasMakePower(CasMakeSum(CasNewOne(), CasMakePower(SubstCopy(u), CasNewTwo())), half);
    }
  }
  int changed = 0;
  std::vector<CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(h)) {
    CasNode* rewritten = CasCosPowerToTan(SubstCopy(operand), g, u);
    if (CasTreesEqual(rewritten, operand) == 0) changed = 1;
    operands.push_back(rewritten);
  }
  // When no operand changed, the copies are dropped and h goes back as it was, without being
  // evaluated again.
  if (changed == 0) {
    for (CasNode* operand : operands) CasFreeTree(operand);
    return h;
  }
  // The old operands are freed before the list is overwritten; the node h itself is kept and
  // evaluated again with the new operands.
  for (const CasNode* operand : cas::OperandsOf(h)) CasFreeTree(const_cast<CasNode*>(operand));
  cas::SetOperands(h, operands);
  return CasDispatch(h);
}

CasNode* CasPullLnExponents(CasNode* t, const CasNode* x) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (t->opcode == kOpLn && t->count == 1 && IsPowerNode(t->u.links.first)) {
    const CasNode* power = t->u.links.first;
    const CasNode* e = CasSecondOperand(power);
    // ln(b^2) is defined for negative b, 2*ln(b) is not in Real mode.
    if (CasGetComplexMode() == 1 && e->opcode == kOpInteger && casint::IsEvenInteger(e)) return t;
    // The result is made from copies because e and the base belong to t, which is freed next.
    CasNode* result = CasMakeProduct(SubstCopy(e), CasMakeUnary(kOpLn, SubstCopy(power->u.links.first)));
    CasFreeTree(t);
    return result;
  }
  // Only the shape constant times ln is handled: 2*ln(x^3) becomes 2*(3*ln(x)). Products with more
  // operands, or with x in the first one, come back unchanged.
  if (t->opcode == kOpProduct && t->count == 2 && !Holds(t->u.links.first, x) &&
      CasSecondOperand(t)->opcode == kOpLn) {
    CasNode* c = SubstCopy(t->u.links.first);
    CasNode* ln = CasPullLnExponents(SubstCopy(CasSecondOperand(t)), x);
    CasFreeTree(t);
    return CasMakeProduct(c, ln);
  }
  if (t->opcode == kOpSum) {
    // The sum is built anew from 0 out of copied terms, so t can be freed whole afterwards.
    CasNode* sum = CasNewZero();
    for (const CasNode* term : cas::OperandsOf(t)) sum = CasMakeSum(sum, CasPullLnExponents(SubstCopy(term), x));
    CasFreeTree(t);
    return sum;
  }
  return t;
}
