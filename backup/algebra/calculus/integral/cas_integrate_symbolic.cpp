// The symbolic path of the integral command: the rules through the pair,
// integration by parts over the factors when they leave a remainder, the
// constant of the three-operand form and the definite value.

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

bool SymbolicIsNothing(const CasNode* t) { return t == nullptr || CasIsSmallInt(t, 0) != 0; }

CasNode* Final(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

// k times the node, k = 1 leaving the node alone.
CasNode* Scaled(CasNode* k, CasNode* tree) {
  if (CasIsOne(k) != 0) {
    CasFreeTree(k);
    return tree;
  }
  return CasMakeProduct(k, tree);
}

// The odd-symmetric shortcut: 0, or the divergence at a pole.
CasNode* OddSymmetricValue(const CasNode* node) {
  switch (CasPoleDivergenceSign(node)) {
    case 2: return CasNewErrorNode(kCasErrBreak);
    case 1: return CasNewPlusInfinity();
    case -1: return CasNewMinusInfinity();
    default: return CasNewZero();
  }
}

// An odd integrand with a singular point inside the range (tan(x) over
// [-2, 2]) diverges on both sides of it; only its principal value is 0.
// Bounds that hold names (-x to x) may take any value, so a singular point
// anywhere on the line may lie inside.
bool HasInteriorSingularity(const CasNode* node) {
  CasNode* probe = nullptr;
  if (CasIsPlacedBound(CasThirdOperand(node)) == 0 || CasIsPlacedBound(CasFourthOperand(node)) == 0) {
    CasNode* const operands[] = {CasCopyTree(node->u.links.first), CasCopyTree(CasSecondOperand(node)),
                                 CasNewMinusInfinity(), CasNewPlusInfinity()};
    probe = CasNewNodeOver(kOpIntegral, operands);
    probe->flags = 0;
  }
  CasNode* points = CasSingularPoints(probe != nullptr ? probe : node, node->u.links.first);
  CasFreeTree(probe);
  // Points that could not be listed may lie inside as well.
  const bool inside = points != nullptr && (points->opcode != kOpList || points->count > 0);
  CasFreeTree(points);
  return inside;
}

// Integration by parts, or null when it fails or runs out of room: t tan(t)
// has no elementary antiderivative, and the parts of t^2/2 sec(t)^2 filled
// the pool. What the attempt took is given back.
CasNode* PartsWithinPool(const CasNode* f, const CasNode* x) {
  CasNode* F = nullptr;
  return CasRunWithinPool([&] { F = CasIntegrateByParts(f, x); }, false) ? F : nullptr;
}

}  // namespace

CasNode* CasTakeOutLogFactor(CasNode** integrand) {
  CasNode* f = *integrand;
  CasNode* k = CasNewOne();
  if (f->opcode != kOpProduct || CasTreeHasOpcode(f, kOpLog) == 0) return k;
  bool changed = false;
  for (const CasNode* factor : cas::OperandsOf(f)) {
    if (factor->opcode != kOpLog || factor->count != 1) continue;
    CasNode* log = const_cast<CasNode*>(factor);
    log->opcode = kOpLn;
    log->flags = static_cast<std::uint8_t>((log->flags & ~kCasFlagFinal) | kCasFlagReevaluate);
    k = CasMakeProduct(k, CasMakePower(CasMakeUnary(kOpLn, CasNewTen()), CasNewMinusOne()));
    changed = true;
  }
  if (changed) {
    f->flags |= kCasFlagReevaluate;
    *integrand = CasReevaluateMarked(f);
  }
  return k;
}

CasNode* CasCancelInverseTrig(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  CasMapOperandsSkipInert(tree, CasCancelInverseTrig);
  if (tree->count == 1) {
    const CasNode* inner = tree->u.links.first;
    const bool pair = (tree->opcode == kOpAsin && inner->opcode == kOpSin) ||
                      (tree->opcode == kOpAcos && inner->opcode == kOpCos) ||
                      (tree->opcode == kOpAtan && inner->opcode == kOpTan);
    if (pair && inner->count == 1) {
      CasNode* u = CasCopyTree(inner->u.links.first);
      CasFreeTree(tree);
      return u;
    }
  }
  return tree;
}

CasNode* CasIntegrateSymbolic(CasNode* node) {
  const int n = node->count;
  const CasNode* x = CasSecondOperand(node);
  CasNode* accumulated = CasNewZero();
  if (n == 4 && CasIsOddOverSymmetricRange(node) != 0 && !HasInteriorSingularity(node)) {
    CasFreeTree(accumulated);
    CasNode* value = CasTreesEqual(CasThirdOperand(node), CasFourthOperand(node)) != 0 &&
                             CasPoleDivergenceSign(node) != 0
                         ? CasNewNode(kOpUndefined, 0)
                         : OddSymmetricValue(node);
    CasFreeTree(node);
    return value;
  }
  CasNode* k = CasTakeOutLogFactor(&node->u.links.first);
  const CasNode* f = node->u.links.first;
  CasNode* pair = CasIntegratePair(CasCopyTree(f), CasCopyTree(x));
  if (n == 4 && !SymbolicIsNothing(CasSecondOperand(pair)) && CasTreeHasOpcode(CasSecondOperand(pair), kOpAbs) != 0) {
    CasFreeTree(accumulated);
    accumulated = CasDefiniteAbsSplit(node, &pair);
    if (CasErrorNodeHasCode(accumulated, kCasErrBreak) != 0) {
      CasFreeTree(pair);
      CasFreeTree(k);
      CasFreeTree(node);
      return accumulated;
    }
  }
  CasNode* F = CasCopyTree(pair->u.links.first);
  const bool complete = SymbolicIsNothing(CasSecondOperand(pair));
  CasFreeTree(pair);
  if (!complete) {
    CasFreeTree(F);
    F = nullptr;
    const bool trig = CasTreeHasOpcodePair(f, kOpSin, kOpCos) != 0 || CasTreeHasOpcodePair(f, kOpSinh, kOpCosh) != 0;
    if (!trig && f->opcode == kOpProduct && f->count >= 2) F = PartsWithinPool(f, x);
    if (F == nullptr) {
      CasFreeTree(accumulated);
      return Scaled(k, Final(node));
    }
  }
  F = CasCancelInverseTrig(F);
  if (n == 3) {
    const CasNode* constant = CasThirdOperand(node);
    CasFreeTree(accumulated);
    if (CasTreeContains(x, constant) != 0) {
      CasFreeTree(F);
      CasFreeTree(k);
      return CasReplaceByError(node, kCasErrDependentValue);
    }
    if (CasIsRelation(constant) != 0) {
      CasFreeTree(F);
      CasFreeTree(k);
      return CasReplaceByError(node, kCasErrArgumentType);
    }
    CasNode* result = CasMakeSum(F, CasNewUnary(kOpHeavy, CasCopyTree(constant)));
    CasFreeTree(node);
    return Scaled(k, result);
  }
  if (n != 4) {
    CasFreeTree(accumulated);
    CasFreeTree(node);
    return Scaled(k, F);
  }
  CasNode* value = CasDefiniteValue(node, F, accumulated);
  if (value->opcode == kOpIntegral) {
    // No limit could be taken: the integral stays, with its log factor.
    CasFreeTree(value);
    return Scaled(k, Final(node));
  }
  CasFreeTree(node);
  if (value->opcode == kOpFailed || value->opcode == kOpError) {
    CasFreeTree(k);
    return value;
  }
  return Scaled(k, value);
}
