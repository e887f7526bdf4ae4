/*
 * Rewrites a tree as one numerator over one denominator, and answers the combine, numerator and
 * denominator commands from that. CasNormalForm works from the operands up, simplifies each level
 * again and passes it to CasToCommonDenominator, which splits sums, products and complex literals
 * and rebuilds them as numerator times denominator^-1. CasSplitNumDen separates factors without
 * cancelling; CasSplitNumDenReduced sends sums, products and positive integer powers to splitters
 * that also cancel. Splitters take over the tree they are given and hand two new trees to the
 * caller. Errors travel as error nodes in the numerator, and broken preconditions raise
 * kCasErrInternal.
 */
#include "backup/algebra/simplify/rational/cas_normal_form.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

namespace {

// Guards reads of u.links.first: it accepts null and leaves, and answers false for an operator
// node that is still empty.
bool HasOperands(const CasNode* node) {
  return node != nullptr && !CasIsLeaf(node) && node->count > 0 && node->u.links.first != nullptr;
}

bool NormalIsOne(const CasNode* x) { return CasIsSmallInt(x, 1) != 0; }

// One factor stands for itself; several are simplified as a product.
CasNode* TidyProduct(CasNode* collecting) {
  // Nothing was collected, so the product is 1 and only the empty shell is released.
  if (!HasOperands(collecting)) {
    CasFree(collecting);
    return CasNewOne();
  }
  if (collecting->count == 1) return CasUnwrap(collecting);
  // The operands were appended one by one to a node made empty, so its const flag is brought up to
  // date before simplifying.
  CasUpdateConstFlag(collecting);
  return CasSimplifyProduct(collecting);
}

CasNode* EmptyProduct() { return CasNewNode(kOpProduct, 0); }

// The least common multiple of two positive integer leaves (taken over):
// a times the numerator of b/a in lowest terms.
CasNode* LcmOfIntegers(CasNode* a, CasNode* b) {
  // For a = 4 and b = 6 the ratio is 3/2, so the result is 4 * 3 = 12. For a = 3 and b = 6 the
  // ratio is the integer 2, taken whole, which gives 6.
  CasNode* ratio = CasFractionOf(b, CasCopyTree(a));
  CasNode* top = ratio->opcode == kOpFraction ? CasCopyTree(ratio->u.links.first) : CasCopyTree(ratio);
  CasFreeTree(ratio);
  return CasMakeProduct(a, top);
}

// Returns a borrowed pointer into the literal; it is valid only until the literal is consumed.
const CasNode* ImagPart(const CasNode* literal) { return literal->u.links.cells->operand; }

CasNode* MinusOneTimes(CasNode* x) { return CasMultiplyExpand(CasNewMinusOne(), x); }

CasNode* OverDenominator(CasNode* numerator, CasNode* denominator) {
  return CasMakeProduct(numerator, CasMakePower(denominator, CasNewMinusOne()));
}

// Both commands normalise and split in the same way and free the half not asked for. The checks
// come before CasUnwrap because they replace the whole node, and their result is then the answer.
CasNode* NumeratorOrDenominator(CasNode* node, std::uint8_t opcode, bool wantNumerator) {
  if (node == nullptr || node->opcode != opcode || !HasOperands(node)) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckUnaryArgNoRel(&node)) return node;
  CasNode* argument = CasUnwrap(node);
  // A leaf has no parts to bring together, so it goes straight to the split.
  if (!CasIsLeaf(argument)) argument = CasEvaluate(CasNormalForm(argument));
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDenChecked(argument, &numerator, &denominator);
  CasFreeTree(wantNumerator ? denominator : numerator);
  return wantNumerator ? numerator : denominator;
}

}  // namespace

// Follows first operands only, so the answer depends on the stored order: a product stored as (-2,
// x) gives 1, a sum stored as (x, -3) gives 0. Null, names and other operators count as not
// negative.
int CasHasNegativeLead(const CasNode* x) {
  if (x == nullptr) return 0;
  cas::RecursionGuard guard;
  switch (x->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
      return CasNumberIsNegative(x) ? 1 : 0;
    case kOpComplex: {
      if (!HasOperands(x) || x->count != 2) return 0;
      const CasNode* re = x->u.links.first;
      // A zero real part has no sign to give, so the imaginary part decides: 0 - 2i counts as
      // negative, 1 - 2i does not.
      return CasIsRealNumber(re) && CasNumberSign(re) == 0 ? CasHasNegativeLead(ImagPart(x)) : CasHasNegativeLead(re);
    }
    case kOpProduct:
    case kOpSum:
      return HasOperands(x) ? CasHasNegativeLead(x->u.links.first) : 0;
    default:
      return 0;
  }
}

// Takes over part. A 1 is dropped only once two operands are present, so the first two factors are
// appended even when they are 1; TidyProduct's simplification then sees them.
void CasAppendFactorUnlessOne(CasNode* part, CasNode* collecting) {
  if (NormalIsOne(part) && collecting->count >= 2) {
    CasFreeTree(part);
    return;
  }
  CasAppendOperand(collecting, part);
}

// Consumes the tree and does not compare top with bottom, so common factors stay in both. The base
// of a power is not looked into either: (a/b)^2 comes back whole over 1. A null tree gives a null
// numerator over 1.
void CasSplitNumDen(CasNode* tree, CasNode** numerator, CasNode** denominator) {
  *numerator = nullptr;
  *denominator = nullptr;
  if (tree == nullptr) {
    *denominator = CasNewOne();
    return;
  }
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpFraction:
      CasSplitBinary(tree, numerator, denominator);
      return;
    case kOpPower: {
      if (tree->count != 2 || !HasOperands(tree) || tree->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
      // An exponent with a negative lead moves the power below the line with its sign turned: x^-3
      // gives 1 over x^3, and x^-1 gives 1 over plain x.
      if (!CasHasNegativeLead(CasSecondOperand(tree))) break;
      CasNode* base = nullptr;
      CasNode* exponent = nullptr;
      CasSplitBinary(tree, &base, &exponent);
      CasNode* positive = MinusOneTimes(exponent);
      *numerator = CasNewOne();
      if (NormalIsOne(positive)) {
        CasFreeTree(positive);
        *denominator = base;
      } else {
        *denominator = CasNewPowerNode(base, positive);
      }
      return;
    }
    case kOpProduct: {
      if (!HasOperands(tree)) break;
      // Each factor is split and its halves collected apart. For 3/4 * x * y^-2 the top collects 3
      // and x, the last 1 being dropped, and the bottom collects 4, 1 and y^2.
      CasNode* top = EmptyProduct();
      CasNode* bottom = EmptyProduct();
      CasNode* factor = tree->u.links.first;
      CasOperandCell* cells = tree->u.links.cells;
      // Only the shell goes; its operands and cells were read out first and are now owned by the
      // loop.
      CasFree(tree);
      while (factor != nullptr) {
        CasNode* n = nullptr;
        CasNode* d = nullptr;
        CasSplitNumDen(factor, &n, &d);
        CasAppendFactorUnlessOne(n, top);
        CasAppendFactorUnlessOne(d, bottom);
        if (cells == nullptr) break;
        // The link and the operand must be read before the cell is freed.
        CasOperandCell* next = cells->next;
        factor = cells->operand;
        CasFree(cells);
        cells = next;
      }
      *numerator = TidyProduct(top);
      *denominator = TidyProduct(bottom);
      return;
    }
    case kOpComplex: {
      if (tree->count != 2 || !HasOperands(tree)) break;
      const CasNode* re = tree->u.links.first;
      const CasNode* im = ImagPart(tree);
      // The multiplier that clears both parts of fractions: 1/2 + 3/4i has denominators 2 and 4,
      // so common is 4 and the numerator becomes 2 + 3i.
      CasNode* common = nullptr;
      if (re->opcode == kOpFraction && im->opcode == kOpFraction)
        common = LcmOfIntegers(CasCopyTree(CasSecondOperand(re)), CasCopyTree(CasSecondOperand(im)));
      else if (re->opcode == kOpFraction)
        common = CasCopyTree(CasSecondOperand(re));
      else if (im->opcode == kOpFraction)
        common = CasCopyTree(CasSecondOperand(im));
      // Neither part is a fraction, so the literal stays whole over 1.
      if (common == nullptr) break;
      *numerator = CasMakeProduct(tree, CasCopyTree(common));
      *denominator = common;
      return;
    }
    default:
      break;
  }
  *numerator = tree;
  *denominator = CasNewOne();
}

// Splitting factor by factor can leave the same factor above and below, so the two halves are
// cancelled against each other afterwards.
void CasSplitProductReduced(CasNode* product, CasNode** numerator, CasNode** denominator) {
  if (product == nullptr || product->opcode != kOpProduct) CasRaiseError(kCasErrInternal);
  CasSplitNumDen(product, numerator, denominator);
  // Over 1 there is nothing to cancel (the gcd with 1 is 1).
  if (!NormalIsOne(*denominator)) CasCancelCommonFactorPair(numerator, denominator);
}

// Splits the base and raises both halves: (a/b)^3 gives a^3 over b^3. That the exponent is a
// positive integer is tested by CasSplitNumDenReduced, not here.
void CasSplitIntegerPower(CasNode* power, CasNode** numerator, CasNode** denominator) {
  if (power == nullptr || power->opcode != kOpPower || power->count != 2) CasRaiseError(kCasErrInternal);
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDenReduced(power->u.links.first, &n, &d);
  power->u.links.first = n;
  // The base has just been replaced, so the power must not go into evaluation still marked final.
  power->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  // Copied now because CasEvaluate consumes the power together with its exponent.
  CasNode* exponent = CasCopyTree(CasSecondOperand(power));
  *numerator = CasEvaluate(power);
  *denominator = CasMakePower(d, exponent);
}

// Keeps a running fraction N/D and adds the terms to it one at a time, cancelling after each
// general step so that the intermediate polynomials stay small.
void CasSplitSumOverCommonDenominator(CasNode* sum, CasNode** numerator, CasNode** denominator) {
  if (sum == nullptr || sum->opcode != kOpSum || !HasOperands(sum) || sum->u.links.cells == nullptr)
    CasRaiseError(kCasErrInternal);
  CasNode* first = sum->u.links.first;
  CasOperandCell* cells = sum->u.links.cells;
  CasFree(sum);
  CasNode* N = nullptr;
  CasNode* D = nullptr;
  CasSplitNumDenReduced(first, &N, &D);
  // The running numerator is expanded again with every term; its terms that
  // expand to themselves are not walked again.
  CasExpandMemo local;
  // An expansion memo already in force is reused; otherwise the local one serves this sum. The
  // local memo is declared before the scope that points to it, so it is destroyed after that
  // scope.
  CasExpandMemo& memo = CasGcdExpansionMemo() != nullptr ? *CasGcdExpansionMemo() : local;
  CasGcdExpansionScope sharedWithGcds(&memo);
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasNode* term = cells->operand;
    CasFree(cells);
    cells = next;
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    CasSplitNumDenReduced(term, &n, &d);
    if (NormalIsOne(D) && NormalIsOne(d) && N->opcode != kOpError && n->opcode != kOpError) {
      // Polynomial terms: over the common denominator 1 nothing cancels, so
      // the sum of the multiplied-out numerators is the whole step.
      CasFreeTree(d);
      N = CasMakeSum(CasExpandRemembering(N, memo), CasExpandRemembering(n, memo));
      if (N->opcode == kOpError) {
        // D is already 1 here, so an error needs only the remaining terms released.
        CasFreeOperandCells(cells);
        break;
      }
      continue;
    }
    // Takes the common factor g out of both denominators, so each numerator is multiplied only by
    // what its own denominator lacks. For 1/(a*b) + 1/(b*c), g is b, D becomes a and d becomes c;
    // N is then c + a and D is b*a*c.
    CasNode* g = CasCancelCommonFactor(&D, &d);
    // Both numerators use copies of the reduced denominators, because the originals are consumed
    // when D is built below.
    N = CasExpandRemembering(CasMakeProduct(CasCopyTree(d), N), memo);
    n = CasExpandRemembering(CasMakeProduct(CasCopyTree(D), n), memo);
    N = CasMakeSum(N, n);
    D = CasMakeProduct(D, d);
    if (NormalIsOne(g))
      CasFreeTree(g);
    else
      D = CasMakeProduct(g, D);
    if (N->opcode == kOpError || D->opcode == kOpError) {
      // The error ends up in N over a denominator of 1, whichever side it arose on; if both
      // failed, N's error is kept.
      if (N->opcode != kOpError) {
        CasFreeTree(N);
        N = D;
      } else {
        CasFreeTree(D);
      }
      D = CasNewOne();
      CasFreeOperandCells(cells);
      break;
    }
    // The new numerator can share a factor with D even when the terms were reduced: 1/(x*(x+1)) +
    // 1/(x+1) gives (x+1)/((x+1)*x), which cancels to 1/x.
    CasCancelCommonFactorPair(&N, &D);
  }
  *numerator = N;
  *denominator = D;
}

// Null stands for 0 here, giving 0 over 1, whereas CasSplitNumDen leaves its numerator null. Sums
// recurse through this function for each term; negative or symbolic powers and one-term sums get
// the plain split.
void CasSplitNumDenReduced(CasNode* tree, CasNode** numerator, CasNode** denominator) {
  if (tree == nullptr) {
    *numerator = CasNewZero();
    *denominator = CasNewOne();
    return;
  }
  cas::RecursionGuard guard;
  if (tree->opcode == kOpSum && HasOperands(tree) && tree->count >= 2) {
    CasSplitSumOverCommonDenominator(tree, numerator, denominator);
  } else if (tree->opcode == kOpProduct) {
    CasSplitProductReduced(tree, numerator, denominator);
  } else if (tree->opcode == kOpPower && tree->count == 2 && CasSecondOperand(tree)->opcode == kOpInteger &&
             CasNumberSign(CasSecondOperand(tree)) > 0) {
    CasSplitIntegerPower(tree, numerator, denominator);
  } else {
    CasSplitNumDen(tree, numerator, denominator);
  }
}

void CasSplitNumDenChecked(CasNode* tree, CasNode** numerator, CasNode** denominator) {
  if (tree != nullptr && tree->opcode == kOpInfinity) {
    // An infinity without a sign has no usable numerator, so both halves become separate error
    // nodes and a caller can free either one. A signed infinity stays whole over 1.
    if (CasIsUnsignedInfinity(tree)) {
      CasFreeTree(tree);
      *numerator = CasNewErrorNode(kCasErrUndefined);
      *denominator = CasNewErrorNode(kCasErrUndefined);
      return;
    }
    *numerator = tree;
    *denominator = CasNewOne();
    return;
  }
  if (tree == nullptr || CasIsLeaf(tree)) {
    *numerator = tree;
    *denominator = CasNewOne();
    return;
  }
  CasSplitNumDen(tree, numerator, denominator);
}

CasNode* CasSumOverCommonDenominator(CasNode* sum) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitSumOverCommonDenominator(sum, &n, &d);
  return OverDenominator(n, d);
}

CasNode* CasProductOverCommonDenominator(CasNode* product) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitProductReduced(product, &n, &d);
  return OverDenominator(n, d);
}

CasNode* CasComplexOverCommonDenominator(CasNode* literal) {
  if (literal == nullptr || literal->opcode != kOpComplex || literal->count != 2) return literal;
  const CasNode* re = literal->u.links.first;
  const CasNode* im = ImagPart(literal);
  // With a zero part or no fraction the literal is left as it is; otherwise 1/2 + 3/4i becomes (2
  // + 3i) * 4^-1.
  if ((re->opcode != kOpFraction && im->opcode != kOpFraction) || CasIsZero(re) || CasIsZero(im)) return literal;
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  // The split consumes the literal, so re and im must not be read after this call.
  CasSplitNumDenChecked(literal, &n, &d);
  CasNode* product = CasNewBinaryConst(kOpProduct, n, CasNewPowerNode(d, CasNewMinusOne()));
  // CasEvalCombine looks for this mark and returns such a product without evaluating it again.
  product->flags |= kCasFlagFinal;
  return product;
}

// Works on the top level only, except that lists and matrices are handled element by element.
// Nested sums are the business of CasNormalForm, which has treated the operands before it calls
// this.
CasNode* CasToCommonDenominator(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || !HasOperands(tree)) return tree;
  cas::RecursionGuard guard;
  // The terms' factors meet one another in many gcds.
  CasGcdExpansionScope sharedExpansions;
  switch (tree->opcode) {
    case kOpList:
      CasMapOperands(&tree, CasToCommonDenominator);
      return tree;
    case kOpMatrix:
      CasMapMatrixElements(&tree, CasToCommonDenominator);
      return tree;
    case kOpSum:
      return tree->count >= 2 ? CasSumOverCommonDenominator(tree) : tree;
    case kOpProduct:
      return CasProductOverCommonDenominator(tree);
    case kOpComplex:
      return CasComplexOverCommonDenominator(tree);
    default:
      return tree;
  }
}

// For 1/x + 1/y the result is (x + y) * (x*y)^-1. Arguments of other functions, and bases under
// exponents that are not integers, are not normalised.
CasNode* CasNormalForm(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  if (HasOperands(tree)) {
    switch (tree->opcode) {
      case kOpList:
      case kOpEqual:
      case kOpLess:
      case kOpGreater:
      case kOpLessEqual:
      case kOpGreaterEqual:
      case kOpNotEqual:
        CasMapOperands(&tree, CasNormalForm);
        // An error from an operand replaces the whole tree, so it is returned before the
        // simplifier for the old opcode can receive it.
        if (tree->opcode == kOpError) return tree;
        break;
      case kOpProduct:
        CasMapOperands(&tree, CasNormalForm);
        if (tree->opcode == kOpError) return tree;
        tree = CasSimplifyProduct(tree);
        break;
      case kOpSum:
        CasMapOperands(&tree, CasNormalForm);
        if (tree->opcode == kOpError) return tree;
        tree = CasSimplifySum(tree);
        break;
      case kOpPower:
        if (tree->count == 2 && CasSecondOperand(tree)->opcode == kOpInteger)
          tree->u.links.first = CasNormalForm(tree->u.links.first);
        tree = CasSimplifyPower(tree);
        break;
      default:
        break;
    }
  }
  if (tree->opcode == kOpError) return tree;
  // Simplifying may have changed the opcode, so this call chooses its case by the tree as it now
  // stands.
  return CasToCommonDenominator(tree);
}

// Gives the same kind of result as CasNormalForm but as two trees; a failure comes back as the
// error over 1.
void CasNormalFormSplit(CasNode* tree, CasNode** numerator, CasNode** denominator) {
  auto failed = [&](CasNode* error) {
    *numerator = error;
    *denominator = CasNewOne();
  };
  if (tree != nullptr && HasOperands(tree)) {
    if (tree->opcode == kOpSum) {
      CasMapOperands(&tree, CasNormalForm);
      if (tree->opcode == kOpError) return failed(tree);
      tree = CasSimplifySum(tree);
    }
    // Not an else of the sum case: simplifying a sum can leave a product or a power, which then
    // needs its own pass.
    if (tree->opcode == kOpProduct && HasOperands(tree)) {
      CasMapOperands(&tree, CasNormalForm);
      if (tree->opcode == kOpError) return failed(tree);
      tree = CasSimplifyProduct(tree);
    } else if (tree->opcode == kOpPower && tree->count == 2 && CasSecondOperand(tree)->opcode == kOpInteger) {
      tree->u.links.first = CasNormalForm(tree->u.links.first);
      tree = CasSimplifyPower(tree);
    }
  }
  CasSplitNumDen(CasToCommonDenominator(tree), numerator, denominator);
}

CasNode* CasEvalCombine(CasNode* node) {
  if (node == nullptr) return node;
  if (node->opcode != kOpCombine || !HasOperands(node)) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpList) return CasThreadOverOperands(node);
  if (node->u.links.first->opcode == kOpMatrix) return CasMapOverMatrix(node);
  if (CasCheckUnaryArgRel(&node)) return node;
  CasNode* argument = CasUnwrap(node);
  if (CasIsLeaf(argument)) return argument;
  CasNode* result = CasNormalForm(argument);
  // Only the top node's mark counts. It is cleared on the way out, so the caller receives an
  // ordinary product.
  if ((result->flags & kCasFlagFinal) != 0 && result->opcode == kOpProduct) {
    result->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
    return result;
  }
  return CasEvaluate(result);
}

// For 1/x + 1/y this gives x + y, and CasEvalDenominator gives x*y.
CasNode* CasEvalNumerator(CasNode* node) { return NumeratorOrDenominator(node, kOpNumerator, true); }

CasNode* CasEvalDenominator(CasNode* node) { return NumeratorOrDenominator(node, kOpDenominator, false); }
