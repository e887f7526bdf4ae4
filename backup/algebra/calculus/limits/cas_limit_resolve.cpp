// abs, signum, int, intg and frac near the point: replaced by what they
// equal on the side of the point the limit approaches from, where that is
// decided by the argument's value and slope; and the side of 0 from which
// an expression with the limit 0 approaches it.

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

using cas::series::Operands;
using cas::series::SetOperands;

namespace cas::limits {

namespace {

// -1, 0 or 1; 2 when undecided.
int SignOf(const CasNode* value) {
  if (CasIsPlusInfinity(value) != 0) return 1;
  if (CasIsMinusInfinity(value) != 0) return -1;
  if (CasIsZero(value) != 0) return 0;
  if (CasIsPositiveConstant(value) != 0) return 1;
  if (CasIsNegativeConstant(value) != 0) return -1;
  // Covers symbolic values, whose sign depends on a name, as well as the other forms the tests
  // above leave open. Callers must tell this 2 apart from 0, which means the value is zero.
  return 2;
}

// The sign of u'(point) times the direction; 0 when undecided.
int SlopeSign(const CasNode* u, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  const int side = DirectionSign(direction);
  // Without a side the slope cannot tell whether u lies above or below its value at the point.
  if (side == 0) return 0;
  CasNode* slope = AtPoint(CasDerivative(CasCopyTree(u), variable), variable, point);
  const int sign = SignOf(slope);
  CasFreeTree(slope);
  // The result is 1 when u lies above its value at the point on the approached side. For u = 1 - x
  // from below, slope -1 times side -1 gives 1. A zero slope, as for x^2 at 0, also ends as 0, so
  // it counts as undecided.
  return sign == 2 ? 0 : sign * side;
}

using Resolver = CasNode* (*)(CasNode*, const CasNode*, const CasNode*, const CasNode*);

// Operands first, then the node itself; a changed node is evaluated again.
CasNode* Walk(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
              Resolver resolve) {
  if (tree == nullptr || CasIsLeaf(tree) || CasTreeContains(variable, tree) == 0) return tree;
  std::vector<CasNode*> operands = Operands(tree);
  bool changed = false;
  for (CasNode*& operand : operands) {
    CasNode* before = operand;
    operand = Walk(operand, variable, point, direction, resolve);
    // A resolver returns the same pointer when it leaves a node alone, so comparing pointers is
    // enough to detect a replacement.
    changed = changed || operand != before;
  }
  SetOperands(tree, operands);
  if (changed) tree = CasEvaluate(tree);
  return resolve(tree, variable, point, direction);
}

// Takes over node and returns either it or its replacement. For abs(x - 2) at 2 from below, the
// value is 0 and slope 1 times side -1 gives -1, so the result is -1 times (x - 2).
CasNode* ResolveAbsSignumNode(CasNode* node, const CasNode* variable, const CasNode* point,
                              const CasNode* direction) {
  if ((node->opcode != kOpAbs && node->opcode != kOpSignum) || node->count != 1) return node;
  const CasNode* u = node->u.links.first;
  // The sign at the point carries over to nearby points only if u has no jump there.
  if (CasIsContinuousIn(u, variable, point) == 0) return node;
  CasNode* value = AtPoint(CasCopyTree(u), variable, point);
  int sign = SignOf(value);
  CasFreeTree(value);
  if (sign == 0) sign = SlopeSign(u, variable, point, direction);
  if (sign != 1 && sign != -1) return node;
  // abs keeps u itself rather than its value at the point, because the expression around it still
  // has to vary with the variable.
  CasNode* result = node->opcode == kOpAbs ? CasCopyTree(u) : CasNewOne();
  if (sign < 0) result = CasMakeProduct(CasNewMinusOne(), result);
  CasFreeTree(node);
  return result;
}

CasNode* Apply(std::uint8_t op, const CasNode* value) { return CasMakeUnary(op, CasCopyTree(value)); }

// Unlike abs, these become the constant they tend to from the approached side. The value v of the
// argument picks the case: an integer needs the slope, since the functions can jump there, while
// other constants are mostly put in directly.
CasNode* ResolveIntFracNode(CasNode* node, const CasNode* variable, const CasNode* point,
                            const CasNode* direction) {
  const std::uint8_t op = node->opcode;
  if ((op != kOpInt && op != kOpIntg && op != kOpFrac) || node->count != 1) return node;
  const CasNode* u = node->u.links.first;
  if (CasIsContinuousIn(u, variable, point) == 0) return node;
  CasNode* v = AtPoint(CasCopyTree(u), variable, point);
  CasNode* result = nullptr;
  if (v->opcode == kOpInteger) {
    const bool negative = CasNumberIsNegative(v) != 0;
    // int and frac both tend to 0 from either side of 0, so no slope is needed. intg does jump
    // there, from -1 to 0.
    const int slope = CasIsZero(v) != 0 && op != kOpIntg ? 0 : SlopeSign(u, variable, point, direction);
    if (CasIsZero(v) != 0 && op != kOpIntg) {
      result = CasNewZero();
    } else if (slope > 0) {
      // int cuts toward zero: just above -2, int(-1.9) is -1, which is v + 1, while just above 2
      // it stays 2.
      if (op == kOpInt) result = negative ? CasMakeSum(CasCopyTree(v), CasNewOne()) : CasCopyTree(v);
      if (op == kOpIntg) result = CasCopyTree(v);
      // frac keeps the sign of its argument, so just above -2 it is near -0.9 and tends to -1.
      if (op == kOpFrac) result = negative ? CasNewMinusOne() : CasNewZero();
    } else if (slope < 0) {
      // Just below 3, int(2.9) is 2, which is v - 1. Just below -2, int(-2.1) is still -2.
      if (op == kOpInt) result = negative ? CasCopyTree(v) : CasMakeDifference(CasCopyTree(v), CasNewOne());
      if (op == kOpIntg) result = CasMakeDifference(CasCopyTree(v), CasNewOne());
      if (op == kOpFrac) result = negative ? CasNewZero() : CasNewOne();
    }
  } else if (v->opcode == kOpComplex) {
    // A purely imaginary value is left alone: its integer part depends on
    // the imaginary part, which the side of approach does not decide.
    if (CasIsZero(v->u.links.first) == 0) result = Apply(op, v);
  } else if (CasIsNumericConstant(v) != 0 && CasTreeHasOpcode(v, kOpInfinity) == 0) {
    // The decimal fraction only shows whether v is away from an integer. The result is built from
    // the exact v.
    CasNode* fraction = CasFlushRealZeros(CasApproximate(CasMakeUnary(kOpFrac, CasCopyTree(v))));
    const bool fractional = CasIsZero(fraction) == 0;
    CasFreeTree(fraction);
    if (fractional) {
      result = Apply(op, v);
    } else if (op != kOpIntg) {
      // v is an integer in value but not in form. Only 0 can be settled here without the slope,
      // and only for int and frac; otherwise the node stays as it is.
      CasNode* approx = CasFlushRealZeros(CasApproximate(CasCopyTree(v)));
      if (CasIsZero(approx) != 0) result = Apply(op, v);
      CasFreeTree(approx);
    }
  }
  CasFreeTree(v);
  if (result == nullptr) return node;
  CasFreeTree(node);
  return result;
}

// 1 for an even integer, -1 for an odd one, 0 otherwise.
int IntegerParity(const CasNode* n) {
  if (n->opcode != kOpInteger) return 0;
  return BigTestBit(n->u.integer, 0) != 0 ? -1 : 1;
}

}  // namespace

// Returns 1 or -1 for the sign of tree close to the point, and 0 when undecided. A limit with a
// nonzero sign answers at once; only a limit of 0 goes on to the structure of the tree and, last,
// to its slope.
int CasLimitSignNear(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
                     int depth, int mode) {
  // Every nested call passes a larger depth, so this bounds the recursion.
  if (depth >= 7) return 0;
  CasNode* limit = SubLimit(tree, variable, point, direction, depth + 1, mode);
  const int sign = IsUndecided(limit) || limit->opcode == kOpError ? 2 : SignOf(limit);
  CasFreeTree(limit);
  if (sign == 1 || sign == -1) return sign;
  // A tree without the variable whose limit is 0 is 0 everywhere near the point and has no side.
  if (sign != 0 || CasTreeContains(variable, tree) == 0) return 0;
  if (CasTreesEqual(tree, variable) != 0) return point->opcode == kOpInfinity ? 0 : DirectionSign(direction);
  if (tree->opcode == kOpProduct) {
    int product = 1;
    for (const CasNode* factor : cas::OperandsOf(tree)) {
      // For x (x - 3) at 0 from above the factors give 1 and -1, so the product is -1. One
      // undecided factor leaves the whole product undecided.
      product *= CasLimitSignNear(factor, variable, point, direction, depth + 1, mode);
      if (product == 0) return 0;
    }
    return product;
  }
  if (tree->opcode == kOpPower && tree->count == 2) {
    const CasNode* base = tree->u.links.first;
    const CasNode* exponent = CasSecondOperand(tree);
    // A positive base stays positive under any real exponent: 2^(-1/x) at 0 from above tends to 0
    // through positive values.
    if (CasIsPositiveConstant(base) != 0) return 1;
    const int parity = IntegerParity(exponent);
    if (parity == 1) return 1;
    const int b = CasLimitSignNear(base, variable, point, direction, depth + 1, mode);
    if (b == 1) return 1;
    // An odd power has the sign of its base. Any other exponent, such as 1/2, decides nothing
    // unless the base is positive.
    return parity == -1 ? b : 0;
  }
  if (tree->opcode == kOpSum) {
    // sum = t * (sum / t): a term of known sign whose quotient's limit has
    // a known sign decides.
    for (const CasNode* term : cas::OperandsOf(tree)) {
      const int t = CasLimitSignNear(term, variable, point, direction, depth + 1, mode);
      if (t == 0) continue;
      // For x - x^2 at 0 from above, the term x has sign 1 and the quotient tends to 1, so the sum
      // is positive. A quotient tending to 0 says nothing, and the next term is tried.
      CasNode* ratio = CasMakeQuotient(CasCopyTree(tree), CasCopyTree(term));
      CasNode* limit = SubLimit(ratio, variable, point, direction, depth + 1, mode);
      CasFreeTree(ratio);
      const int r = IsUndecided(limit) || limit->opcode == kOpError ? 2 : SignOf(limit);
      CasFreeTree(limit);
      if (r == 1 || r == -1) return r * t;
    }
  }
  if (point->opcode == kOpInfinity) return 0;
  // u(point) = 0 for a continuous u: the side and the slope decide.
  const int side = DirectionSign(direction);
  if (side == 0 || CasIsContinuousIn(tree, variable, point) == 0) return 0;
  // For sin(x) at pi from above, the slope -1 times side 1 gives -1. A slope that is 0 or of
  // unknown sign leaves the answer at 0.
  CasNode* slope = AtPoint(CasDerivative(CasCopyTree(tree), variable), variable, point);
  const int s = SignOf(slope);
  CasFreeTree(slope);
  return s == 1 || s == -1 ? s * side : 0;
}

// Takes over tree, so callers must go on with the returned pointer. Inner nodes go first: in
// signum(abs(x)) at 0 from below, abs(x) becomes -x, which is positive there, so the signum
// becomes 1.
CasNode* CasResolveAbsSignum(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  return Walk(tree, variable, point, direction, ResolveAbsSignumNode);
}

CasNode* CasResolveIntFrac(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction) {
  return Walk(tree, variable, point, direction, ResolveIntFracNode);
}

}  // namespace cas::limits
