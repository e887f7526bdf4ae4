// The rewriting passes of with under a relation condition. Each pass looks
// for its candidates innermost first, rewrites a candidate where the
// condition decides it and otherwise holds it (wraps it in Inert so the
// search moves on), and releases its holds before it ends.

#include <functional>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_with.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// A pass never needs more rounds than its tree has nodes; the cap only
// guards against a rewrite that keeps producing candidates.
constexpr int kRoundCap = 4096;

using Pred = std::function<bool(const CasNode*)>;
using Rewrite = std::function<CasNode*(const CasNode*)>;  // null: hold

// Decides whether a search may look at a node at all. A refused node is neither returned nor
// entered, so everything below it is out of reach too.
bool Searchable(const CasNode* t) {
  if (t == nullptr || CasIsLeaf(t) || t->opcode <= kOpInfinity || t->count == 0) return false;
  switch (t->opcode) {
    // These forms can bind a name of their own. What the condition says of an outer x need not
    // hold for the x that runs inside a sum or an integral.
    case kOpDiff:
    case kOpIntegral:
    case kOpLim:
    case kOpTaylor:
    case kOpProductSign:
    case kOpSumSign:
    case kOpWith:
    // Refusing the inert forms is what makes a hold work: once a candidate is wrapped, neither it
    // nor its operands can be found again in this pass.
    case kOpInert:
    case kOpInertFixed:
    case kOpInertTimes:
    case kOpInertPower:
      return false;
    default:
      return true;
  }
}

// Operands are tried before the node itself, so a node returned here has no reachable candidate
// inside it. In abs(x*abs(x)) the inner abs is settled first, and the outer one is then judged on
// the simpler argument.
CasNode* FindInnermost(CasNode* tree, const Pred& accept) {
  if (!Searchable(tree)) return nullptr;
  cas::RecursionGuard guard;
  if (tree->u.links.first != nullptr)
    if (CasNode* found = FindInnermost(tree->u.links.first, accept); found != nullptr) return found;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasNode* found = FindInnermost(cell->operand, accept); found != nullptr) return found;
  return accept(tree) ? tree : nullptr;
}

CasNode* Hold(CasNode* tree) { return CasNewUnaryRaw(kOpInert, tree); }

// Inert nodes whose operand the predicate accepts become their operand.
CasNode* Release(CasNode* tree, const Pred& held) {
  // Undoes Hold, but only where the wrapped operand passes the test. Other inert wrappers stay,
  // though their operands are still walked. Unlike the search, the walk does not stop at calculus
  // forms.
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpInert && tree->count == 1 && held(tree->u.links.first)) {
    CasNode* operand = Release(CasUnwrap(tree), held);
    // The operand was kept from simplifying while it was wrapped, so it is marked for another
    // evaluation.
    operand->flags |= kCasFlagReevaluate;
    return operand;
  }
  if (tree->u.links.first != nullptr) tree->u.links.first = Release(tree->u.links.first, held);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Release(cell->operand, held);
  return tree;
}

// Finds, rewrites or holds, substitutes, until no candidate is left; then
// releases the holds of this pass.
CasNode* RunPass(CasNode* expr, const Pred& candidate, const Rewrite& rewrite) {
  // Every round either rewrites a candidate or hides it, so the next search moves on. The rewrite
  // only reads the node it is given and returns a new tree, or null to have the node held.
  for (int round = 0; round < kRoundCap; ++round) {
    CasPollBreak();
    CasNode* found = FindInnermost(expr, candidate);
    if (found == nullptr) break;
    // The search returns a pointer into expr, and the substitution below changes expr. The pattern
    // therefore has to be a separate copy.
    CasNode* old = CasCopyTree(found);
    CasNode* replacement = rewrite(old);
    if (replacement == nullptr) replacement = Hold(CasCopyTree(old));
    const int replaced = CasSubstitute(&expr, old, replacement, 0);
    CasFreeTree(old);
    CasFreeTree(replacement);
    // With nothing replaced, the same candidate would be found again in every further round, so
    // the loop ends here.
    if (replaced == 0) break;
  }
  // The candidate test doubles as the release test. A rewrite that holds something should hold a
  // node of the kind its pass looks for, or the wrapper outlives the pass.
  return Release(expr, candidate);
}

Pred OpcodeIs(std::uint8_t opcode) {
  return [opcode](const CasNode* t) { return t->opcode == opcode; };
}

bool IsLogNode(const CasNode* t) { return (t->opcode == kOpLn || t->opcode == kOpLog) && t->count >= 1; }

// -u, u left as it was. Named apart from the consuming negations of other
// files: compiled in one batch with them, a plain overload on a non-const
// tree would pick theirs and free a tree still in use here.
CasNode* NegatedCopy(const CasNode* u) {
  // A negation loses its sign instead of gaining a second one: -x gives x, not -1*(-x).
  if (u->opcode == kOpNegate && u->count == 1) return CasCopyTree(u->u.links.first);
  return CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(u));
}

// The argument of a negative number, in the current angle unit.
CasNode* StraightAngle() { return CasGetAngleMode() == 0 ? CasNewOneEighty() : CasNewPi(); }

bool Implies(const CasNode* u, const CasNode* condition, std::uint8_t relation) {
  return CasConditionImplies(u, condition, relation) != 0;
}

CasNode* Unary(std::uint8_t opcode, CasNode* operand) { return CasNewUnaryRaw(opcode, operand); }

// L(t) for the logarithm node: ln(t), or log(t) with the node's base kept.
CasNode* LogOf(const CasNode* node, CasNode* t) {
  if (node->opcode == kOpLog && node->count == 2) return CasNewBinaryRaw(kOpLog, t, CasCopyTree(CasSecondOf(node)));
  return CasNewUnaryRaw(node->opcode, t);
}

// Null stands for an accumulator that is still empty, so no 0 or 1 has to be put in to start with,
// and a caller can tell from null that nothing was collected. Both arguments are taken over.
CasNode* SumOf(CasNode* acc, CasNode* term) { return acc == nullptr ? term : CasMakeSum(acc, term); }
CasNode* ProductOf(CasNode* acc, CasNode* factor) { return acc == nullptr ? factor : CasMakeProduct(acc, factor); }

// Tells plain constants apart from factors whose sign comes from the condition. The passes for
// negative logarithms leave the former unsplit.
bool IsConstantWithoutConstn(const CasNode* t) {
  return (t->flags & kCasFlagConstant) != 0 && CasTreeHasOpcode(t, kOpConstn) == 0;
}

}  // namespace

CasNode* CasFindInnermostOp(CasNode* tree, std::uint8_t opcode) { return FindInnermost(tree, OpcodeIs(opcode)); }

CasNode* CasFindPowerOfPower(CasNode* tree) {
  return FindInnermost(tree, [](const CasNode* t) {
    return t->opcode == kOpPower && t->count == 2 && CasFirstOf(t)->opcode == kOpPower && CasFirstOf(t)->count == 2;
  });
}

CasNode* CasFindLogNode(CasNode* tree) { return FindInnermost(tree, IsLogNode); }

CasNode* CasConditionAbsSignumArg(CasNode* expr, const CasNode* cond, std::uint8_t f) {
  const Pred isF = [f](const CasNode* t) { return t->opcode == f && t->count == 1; };
  // abs(0) is 0, so u >= 0 settles abs; signum(0) and arg(0) are undefined,
  // so those take a strict sign (with u >= 0, signum(u) would be 1 at u = 0).
  const std::uint8_t positive = f == kOpAbs ? kOpGreaterEqual : kOpGreater;
  const std::uint8_t negative = f == kOpAbs ? kOpLessEqual : kOpLess;
  // First stage: the sign of the whole argument. What it cannot decide is held, then released at
  // its end so that the second stage can look at the same nodes factor by factor.
  expr = RunPass(expr, isF, [&](const CasNode* node) -> CasNode* {
    const CasNode* u = node->u.links.first;
    if (Implies(u, cond, positive)) {
      if (f == kOpAbs) return CasCopyTree(u);
      return f == kOpSignum ? CasNewOne() : CasNewZero();
    }
    if (Implies(u, cond, negative)) {
      if (f == kOpAbs) return NegatedCopy(u);
      return f == kOpSignum ? CasNewMinusOne() : StraightAngle();
    }
    return nullptr;
  });
  // Second stage: a product whose sign is only partly known. For x > 0, abs(x*y) becomes x*abs(y),
  // signum(x*y) becomes signum(y) and arg(x*y) becomes arg(y).
  return RunPass(expr, isF, [&](const CasNode* node) -> CasNode* {
    const CasNode* u = node->u.links.first;
    if (u->opcode != kOpProduct) return nullptr;
    CasNode* decided = nullptr;
    CasNode* undecided = nullptr;
    bool anyDecided = false;
    for (const CasNode* factor : cas::OperandsOf(u)) {
      if (Implies(factor, cond, positive)) {
        anyDecided = true;
        // For abs the factors themselves are collected; for signum and arg only their signs, so
        // there the product of the decided part comes out as 1 or -1.
        decided = ProductOf(decided, f == kOpAbs ? CasCopyTree(factor) : CasNewOne());
      } else if (Implies(factor, cond, negative)) {
        anyDecided = true;
        decided = ProductOf(decided, f == kOpAbs ? NegatedCopy(factor) : CasNewMinusOne());
      } else {
        undecided = ProductOf(undecided, CasCopyTree(factor));
      }
    }
    if (!anyDecided) {
      CasFreeTree(undecided);
      return nullptr;
    }
    if (undecided == nullptr) {
      // Every factor has a known sign. The collected product is already the answer for abs and
      // signum, while arg still has to turn 1 into 0 and -1 into the straight angle.
      if (f != kOpArg) return decided;
      const bool one = CasIsOne(decided) != 0;
      CasFreeTree(decided);
      return one ? CasNewZero() : StraightAngle();
    }
    // The remaining abs has no factor the condition decides. Holding it at once saves the search
    // from trying it again.
    if (f == kOpAbs) return CasMakeProduct(decided, Hold(Unary(kOpAbs, undecided)));
    const bool flips = CasIsOne(decided) == 0;
    CasFreeTree(decided);
    if (f == kOpSignum) {
      CasNode* held = Hold(Unary(kOpSignum, undecided));
      return flips ? CasMakeProduct(CasNewMinusOne(), held) : held;
    }
    // A negative decided part turns the argument round, which arg cannot show as a factor outside.
    // The sign goes into the operand instead: for x < 0, arg(x*y) becomes arg(-y).
    if (flips) undecided = CasMultiplyExpand(CasNewMinusOne(), undecided);
    return Hold(Unary(kOpArg, undecided));
  });
}

// A real u is its own real part and its own conjugate, and its imaginary part is 0. Anything not
// shown to be real under the condition stays as it is.
CasNode* CasConditionComplexParts(CasNode* expr, const CasNode* cond, std::uint8_t f) {
  const Pred isF = [f](const CasNode* t) { return t->opcode == f && t->count == 1; };
  return RunPass(expr, isF, [&](const CasNode* node) -> CasNode* {
    const CasNode* u = node->u.links.first;
    if (!CasIsRealUnder(u, cond)) return nullptr;
    return f == kOpIm ? CasNewZero() : CasCopyTree(u);
  });
}

namespace {

// Weak signs are enough here. The nonnegative test comes first, so a value shown to be zero counts
// as 1.
int SignUnder(const CasNode* t, const CasNode* cond) {
  if (Implies(t, cond, kOpGreaterEqual)) return 1;
  if (Implies(t, cond, kOpLessEqual)) return -1;
  return 0;
}

// With an odd denominator a negative base still has a real root, as (-8)^(1/3) = -2.
bool OddDenominatorFraction(const CasNode* c) {
  if (c->opcode != kOpFraction || c->count != 2) return false;
  const CasNode* den = CasSecondOf(c);
  return den->opcode == kOpInteger && BigTestBit(den->u.integer, 0) != 0;
}

CasNode* Pow(CasNode* base, const CasNode* exponent) { return CasMakePower(base, CasCopyTree(exponent)); }

// Rewrites (n/d)^c as a quotient of powers where the sign of d is known. Takes over power and
// returns either the same node or a new tree.
CasNode* SplitPowerOfQuotient(CasNode* power, const CasNode* cond) {
  const CasNode* base = CasFirstOf(power);
  const CasNode* c = CasSecondOf(power);
  // For an integer exponent the split holds whatever the signs are, so it needs no condition and
  // is not made here.
  if (CasIsNumericConstant(c) == 0 || c->opcode == kOpInteger) return power;
  if (base->opcode != kOpProduct && base->opcode != kOpPower) return power;
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(CasCopyTree(base), &n, &d);
  // 2 marks a denominator of 1, where there is no quotient to split. It leaves by the same exit as
  // an undecided sign, and the sign of n is asked only when it will be used.
  const int sD = CasIsOne(d) ? 2 : SignUnder(d, cond);
  const int sN = sD == 0 || sD == 2 ? 0 : SignUnder(n, cond);
  if (sD == 0 || sD == 2) {
    CasFreeTree(n);
    CasFreeTree(d);
    return power;
  }
  const bool complex = CasComplexAllowed() != 0;
  CasNode* result = nullptr;
  if ((sD == 1 && sN == -1) || (sD == -1 && sN == 1)) {
    // The quotient is negative, so its sign is taken out as (-1)^c and both parts are made
    // positive. Splitting directly would pick the wrong branch: (3/(-3))^(1/2) is i, but
    // 3^(1/2)/(-3)^(1/2) is -i.
    if (complex) {
      CasNode* minusOne = Pow(CasNewMinusOne(), c);
      CasNode* top = sN == -1 ? Pow(NegatedCopy(n), c) : Pow(CasCopyTree(n), c);
      CasNode* bottom = sD == -1 ? Pow(NegatedCopy(d), c) : Pow(CasCopyTree(d), c);
      result = CasMakeQuotient(CasMakeProduct(minusOne, top), bottom);
    } else if (OddDenominatorFraction(c)) {
      result = CasMakeQuotient(Pow(CasCopyTree(n), c), Pow(CasCopyTree(d), c));
    } else {
      result = CasNewErrorNode(kCasErrNonReal);
    }
  } else if (sD == 1) {
    // Dividing by a positive d leaves the complex angle of n alone, so the split holds even when
    // the sign of n is unknown.
    result = CasMakeQuotient(Pow(CasCopyTree(n), c), Pow(CasCopyTree(d), c));
  } else {
    // n/d equals (-n)/(-d), which makes the denominator positive and brings this back to the case
    // above, again without needing the sign of n.
    result = CasMakeQuotient(Pow(NegatedCopy(n), c), Pow(NegatedCopy(d), c));
  }
  CasFreeTree(n);
  CasFreeTree(d);
  CasFreeTree(power);
  return result;
}

// One walk from the leaves up, with no candidate search and no holds. Operands are finished before
// their power is judged, and the powers a split creates are not visited again in the same walk.
CasNode* PowerOfQuotientBottomUp(CasNode* tree, const CasNode* cond) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->opcode == kOpInert) return tree;
  cas::RecursionGuard guard;
  if (tree->u.links.first != nullptr) tree->u.links.first = PowerOfQuotientBottomUp(tree->u.links.first, cond);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = PowerOfQuotientBottomUp(cell->operand, cond);
  if (tree->opcode == kOpPower && tree->count == 2) return SplitPowerOfQuotient(tree, cond);
  return tree;
}

}  // namespace

CasNode* CasConditionPowerOfQuotient(CasNode* expr, const CasNode* cond) {
  return PowerOfQuotientBottomUp(expr, cond);
}

// Settles 0^e by the sign of e: 0 for e > 0, unsigned infinity for e < 0. The tests are strict, so
// an e that may be 0 leaves the power alone.
CasNode* CasConditionZeroPower(CasNode* expr, const CasNode* cond) {
  const Pred isPower = [](const CasNode* t) { return t->opcode == kOpPower && t->count == 2; };
  return RunPass(expr, isPower, [&](const CasNode* power) -> CasNode* {
    if (!CasIsZero(CasFirstOf(power))) return nullptr;
    if (Implies(CasSecondOf(power), cond, kOpGreater)) return CasNewZero();
    if (Implies(CasSecondOf(power), cond, kOpLess)) return CasNewUnsignedInfinity();
    return nullptr;
  });
}

namespace {

// A factor is held while it stays a power (of a power, when asked).
CasNode* HoldWhilePower(CasNode* factor, bool ofPower) {
  const bool isPower = factor->opcode == kOpPower && factor->count == 2;
  if (!isPower) return factor;
  // When powers of powers are sought, a power with any other base is not a candidate. It needs no
  // hold, and the release test would not recognise its wrapper.
  if (ofPower && CasFirstOf(factor)->opcode != kOpPower) return factor;
  return Hold(factor);
}

}  // namespace

// Two stages: powers of powers are merged where the sign of the base allows it, then the sign of a
// base that holds the condition's variable is drawn out of its power.
CasNode* CasConditionPowers(CasNode* expr, const CasNode* cond, bool firstIteration) {
  const bool assist = CasIsAssistMode() != 0;
  const Pred powerOfPower = [](const CasNode* t) {
    return t->opcode == kOpPower && t->count == 2 && CasFirstOf(t)->opcode == kOpPower && CasFirstOf(t)->count == 2;
  };
  expr = RunPass(expr, powerOfPower, [&](const CasNode* node) -> CasNode* {
    const CasNode* inner = CasFirstOf(node);
    const CasNode* b = CasFirstOf(inner);
    const CasNode* c = CasSecondOf(inner);
    const CasNode* d = CasSecondOf(node);
    if (CasTreeHasOpcode(c, kOpInfinity)) return nullptr;
    // Multiplying the exponents needs a real c or a whole d. A complex c can turn b^c past the
    // branch cut, and then (b^c)^d is no longer b^(c*d).
    if (!CasIsRealUnder(c, cond) && d->opcode != kOpInteger) return nullptr;
    // The negative case below leaves a ((-1)^c)^d behind. In later iterations that is not taken up
    // again.
    if (!firstIteration && CasIsMinusOne(b)) return nullptr;
    CasNode* cd = CasMakeProduct(CasCopyTree(c), CasCopyTree(d));
    if (Implies(b, cond, kOpGreaterEqual))
      return assist ? CasNewPowerNode(CasCopyTree(b), cd) : CasMakePower(CasCopyTree(b), cd);
    if (Implies(b, cond, kOpLessEqual)) {
      // For b <= 0 the base is split as (-b)*(-1). With x < 0, (x^2)^(1/2) has c = 2, d = 1/2 and
      // c*d = 1, giving (-x)^1 * ((-1)^2)^(1/2) = -x. Merging the exponents over -1 as well would
      // give (-1)^1 and the wrong result x.
      CasNode* first = CasMakePower(NegatedCopy(b), cd);
      CasNode* second = CasMakePower(CasMakePower(CasNewMinusOne(), CasCopyTree(c)), CasCopyTree(d));
      second = assist ? Hold(second) : HoldWhilePower(second, true);
      return CasMakeProduct(first, second);
    }
    CasFreeTree(cd);
    return nullptr;
  });
  // This points into cond, which the pass only reads, so it stays valid for all rounds.
  const CasNode* variable = CasFirstOf(cond);
  const Pred powerOnVariable = [variable](const CasNode* t) {
    return t->opcode == kOpPower && t->count == 2 && !CasTreeHasOpcode(CasSecondOf(t), kOpInfinity) &&
           CasTreeContains(variable, CasFirstOf(t));
  };
  return RunPass(expr, powerOnVariable, [&](const CasNode* power) -> CasNode* {
    const CasNode* b = CasFirstOf(power);
    const CasNode* e = CasSecondOf(power);
    // The sign is found by evaluating signum(b) | cond as a nested with. Evaluation consumes its
    // tree, hence the copies. A sign that stays open still shows signum or the variable in the
    // result and is rejected below, as is 1, which would change nothing.
    CasNode* s = CasEvaluate(CasNewBinaryRaw(kOpWith, Unary(kOpSignum, CasCopyTree(b)), CasCopyTree(cond)));
    const bool usable = (s->flags & kCasFlagConstant) != 0 && !CasIsOne(s) &&
                        !CasTreeHasOpcodePair(s, kOpSignum, kOpError) && !CasTreeContains(variable, s);
    if (!usable) {
      CasFreeTree(s);
      return nullptr;
    }
    // For x < 0, x^(1/2) becomes (-1)^(1/2)*(-x)^(1/2). This line must copy s, because the
    // quotient on the next line takes it over.
    CasNode* outer = HoldWhilePower(CasMakePower(CasCopyTree(s), CasCopyTree(e)), false);
    CasNode* rest = HoldWhilePower(CasMakePower(CasMakeQuotient(CasCopyTree(b), s), CasCopyTree(e)), false);
    CasNode* result = CasMakeProduct(outer, rest);
    // The product may fold back into the power it came from. Returning null then holds the power
    // instead of reporting a rewrite that changed nothing.
    if (CasTreesEqual(result, power)) {
      CasFreeTree(result);
      return nullptr;
    }
    return result;
  });
}

CasNode* CasConditionLogPositive(CasNode* expr, const CasNode* cond) {
  // The two rules feed each other: ln((u*v)^n) becomes n*ln(u*v), whose product only the next
  // round can split. The loop ends when a round leaves the tree as it was.
  for (int round = 0; round < kRoundCap; ++round) {
    CasNode* before = CasCopyTree(expr);
    expr = RunPass(expr, IsLogNode, [&](const CasNode* node) -> CasNode* {
      const CasNode* u = node->u.links.first;
      if (u->opcode == kOpNegate && u->count == 1) {
        if (!Implies(u->u.links.first, cond, kOpGreater)) return nullptr;
        // Both logarithms are held so that this pass does not pick up its own output. The next
        // round sees them again.
        return CasMakeSum(Hold(LogOf(node, CasCopyTree(u->u.links.first))), Hold(LogOf(node, CasNewMinusOne())));
      }
      if (u->opcode != kOpProduct) return nullptr;
      CasNode* terms = nullptr;
      CasNode* rest = nullptr;
      for (const CasNode* factor : cas::OperandsOf(u)) {
        if (Implies(factor, cond, kOpGreater))
          terms = SumOf(terms, LogOf(node, CasCopyTree(factor)));
        else
          rest = ProductOf(rest, CasCopyTree(factor));
      }
      if (terms == nullptr) {
        CasFreeTree(rest);
        return nullptr;
      }
      return rest == nullptr ? terms : CasMakeSum(terms, Hold(LogOf(node, rest)));
    });
    expr = RunPass(expr, IsLogNode, [&](const CasNode* node) -> CasNode* {
      const CasNode* u = node->u.links.first;
      if (u->opcode != kOpPower || u->count != 2) return nullptr;
      // ln(b^e) = e*ln(b) needs a positive b and a real e; with a complex e the two sides can
      // differ by a multiple of 2*pi*i.
      if (!Implies(CasFirstOf(u), cond, kOpGreater) || !CasIsRealUnder(CasSecondOf(u), cond)) return nullptr;
      return CasMakeProduct(CasCopyTree(CasSecondOf(u)), LogOf(node, CasCopyTree(CasFirstOf(u))));
    });
    const bool same = CasTreesEqual(before, expr) != 0;
    CasFreeTree(before);
    if (same) break;
  }
  return expr;
}

CasNode* CasConditionLogNegative(CasNode* expr, const CasNode* cond) {
  const CasNode* variable = CasFirstOf(cond);
  for (int round = 0; round < kRoundCap; ++round) {
    CasNode* before = CasCopyTree(expr);
    expr = RunPass(expr, IsLogNode, [&](const CasNode* node) -> CasNode* {
      const CasNode* u = node->u.links.first;
      // The bare variable: for x < 0, ln(x) becomes ln(-x)+ln(-1).
      if (CasTreesEqual(u, variable)) {
        if (!Implies(u, cond, kOpLess)) return nullptr;
        return CasMakeSum(Hold(LogOf(node, NegatedCopy(u))), Hold(LogOf(node, CasNewMinusOne())));
      }
      if (u->opcode != kOpProduct) return nullptr;
      CasNode* terms = nullptr;
      CasNode* rest = nullptr;
      int count = 0;
      for (const CasNode* factor : cas::OperandsOf(u)) {
        // A plain constant such as -2 goes to the rest, where the sign left over can cancel its
        // own: for x < 0, ln(-2*x) becomes ln(-x)+ln(2).
        if (!IsConstantWithoutConstn(factor) && Implies(factor, cond, kOpLess)) {
          terms = SumOf(terms, LogOf(node, NegatedCopy(factor)));
          ++count;
        } else {
          rest = ProductOf(rest, CasCopyTree(factor));
        }
      }
      if (count == 0) {
        CasFreeTree(rest);
        return nullptr;
      }
      // Each factor drawn out was negated, so an odd number of them leaves one minus sign, which
      // the rest takes on. For x < 0, ln(x*y) becomes ln(-x)+ln(-y).
      if (count % 2 == 1 && rest != nullptr) {
        rest = CasMultiplyExpand(CasNewMinusOne(), rest);
        // The rest was just -1. With a single negative factor v the node is ln(-1*v), already the
        // form wanted, and splitting it would only add ln(1).
        if (CasIsOne(rest)) {
          CasFreeTree(rest);
          CasFreeTree(terms);
          return nullptr;
        }
      }
      if (rest != nullptr) return CasMakeSum(terms, Hold(LogOf(node, rest)));
      // With no rest to carry it, an odd sign becomes a separate ln(-1); an even number of signs
      // cancels.
      return count % 2 == 1 ? CasMakeSum(terms, LogOf(node, CasNewMinusOne())) : terms;
    });
    expr = RunPass(expr, IsLogNode, [&](const CasNode* node) -> CasNode* {
      const CasNode* u = node->u.links.first;
      // Only whole exponents qualify, since the sign of b^n then depends on n being odd or even:
      // for x < 0, ln(x^2) becomes 2*ln(-x), and ln(x^3) becomes 3*ln(-x)+ln(-1).
      if (u->opcode != kOpPower || u->count != 2 || CasSecondOf(u)->opcode != kOpInteger) return nullptr;
      const CasNode* b = CasFirstOf(u);
      if (IsConstantWithoutConstn(b) || !Implies(b, cond, kOpLess)) return nullptr;
      const bool asNegation =
          b->opcode == kOpConst || b->opcode == kOpConstn || (CasIsAssistMode() != 0 && b->opcode == kOpName);
      CasNode* minusB = asNegation ? Unary(kOpNegate, CasCopyTree(b)) : NegatedCopy(b);
      CasNode* result = CasMakeProduct(CasCopyTree(CasSecondOf(u)), LogOf(node, minusB));
      if (BigTestBit(CasSecondOf(u)->u.integer, 0) != 0) result = CasMakeSum(result, LogOf(node, CasNewMinusOne()));
      return result;
    });
    const bool same = CasTreesEqual(before, expr) != 0;
    CasFreeTree(before);
    if (same) break;
  }
  return expr;
}

// Takes over expr. In Real mode an expression that may be complex under the condition is replaced
// as a whole by the error, even if only one part of it is affected.
CasNode* CasConditionRealCheck(CasNode* expr, const CasNode* cond) {
  if (CasMayBeComplexUnder(expr, cond)) return CasReplaceByError(expr, kCasErrNonReal);
  return expr;
}
