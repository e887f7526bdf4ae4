// Trigonometric and hyperbolic functions as powers of e, and their
// inverses as logarithms (trigToExp and the workers behind it).

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace cas::trigrw {

namespace {

// The mark is for CasReevaluateMarked, which the entry points run once the whole walk is done; a
// node that no rule changes goes back unmarked.
CasNode* Flagged(CasNode* tree) {
  tree->flags |= kCasFlagReevaluate;
  return tree;
}

CasNode* Complex(std::int16_t re, std::int16_t im) {
  return CasNewBinaryConst(kOpComplex, CasNewIntegerFromShort(re), CasNewIntegerFromShort(im));
}

// c·i·x with the product distributed over a sum x.
CasNode* TimesImaginary(std::int16_t c, CasNode* x) { return CasMultiplyExpand(Complex(0, c), x); }

// Works on a copy of x, so callers can build the square first and still take the argument itself
// out of the node afterwards.
CasNode* Square(const CasNode* x) { return CasMakePower(CasCopyTree(x), CasNewTwo()); }
CasNode* Root(CasNode* radicand) { return CasMakePower(radicand, CasNewHalf()); }
CasNode* Ln(CasNode* x) { return CasNewUnary(kOpLn, x); }

// a·(e^(c·i·x) ± e^(-c·i·x)), the function's argument x taken over.
CasNode* ExpPair(CasNode* x, bool minus) {
  // The first exponent gets a copy because the second one takes x over; the order cannot be
  // swapped.
  CasNode* up = ExpPower(TimesImaginary(1, CasCopyTree(x)));
  CasNode* down = ExpPower(TimesImaginary(-1, x));
  return minus ? CasMakeDifference(up, down) : CasMakeSum(up, down);
}

CasNode* HyperbolicPair(CasNode* x, bool minus) {
  CasNode* up = ExpPower(CasCopyTree(x));
  CasNode* down = ExpPower(CasMakeProduct(CasNewMinusOne(), x));
  return minus ? CasMakeDifference(up, down) : CasMakeSum(up, down);
}

// (z - 1)/(z + 1) for z = e^exponent.
CasNode* TanhShape(CasNode* exponent) {
  CasNode* z = ExpPower(exponent);
  // z is needed in both numerator and denominator, and the difference takes z over, so the copy
  // must exist before it.
  CasNode* zCopy = CasCopyTree(z);
  return CasMakeQuotient(CasMakeDifference(z, CasNewOne()), CasMakeSum(zCopy, CasNewOne()));
}

// For x >= 1 or |x| < 1 the form is ln(x + sqrt(x^2 - 1)). Below -1 the sign is moved out of the
// logarithm as i·pi, which keeps its argument positive: x = -2 gives ln(sqrt(3) + 2) + i·pi.
CasNode* InverseCoshToLn(CasNode* node) {
  const CasNode* x = node->u.links.first;
  const int withOne = CasCompareWithOne(x);
  const int absWithOne = CasCompareAbsWithOne(x);
  if (withOne == kCasSignZero || withOne == kCasSignPositive || absWithOne == kCasSignNegative) {
    CasNode* root = Root(CasMakeDifference(Square(x), CasNewOne()));
    return Ln(CasMakeSum(CasUnwrap(node), root));
  }
  if (absWithOne == kCasSignPositive) {
    CasNode* root = Root(CasMakeDifference(Square(x), CasNewOne()));
    CasNode* log = Ln(CasMakeDifference(root, CasUnwrap(node)));
    return CasMakeSum(log, CasMakeProduct(CasNewImagUnit(), CasNewPi()));
  }
  // When the comparisons select neither form, the acosh stays as written and unmarked.
  return node;
}

}  // namespace

// Takes the node over and returns its replacement, or the node itself when no rule applies. sin
// and cos are rewritten whatever the switches say, tan needs tangents, sinh and cosh need
// hyperbolic, and tanh needs both.
CasNode* TrigNodeToExp(CasNode* node, bool tangents, bool hyperbolic) {
  if (IsAtom(node) || node->count != 1) return node;
  switch (node->opcode) {
    case kOpSin:
      // sin x = -i/2·(e^(ix) - e^(-ix)): at x = pi/2 the pair is i - (-i) = 2i, and -i/2·2i = 1.
      return Flagged(CasMakeProduct(CasMakeProduct(CasNewHalf(), Complex(0, -1)), ExpPair(CasUnwrap(node), true)));
    case kOpCos:
      return Flagged(CasMakeProduct(CasNewHalf(), ExpPair(CasUnwrap(node), false)));
    case kOpTan:
      if (!tangents) return node;
      // With z = e^(2ix), tan x = -i·(z - 1)/(z + 1): at x = pi/4, z = i, the quotient is i and
      // the product 1.
      return Flagged(CasMakeProduct(Complex(0, -1), TanhShape(TimesImaginary(2, CasUnwrap(node)))));
    case kOpSinh:
      if (!hyperbolic) return node;
      return Flagged(CasMakeProduct(CasNewHalf(), HyperbolicPair(CasUnwrap(node), true)));
    case kOpCosh:
      if (!hyperbolic) return node;
      return Flagged(CasMakeProduct(CasNewHalf(), HyperbolicPair(CasUnwrap(node), false)));
    case kOpTanh:
      if (!hyperbolic || !tangents) return node;
      return Flagged(TanhShape(CasMakeProduct(CasNewTwo(), CasUnwrap(node))));
    default:
      return node;
  }
}

// In each case what needs a copy of x is built before CasUnwrap takes the argument out of the
// node.
CasNode* InverseTrigNodeToLn(CasNode* node) {
  if (IsAtom(node) || node->count != 1) return node;
  const CasNode* x = node->u.links.first;
  switch (node->opcode) {
    case kOpAsin: {
      CasNode* root = Root(CasMakeDifference(CasNewOne(), Square(x)));
      // asin x = -i·ln(ix + sqrt(1 - x^2)): x = 1 leaves ln(i) = i·pi/2, so the result is pi/2.
      CasNode* sum = CasMakeSum(CasMakeProduct(CasNewImagUnit(), CasUnwrap(node)), root);
      return Flagged(CasMakeProduct(Complex(0, -1), Ln(sum)));
    }
    case kOpAcos: {
      CasNode* root = Root(CasMakeDifference(CasNewOne(), Square(x)));
      // Here i goes with the root, not with x: x = 0 gives -i·ln(i) = pi/2, and x = 1 gives
      // -i·ln(1) = 0.
      CasNode* sum = CasMakeSum(CasUnwrap(node), CasMakeProduct(CasNewImagUnit(), root));
      return Flagged(CasMakeProduct(Complex(0, -1), Ln(sum)));
    }
    case kOpAtan: {
      CasNode* numerator = CasMakeSum(CasNewImagUnit(), CasCopyTree(x));
      // atan x = i/2·ln((i + x)/(i - x)): for x = 1 the quotient is -i, its logarithm -i·pi/2, and
      // the result pi/4.
      CasNode* quotient = CasMakeQuotient(numerator, CasMakeDifference(CasNewImagUnit(), CasUnwrap(node)));
      return Flagged(CasMakeProduct(CasNewHalf(), CasMakeProduct(CasNewImagUnit(), Ln(quotient))));
    }
    case kOpAsinh: {
      CasNode* root = Root(CasMakeSum(Square(x), CasNewOne()));
      return Flagged(Ln(CasMakeSum(CasUnwrap(node), root)));
    }
    case kOpAtanh: {
      CasNode* up = Ln(CasMakeSum(CasNewOne(), CasCopyTree(x)));
      CasNode* down = Ln(CasMakeDifference(CasNewOne(), CasUnwrap(node)));
      return Flagged(CasMakeProduct(CasNewHalf(), CasMakeDifference(up, down)));
    }
    case kOpAcosh:
      return InverseCoshToLn(node);
    default:
      return node;
  }
}

}  // namespace cas::trigrw

namespace {

// Gives the rewrite the one-argument form MapBottomUp calls, with both switches on.
CasNode* AllToExp(CasNode* node) { return cas::trigrw::TrigNodeToExp(node, true, true); }

CasNode* ConstantHyperbolicToExp(CasNode* node) {
  if (node->opcode != kOpSinh && node->opcode != kOpCosh && node->opcode != kOpTanh) return node;
  // Any name or constant symbol in the argument keeps the function as it is: sinh(2) becomes
  // powers of e, sinh(x) does not.
  if (node->count != 1 || CasTreeHasOpcodeTriple(node, kOpName, kOpConst, kOpConstn) != 0) return node;
  return cas::trigrw::TrigNodeToExp(node, true, true);
}

}  // namespace

CasNode* CasTrigToExp(CasNode* tree) {
  return CasReevaluateMarked(cas::trigrw::MapBottomUp(tree, AllToExp));
}

CasNode* CasConstantHyperbolicToExp(CasNode* tree) {
  return CasReevaluateMarked(cas::trigrw::MapBottomUp(tree, ConstantHyperbolicToExp));
}

CasNode* CasInverseTrigToLn(CasNode* tree) {
  return CasReevaluateMarked(cas::trigrw::MapBottomUp(tree, cas::trigrw::InverseTrigNodeToLn));
}
