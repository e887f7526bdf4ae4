/*
 * Carries sums, products and powers over to relations: the new operator is worked out from the
 * signs of the sides, then left is combined with left and right with right. The sum and product
 * rules fold the relation operands pairwise through CasAddRelations or CasMultiplyRelations, work
 * the remaining operands into both sides where they can, and evaluate the result. The power rules
 * ask a finder for the operator before they change the tree. Where the signs leave the operator
 * open, the outcome is a domain error node. A <> borrows another operator while it passes through
 * the shared steps and gets its own back at the end.
 */
#include "backup/algebra/simplify/relations/cas_relation_arith.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

#include <utility>

namespace {

// For broken structure, which is raised as an internal error; undecidable mathematics comes back
// as an error node instead.
void Require(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

void RequireRelation(const CasNode* node) {
  Require(node != nullptr && CasIsRelation(node) && node->count == 2 && node->u.links.first != nullptr &&
          node->u.links.cells != nullptr);
}

// The first of two new sides that came out an error, the other freed; null
// when neither did.
CasNode* ErrorOfSides(CasNode* left, CasNode* right) {
  // When both sides are errors the left one wins and the right one is freed.
  if (left->opcode == kOpError) {
    CasFreeTree(right);
    return left;
  }
  if (right->opcode == kOpError) {
    CasFreeTree(left);
    return right;
  }
  return nullptr;
}

// Returns a reference, so an assignment replaces the side in place. The old side is not freed by
// that; it must have been handed over to whatever builds the new one.
CasNode*& LeftOf(CasNode* node) { return node->u.links.first; }
CasNode*& RightOf(CasNode* node) { return node->u.links.cells->operand; }
const CasNode* Left(const CasNode* node) { return node->u.links.first; }
const CasNode* Right(const CasNode* node) { return node->u.links.cells->operand; }

// To be called once the sides have been replaced, since the flag was set for the old operands.
void ClearConstant(CasNode* node) { node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant); }

// The sign may also be unknown, so a false Positive(x) does not mean that x is zero or negative.
int SignOf(const CasNode* x) { return CasCompareWithZero(x); }
bool Positive(const CasNode* x) { return SignOf(x) == kCasSignPositive; }
bool Negative(const CasNode* x) { return SignOf(x) == kCasSignNegative; }
bool IsZeroValue(const CasNode* x) { return SignOf(x) == kCasSignZero; }
bool PositiveConstant(const CasNode* x) { return CasIsPositiveConstant(x) != 0; }
bool NegativeConstant(const CasNode* x) { return CasIsNegativeConstant(x) != 0; }

bool IsStrict(std::uint8_t opcode) { return opcode == kOpLess || opcode == kOpGreater; }

// Zero counts as the less-than direction, so callers must pass a real direction.
std::uint8_t OpOf(int direction, bool strict) {
  if (direction > 0) return strict ? kOpGreater : kOpGreaterEqual;
  return strict ? kOpLess : kOpLessEqual;
}

// 1 when both sides are known non-negative, -1 when both are known
// non-positive, 0 otherwise.
int SignClass(const CasNode* relation) {
  // One side is enough: a non-negative smaller side pushes the larger one up too, and a
  // non-positive larger side holds the smaller one down. 2<x gives 1, x<-3 gives -1, and x<5 gives
  // 0.
  const bool greater = CasRelationDirection(relation) > 0;
  const CasNode* low = greater ? Right(relation) : Left(relation);
  const CasNode* high = greater ? Left(relation) : Right(relation);
  if (PositiveConstant(low) || CasIsZero(low)) return 1;
  if (NegativeConstant(high) || CasIsZero(high)) return -1;
  return 0;
}

bool SidesNonReal(const CasNode* relation) {
  return CasContainsNonReal(Left(relation)) != 0 || CasContainsNonReal(Right(relation)) != 0;
}

CasNode* ErrorFreeing(CasErrorCode code, CasNode* a, CasNode* b = nullptr) {
  CasFreeTree(a);
  CasFreeTree(b);
  return CasNewErrorNode(code);
}

// The remaining operands of a split node as one tree: null when there are
// none, the operand itself when there is one.
CasNode* RestAsTree(CasNode* rest) {
  if (rest == nullptr) return nullptr;
  if (rest->count == 0) {
    CasFreeTree(rest);
    return nullptr;
  }
  if (rest->count == 1) return CasUnwrap(rest);
  return rest;
}

bool HasErrorSides(const CasNode* relation) {
  // The node itself is tested as well, so callers may pass a bare error node.
  if (relation->opcode == kOpError) return true;
  for (const CasNode* side : cas::OperandsOf(relation))
    if (side->opcode == kOpError) return true;
  return false;
}

// The end of the sum and product rules: error sides collapse, a result that
// is no relation is error 16, a relation is evaluated.
CasNode* Finish(CasNode* result) {
  // Errors are looked at first: an error node is no relation either, and the test below would
  // replace its code by the domain error.
  if (HasErrorSides(result)) {
    CasCollapseErrors(&result);
    ClearConstant(result);
    return result;
  }
  if (!CasIsRelation(result)) return CasReplaceByError(result, kCasErrDomain);
  ClearConstant(result);
  return CasEvaluate(result);
}

// Equations are not counted, so x<>2 together with y=3 counts as one.
int CountRelationOperands(const CasNode* node) {
  int count = 0;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operand->opcode == kOpNotEqual || CasIsInequalityOp(operand->opcode)) ++count;
  return count;
}

// Sum of relation operands and the other terms: the rest is added to both
// sides.
CasNode* SumRelations(CasNode* sum, bool testNonReal) {
  CasNode* relation = nullptr;
  CasNode* rest = nullptr;
  if (!CasSplitRelationOperands(sum, &relation, &rest, CasAddRelations)) return CasNewErrorNode(kCasErrDomain);
  CasNode* others = RestAsTree(rest);
  if (others != nullptr) {
    // Adding a non-real term would leave sides that cannot be ordered. The <> rule passes false
    // here because it needs no order.
    if (testNonReal && CasContainsNonReal(others)) return ErrorFreeing(kCasErrDomain, relation, others);
    if (CasIsRelation(relation)) {
      // (x<3)+2 becomes x+2<3+2. The left side gets a copy and the right side the original, so
      // this order must stay.
      LeftOf(relation) = CasMakeSum(LeftOf(relation), CasCopyTree(others));
      RightOf(relation) = CasMakeSum(RightOf(relation), others);
    } else {
      CasFreeTree(others);
    }
  }
  return relation;
}

CasNode* ProductRelations(CasNode* product) {
  CasNode* relation = nullptr;
  CasNode* rest = nullptr;
  if (!CasSplitRelationOperands(product, &relation, &rest, CasMultiplyRelations))
    return CasNewErrorNode(kCasErrDomain);
  // The fold may have ended in an error node; that is passed up and the other factors are dropped.
  if (!CasIsRelation(relation)) {
    CasFreeTree(rest);
    return relation;
  }
  CasNode* constants = nullptr;
  CasNode* others = CasSplitConstantOperands(rest, &constants);
  CasNode* factor = RestAsTree(constants);
  if (factor != nullptr) {
    // The constant factors are evaluated together so that the sign of their product can be read.
    // (x<3)*(-2) turns into x*(-2)>3*(-2), and a factor 0 makes an equation of the relation.
    factor = CasDispatch(factor);
    const int sign = SignOf(factor);
    if (sign == kCasSignNegative)
      relation->opcode = CasMirrorRelationOp(relation->opcode);
    else if (sign == kCasSignZero)
      relation->opcode = kOpEqual;
    LeftOf(relation) = CasMakeProduct(LeftOf(relation), CasCopyTree(factor));
    RightOf(relation) = CasMakeProduct(RightOf(relation), factor);
  }
  CasNode* symbolic = RestAsTree(others);
  // The symbolic factors stay beside the relation in a raw product. That is no relation any more,
  // so for (x<3)*y Finish answers with the domain error.
  if (symbolic != nullptr) relation = CasNewBinaryRaw(kOpProduct, relation, CasDispatch(symbolic));
  return relation;
}

// Operator of a relation raised to r. S is the smaller side, B the larger.
bool InequalityOpFor(const CasNode* relation, const CasNode* r, std::uint8_t* op) {
  const std::uint8_t current = relation->opcode;
  const std::uint8_t mirrored = CasMirrorRelationOp(current);
  const bool greater = CasRelationDirection(relation) > 0;
  const CasNode* L = Left(relation);
  const CasNode* R = Right(relation);
  if (CasIsRelation(r)) return false;
  if (CasIsZero(r)) {
    // Both sides must be known to be non-zero, so that each gives 1. For 2<x the smaller side is
    // positive, hence x is too, and the result is an equation.
    const bool nonZero = greater ? (Negative(L) || Positive(R)) : (Positive(L) || Negative(R));
    if (!nonZero) return false;
    *op = kOpEqual;
    return true;
  }
  if (r->opcode == kOpInfinity) {
    if (!CasIsSignedInfinity(r)) return false;
    const bool plus = CasIsPlusInfinity(r) != 0;
    // Ranks where side^r tends to; 0 means undecided. For plus infinity a side above 1 ranks 3,
    // the side 1 ranks 2 and other non-negative sides 1. For minus infinity the scale is turned
    // round and the side must be positive. The operator follows from the ranks alone: 1/2<3 gives
    // ranks 1 and 3 and stays <, while 2<3 gives 3 and 3 and becomes an equation.
    auto code = [plus](const CasNode* side) {
      const int againstOne = CasCompareWithOne(side);
      if (plus) {
        if (againstOne == kCasSignPositive) return 3;
        if (againstOne == kCasSignZero) return 2;
        return CasIsNonNegative(side) ? 1 : 0;
      }
      if (againstOne == kCasSignPositive) return 1;
      if (againstOne == kCasSignZero) return 2;
      return Positive(side) ? 3 : 0;
    };
    const int cL = code(L);
    const int cR = code(R);
    if (cL == 0 || cR == 0) return false;
    *op = cL > cR ? kOpGreater : cL < cR ? kOpLess : kOpEqual;
    return true;
  }
  if (CasContainsNonReal(r)) return false;
  const CasNode* S = greater ? R : L;
  const CasNode* B = greater ? L : R;
  // Since S is the smaller side, a positive S makes B positive, and a negative B makes S negative,
  // so one test covers both sides.
  const bool sPositive = PositiveConstant(S) || Positive(S);
  const bool sNonNegative = PositiveConstant(S) || CasIsNonNegative(S);
  const bool bNegative = NegativeConstant(B) || Negative(B);
  auto decide = [op](std::uint8_t chosen) {
    *op = chosen;
    return true;
  };
  if (r->opcode == kOpInteger) {
    const bool odd = (BigMagnitude(r->u.integer)[0] & 1) != 0;
    // With both sides positive a reciprocal power turns the order: x>2 gives 1/x<1/2. With both
    // negative the parity decides: -3<-2 gives -1/3>-1/2 for exponent -1 but 1/9<1/4 for -2. Sides
    // of mixed or unknown sign stay undecided.
    if (CasNumberSign(r) < 0) {
      if (sPositive) return decide(mirrored);
      if (!bNegative) return false;
      return decide(odd ? mirrored : current);
    }
    // Odd powers rise over the whole real line, even ones from zero upwards. Below zero even
    // powers fall: -3<-2 gives 9>4. For -3<2 neither case holds, and the answer is false.
    if (odd || sNonNegative) return decide(current);
    if (bNegative || IsZeroValue(B)) return decide(mirrored);
    return false;
  }
  if (r->opcode == kOpFraction && r->count == 2) {
    const CasNode* p = r->u.links.first;
    const CasNode* q = CasSecondOperand(r);
    const bool rNegative = CasNumberSign(r) < 0;
    const bool pOdd = (BigMagnitude(p->u.integer)[0] & 1) != 0;
    const bool qEven = (BigMagnitude(q->u.integer)[0] & 1) == 0;
    if (sNonNegative) {
      if (!rNegative) return decide(current);
      // A zero side has no negative power, so this case is refused before the order is turned.
      if (IsZeroValue(S) || CasIsZero(S)) return false;
      return decide(mirrored);
    }
    // From here on S may be negative. An even root of it is not real, and in Complex mode a
    // fractional power of it need not be real, so no order can be given.
    if (CasComplexAllowed() || qEven) return false;
    if (!rNegative && pOdd) return decide(current);
    // Both sides are negative and q is odd. -8<-1 gives 4>1 for 2/3 and -1/2>-1 for -1/3, but
    // 1/4<1 for -2/3, the one combination that keeps the order.
    if (bNegative) return decide(!rNegative || pOdd ? mirrored : current);
    if (IsZeroValue(B) && !rNegative) return decide(pOdd ? current : mirrored);
    return false;
  }
  // For any other exponent just the sign of r is used, so the sides must lie where the power is
  // defined and monotonic: S positive for a negative r, non-negative for a positive one.
  const int rSign = SignOf(r);
  if (rSign == kCasSignNegative && sPositive) return decide(mirrored);
  if (rSign == kCasSignPositive && sNonNegative) return decide(current);
  return false;
}

// A <> survives when different sides cannot have the same power; otherwise the answer is false.
bool NotEqualOpFor(const CasNode* relation, const CasNode* r, std::uint8_t* op) {
  const CasNode* L = Left(relation);
  const CasNode* R = Right(relation);
  if (CasIsRelation(r)) return false;
  auto decide = [op](std::uint8_t chosen) {
    *op = chosen;
    return true;
  };
  if (CasIsZero(r)) return decide(kOpEqual);
  if (r->opcode == kOpInfinity) {
    if (!CasIsSignedInfinity(r)) return false;
    // The probe serves to reuse the ranking above on copies. That ranking does not look at the
    // direction, so the choice of > has no effect; equal ranks give an equation, different ones
    // keep <>.
    CasNode* probe = CasNewBinary(kOpGreater, CasCopyTree(L), CasCopyTree(R));
    std::uint8_t found = 0;
    const bool decided = InequalityOpFor(probe, r, &found);
    CasFreeTree(probe);
    if (!decided) return false;
    return decide(found == kOpEqual ? kOpEqual : kOpNotEqual);
  }
  if (CasIsOne(r) || CasIsMinusOne(r)) return decide(kOpNotEqual);
  // For a positive exponent y^r is zero just when y is, so x<>0 gives x^2<>0 even though squaring
  // in general can merge two values.
  const bool sideZero = CasIsZero(L) || CasIsZero(R);
  const bool rPositive = SignOf(r) == kCasSignPositive;
  if (r->opcode == kOpInteger) {
    const bool odd = (BigMagnitude(r->u.integer)[0] & 1) != 0;
    // An odd power is one-to-one over the reals, but not in Complex mode, where 1 has three cube
    // roots.
    if (odd && !CasComplexAllowed()) return decide(kOpNotEqual);
    if (rPositive && sideZero) return decide(kOpNotEqual);
    return false;
  }
  if (CasComplexAllowed()) {
    // Principal powers with an exponent below 1 in size shrink the angle range, so different
    // values stay different.
    if (CasIsRealNumber(r) && CasNumberAbsBelowOne(r)) return decide(kOpNotEqual);
  } else if (r->opcode == kOpFraction && r->count == 2 && (BigMagnitude(r->u.links.first->u.integer)[0] & 1) != 0) {
    return decide(kOpNotEqual);
  }
  if (rPositive && sideZero) return decide(kOpNotEqual);
  return false;
}

using OpFinder = bool (*)(const CasNode*, const CasNode*, std::uint8_t*);

CasNode* PowerOfRelation(CasNode* power, OpFinder find) {
  Require(power != nullptr && power->opcode == kOpPower && power->count == 2);
  CasNode* relation = power->u.links.first;
  RequireRelation(relation);
  CasNode* exponent = CasSecondOperand(power);
  // With an equation a=b as exponent, (x<y)^(a=b) becomes x^a<y^b or its counterpart. As a and b
  // are equal, an operator found for either one will do.
  if (exponent->opcode == kOpEqual && exponent->count == 2) {
    std::uint8_t op = 0;
    const bool found = find(relation, Left(exponent), &op) || find(relation, Right(exponent), &op);
    // The decision comes before the splits below because the replacement needs the whole power
    // node.
    if (!found) return CasReplaceByError(power, kCasErrDomain);
    CasNode* base = nullptr;
    CasNode* power2 = nullptr;
    CasSplitBinary(power, &base, &power2);
    CasNode* L = nullptr;
    CasNode* R = nullptr;
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(base, &L, &R);
    CasSplitBinary(power2, &a, &b);
    CasNode* left = CasMakePower(L, a);
    CasNode* right = CasMakePower(R, b);
    if (CasNode* error = ErrorOfSides(left, right)) return error;
    return CasEvaluate(CasNewBinaryRaw(op, left, right));
  }
  if (CasIsRelationOrTruth(exponent) || CasHasTruthValue(exponent) || exponent->opcode == kOpList ||
      exponent->opcode == kOpMatrix)
    return CasReplaceByError(power, kCasErrArgumentType);
  std::uint8_t op = 0;
  if (!find(relation, exponent, &op)) return CasReplaceByError(power, kCasErrDomain);
  // The finder has read the old operator by now; writing the new one earlier would falsify its
  // answer.
  relation->opcode = op;
  CasNode* result = CasThreadPairwise(power, op);
  return CasIsRelation(result) ? CasDispatch(result) : result;
}

}  // namespace

// An equation adopts the other operator, and a strict operator wins over a weak one: < with <=
// gives <. Two inequalities must already point the same way, which CasAddRelations sees to by
// swapping sides.
std::uint8_t CasCombinedRelationOp(const CasNode* a, const CasNode* b) {
  RequireRelation(a);
  RequireRelation(b);
  if (a->opcode == kOpEqual) return b->opcode;
  if (b->opcode == kOpEqual) return a->opcode;
  if (CasRelationDirection(a) != CasRelationDirection(b)) CasRaiseError(kCasErrInternal);
  return IsStrict(a->opcode) ? a->opcode : b->opcode;
}

CasNode* CasAddRelations(CasNode* a, CasNode* b) {
  RequireRelation(a);
  RequireRelation(b);
  const int da = CasRelationDirection(a);
  int db = CasRelationDirection(b);
  // Without an inequality there is no direction to reconcile, and the ordinary sum takes over.
  if (da == 0 && db == 0) return CasMakeSum(a, b);
  if (da != 0 && db != 0 && da != db) {
    // (x<3)+(y>1) is added as (x<3)+(1<y), which gives x+1<3+y.
    b = CasSwapRelationSides(b);
    db = da;
  }
  if ((da == 0 && SidesNonReal(a)) || (db == 0 && SidesNonReal(b))) return ErrorFreeing(kCasErrDomain, a, b);
  // The operator must be settled while b is still whole; the split below takes it apart.
  a->opcode = CasCombinedRelationOp(a, b);
  CasNode* bLeft = nullptr;
  CasNode* bRight = nullptr;
  CasSplitBinary(b, &bLeft, &bRight);
  LeftOf(a) = CasMakeSum(LeftOf(a), bLeft);
  RightOf(a) = CasMakeSum(RightOf(a), bRight);
  return a;
}

CasNode* CasMultiplyRelations(CasNode* a, CasNode* b) {
  RequireRelation(a);
  RequireRelation(b);
  int da = CasRelationDirection(a);
  int db = CasRelationDirection(b);
  if (da == 0 && db == 0) {
    if (a->opcode == kOpNotEqual || b->opcode == kOpNotEqual) {
      CasNode* notEqual = a->opcode == kOpNotEqual ? a : b;
      CasNode* other = notEqual == a ? b : a;
      // The <> travels as an equation so that the product can thread it. If the other relation has
      // a zero side, the product is a true equation, as in (x<>2)*(y=0), and stays one.
      notEqual->opcode = kOpEqual;
      if (CasIsZero(Left(other)) || CasIsZero(Right(other))) return CasMakeProduct(a, b);
      auto decidable = [](const CasNode* side) {
        const int sign = SignOf(side);
        return sign == kCasSignPositive || sign == kCasSignNegative;
      };
      // Multiplying by a common non-zero value keeps two sides different. One side of known sign
      // is enough, since the other side of an equation has the same value.
      if (!decidable(Left(other)) && !decidable(Right(other))) return ErrorFreeing(kCasErrDomain, a, b);
      // Marks the equations as standing for <> so the product threads them
      // without judging the equation.
      a->flags |= kCasFlagKeepShape;
      b->flags |= kCasFlagKeepShape;
      CasNode* product = CasMakeProduct(a, b);
      if (product->opcode == kOpEqual) {
        product->opcode = kOpNotEqual;
        product->flags &= static_cast<std::uint8_t>(~kCasFlagKeepShape);
      }
      return product;
    }
    return CasMakeProduct(a, b);
  }
  // Puts the inequality into a, so that b alone may be the equation below.
  if (da == 0) {
    std::swap(a, b);
    std::swap(da, db);
  }
  std::uint8_t op = 0;
  if (db != 0) {
    const int sa = SignClass(a);
    const int sb = SignClass(b);
    if (sa == 0 || sb == 0) return ErrorFreeing(kCasErrDomain, a, b);
    // da equal to sa means that the left side has the larger magnitude. b is swapped when its
    // larger magnitude lies on the other side, so that large meets large and small meets small.
    if ((da == sa && db != sb) || (da != sa && db == sb)) b = CasSwapRelationSides(b);
    const int s = sa == sb ? 1 : -1;
    // s is the sign of the products. (2<x)*(y<-3) has classes 1 and -1; b is swapped to -3>y, s is
    // -1, and the direction turns from less to greater: 2*(-3)>x*y.
    const int direction = sa != s ? -da : da;
    const bool strict = !(a->opcode != kOpLess && a->opcode != kOpGreater && b->opcode != kOpLess &&
                          b->opcode != kOpGreater);
    op = OpOf(direction, strict);
  } else {
    if (SidesNonReal(b)) return ErrorFreeing(kCasErrDomain, a, b);
    // Both sides of the equation have one value, so the sign may come from either, and a literal
    // zero on either overrides it. (x<5)*(y=-2) gives x*y>5*(-2).
    int sign = SignOf(Left(b));
    if (sign == kCasSignUnknown) sign = SignOf(Right(b));
    if (CasIsZero(Left(b)) || CasIsZero(Right(b))) sign = kCasSignZero;
    if (sign == kCasSignZero)
      op = kOpEqual;
    else if (sign == kCasSignPositive)
      op = a->opcode;
    else if (sign == kCasSignNegative)
      op = CasMirrorRelationOp(a->opcode);
    else
      return ErrorFreeing(kCasErrDomain, a, b);
  }
  // The new sides are built from copies, and after that both relations are freed whole.
  CasNode* left = CasMakeProduct(CasCopyTree(Left(a)), CasCopyTree(Left(b)));
  CasNode* right = CasMakeProduct(CasCopyTree(Right(a)), CasCopyTree(Right(b)));
  CasFreeTree(a);
  CasFreeTree(b);
  if (CasNode* error = ErrorOfSides(left, right)) return error;
  return CasNewBinaryRaw(op, left, right);
}

CasNode* CasSumWithInequality(CasNode* sum) {
  Require(sum != nullptr && sum->opcode == kOpSum);
  return Finish(SumRelations(sum, true));
}

CasNode* CasSumWithNotEqual(CasNode* sum) {
  Require(sum != nullptr && sum->opcode == kOpSum);
  // At most one <> or inequality is allowed: from x<>1 and y<>2 nothing follows about x+y.
  if (CountRelationOperands(sum) > 1) return CasReplaceByError(sum, kCasErrArgumentType);
  // The <> is disguised as > so that CasAddRelations treats it as the relation that sets the
  // operator. As it is the sole one with a direction, nothing can clash with it, and <> is put
  // back after the sum.
  if (sum->u.links.first != nullptr && sum->u.links.first->opcode == kOpNotEqual) sum->u.links.first->opcode = kOpGreater;
  for (CasOperandCell* cell = sum->u.links.cells; cell != nullptr; cell = cell->next)
    if (cell->operand->opcode == kOpNotEqual) cell->operand->opcode = kOpGreater;
  CasNode* result = SumRelations(sum, false);
  if (HasErrorSides(result) || !CasIsRelation(result)) return Finish(result);
  result->opcode = kOpNotEqual;
  ClearConstant(result);
  return CasEvalNotEqual(result);
}

CasNode* CasProductWithInequality(CasNode* product) {
  Require(product != nullptr && product->opcode == kOpProduct);
  return Finish(ProductRelations(product));
}

CasNode* CasProductWithNotEqual(CasNode* product) {
  Require(product != nullptr && product->opcode == kOpProduct);
  if (CountRelationOperands(product) > 1) return CasReplaceByError(product, kCasErrArgumentType);
  CasNode* result = ProductRelations(product);
  if (HasErrorSides(result) || !CasIsRelation(result)) return Finish(result);
  ClearConstant(result);
  // A zero factor has turned the <> into a true equation, which is judged as such. Any other
  // operator is set back to <>, whatever a negative factor did to it.
  if (result->opcode == kOpEqual) return CasEvalEquation(result);
  result->opcode = kOpNotEqual;
  return CasEvalNotEqual(result);
}

CasNode* CasPowerOfInequality(CasNode* power) { return PowerOfRelation(power, InequalityOpFor); }
CasNode* CasPowerOfNotEqual(CasNode* power) { return PowerOfRelation(power, NotEqualOpFor); }

// A query that leaves the power as it is. op is written when the answer is 1 and untouched when it
// is 0; the same holds for the <> variant below.
int CasPowerInequalityOp(const CasNode* power, std::uint8_t* op) {
  Require(power != nullptr && power->opcode == kOpPower && power->count == 2 && op != nullptr);
  RequireRelation(power->u.links.first);
  return InequalityOpFor(power->u.links.first, CasSecondOperand(power), op) ? 1 : 0;
}

int CasPowerNotEqualOp(const CasNode* power, std::uint8_t* op) {
  Require(power != nullptr && power->opcode == kOpPower && power->count == 2 && op != nullptr);
  RequireRelation(power->u.links.first);
  return NotEqualOpFor(power->u.links.first, CasSecondOperand(power), op) ? 1 : 0;
}
