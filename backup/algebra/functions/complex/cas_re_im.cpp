/*
 * Real and imaginary parts are computed by one recursive routine, Part, with a flag choosing
 * between them. It splits equations, sums and products structurally, and falls back on expansion
 * and the conjugate for constants that no earlier rule settles. Names and non-algebraic forms
 * count as real in Real mode, while Complex mode keeps them under a held re or im. The command
 * handlers sort out relations before calling Part. The predicates at the end only inspect trees:
 * they judge from structure whether a value is real, or whether a tree is simple enough for
 * splitting or expansion.
 */
#include "backup/algebra/functions/complex/cas_re_im.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/complex/cas_conjugate.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

using cas::complexutil::IsComplexValue;

namespace {

bool ComplexMode() { return CasComplexAllowed() != 0; }

int ReImIsNameLike(const CasNode* t) {
  return t->opcode == kOpName || t->opcode == kOpString || t->opcode == kOpConst || t->opcode == kOpConstn ||
         t->opcode == kOpQualifiedName;
}

bool HoldsName(const CasNode* t) { return CasTreeAnyNode(t, ReImIsNameLike) != 0; }

// The value of each of these is real for every argument, so re returns the node itself and im
// returns 0.
bool IsPartOfOp(std::uint8_t op) { return op == kOpAbs || op == kOpArg || op == kOpRe || op == kOpIm; }

// The part-taker itself, as a raw node of its opcode (re 171, im 172).
CasNode* Held(std::uint8_t op, CasNode* t) { return CasNewUnary(op, t); }

// Real part of the expanded, summed form q; imaginary part likewise:
// (q + conj q)/2 and i (conj q - q)/2.
CasNode* PartOfConstant(CasNode* t, bool imaginary) {
  CasNode* q = CasFormToSum(CasComplexExpandTree(t));
  q = CasDispatch(q);
  // The copy is needed because CasConjugate takes its argument over while q is used again below.
  CasNode* conj = CasConjugate(CasCopyTree(q));
  if (!imaginary) return CasMakeProduct(CasNewHalf(), CasMakeSum(q, conj));
  // For q = 3 + 4i the difference conj - q is -8i, its half is -4i, and the final factor i turns
  // that into 4.
  CasNode* half = CasMakeProduct(CasNewHalf(), CasMakeDifference(conj, q));
  return CasMakeProduct(CasNewImagUnit(), half);
}

CasNode* Part(CasNode* t, bool imaginary);

// CasMapOperands is given a function of one operand, so the flag of Part is bound in these two
// wrappers.
CasNode* RealOf(CasNode* t) { return Part(t, false); }
CasNode* ImagOf(CasNode* t) { return Part(t, true); }

// Takes t over and returns the requested part. The order of the tests matters: relations, lists
// and matrices are dealt with first, so the arithmetic rules below see a single value.
CasNode* Part(CasNode* t, bool imaginary) {
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  const std::uint8_t op = imaginary ? kOpIm : kOpRe;
  if (t->opcode == kOpEqual && t->count == 2) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(t, &a, &b);
    return CasNewBinaryRaw(kOpEqual, Part(a, imaginary), Part(b, imaginary));
  }
  // In Real mode both sides count as real: re leaves the inequality as it is, and im answers with
  // the raw equation 0 = 0.
  if (t->opcode == kOpNotEqual && !ComplexMode()) {
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewBinaryRaw(kOpEqual, CasNewZero(), CasNewZero());
  }
  if (CasIsRelationOrTruth(t) || t->opcode == kOpList || t->opcode == kOpMatrix)
    return CasReplaceByError(t, kCasErrArgumentType);
  // Such a form is not expanded. Real mode takes it as real, so im is 0; Complex mode holds it.
  if (CasHasNonAlgebraicForm(t)) {
    if (ComplexMode()) return Held(op, t);
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewZero();
  }
  if (IsComplexValue(t)) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(t, &re, &im);
    // The split hands over both parts, so the one not asked for has to be freed here.
    CasFreeTree(imaginary ? re : im);
    return imaginary ? im : re;
  }
  if (t->opcode == kOpSum) {
    // Both parts are additive, so each operand is replaced by its own part and the sum is
    // evaluated again.
    CasMapOperands(&t, imaginary ? ImagOf : RealOf);
    return CasEvaluate(t);
  }
  if (t->opcode == kOpProduct && t->u.links.first != nullptr && t->u.links.cells != nullptr) {
    // The first factor is copied before the call below takes the whole product over.
    CasNode* f = CasCopyTree(t->u.links.first);
    CasNode* rest = CasProductAfterFirstFactor(t);
    // All four parts are needed for either result, since (a + bi)(c + di) = (ac - bd) + (ad +
    // bc)i. In Real mode i·x has the parts 0, 1 and x, 0, giving re = 0 and im = x. A longer
    // product is peeled one factor at a time through the recursion on rest.
    CasNode* reF = Part(CasCopyTree(f), false);
    CasNode* imF = Part(f, true);
    CasNode* reR = Part(CasCopyTree(rest), false);
    CasNode* imR = Part(rest, true);
    if (!imaginary)
      return CasMakeDifference(CasMakeProduct(reF, reR), CasMakeProduct(imF, imR));
    return CasMakeSum(CasMakeProduct(reF, imR), CasMakeProduct(imF, reR));
  }
  if (IsPartOfOp(t->opcode)) {
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewZero();
  }
  // Conjugation keeps the real part and negates the imaginary one, so the conjg node disappears:
  // im(conjg(u)) becomes -im(u).
  if (t->opcode == kOpConjg && t->count == 1) {
    CasNode* u = CasUnwrap(t);
    if (!imaginary) return CasMakeUnary(kOpRe, u);
    return CasMultiplyExpand(CasNewMinusOne(), CasMakeUnary(kOpIm, u));
  }
  // Sums and products were split above, so a name found here sits in a tree that no rule could
  // take apart.
  if (HoldsName(t)) {
    if (ComplexMode()) return Held(op, t);
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewZero();
  }
  if (t->opcode == kOpInfinity && t->count == 1) {
    CasNode* d = CasUnwrap(t);
    // A zero direction means an unsigned infinity, which has no defined parts. The imaginary part
    // in Real mode is the exception and is 0.
    if (CasIsZero(d)) {
      if (imaginary && !ComplexMode()) {
        CasFreeTree(d);
        return CasNewZero();
      }
      return CasReplaceByError(d, kCasErrUndefined);
    }
    CasNode* r = Part(d, imaginary);
    // Returning the zero here avoids the indeterminate product of infinity and 0. For the
    // direction i, re is 0 and im is plus infinity times 1.
    if (CasIsZero(r)) return r;
    return CasMakeProduct(CasNewPlusInfinity(), r);
  }
  // A constant without non-real content is answered directly and spared the expansion.
  if (!CasContainsNonReal(t)) {
    if (!imaginary) return t;
    CasFreeTree(t);
    return CasNewZero();
  }
  return PartOfConstant(t, imaginary);
}

CasNode* UnwrapArg(CasNode* node) { return CasUnwrap(node); }

}  // namespace

// Takes the product over and returns what remains without its first factor, in general by dividing
// by that factor.
CasNode* CasProductAfterFirstFactor(CasNode* product) {
  // c·v over an exact number c other than 0 and ±1, in exact arithmetic:
  // c·c^-1 folds to the integer 1, which the product drops, leaving v as it
  // was.
  const CasNode* first = product->u.links.first;
  // Approximate arithmetic is excluded because there c·c^-1 need not be exactly 1. For 2·x the
  // shortcut returns a copy of x.
  if (product->count == 2 && first != nullptr && CasIsApproxArith() == 0 &&
      (first->opcode == kOpInteger || first->opcode == kOpFraction || first->opcode == kOpComplex) &&
      cas::canon::IsPlainExactDivisor(first)) {
    const CasNode* second = product->u.links.cells->operand;
    if (second != nullptr && second->opcode == kOpName) {
      CasNode* rest = CasCopyTree(second);
      CasFreeTree(product);
      return rest;
    }
  }
  // The divisor must be a copy, since first still belongs to the product that the quotient takes
  // over.
  return CasMakeQuotient(product, CasCopyTree(first));
}

CasNode* CasRealPartTree(CasNode* t) { return Part(t, false); }
CasNode* CasImagPartTree(CasNode* t) { return Part(t, true); }

CasNode* CasEvalRe(CasNode* node) {
  if (node == nullptr || node->opcode != kOpRe || node->count != 1) CasRaiseError(kCasErrInternal);
  // In Complex mode an inequality is not handled here and goes on to Part, which reports an
  // argument error. In Real mode it is handled together with equations.
  const int handled = ComplexMode() ? CasCheckUnaryArgEq(&node) : CasCheckUnaryArgEqNe(&node);
  if (handled) return node;
  return CasRealPartTree(UnwrapArg(node));
}

CasNode* CasEvalIm(CasNode* node) {
  if (node == nullptr || node->opcode != kOpIm || node->count != 1) CasRaiseError(kCasErrInternal);
  if (ComplexMode()) {
    if (CasCheckUnaryArgEq(&node)) return node;
  } else {
    if (CasCheckUnaryArg(&node)) return node;
    // The operand is read only after the check, which may have replaced the node.
    CasNode* x = node->u.links.first;
    if (x->opcode == kOpEqual || x->opcode == kOpNotEqual) {
      // im(a <> b) in Real mode is im(a) = im(b).
      CasNode* a = nullptr;
      CasNode* b = nullptr;
      // The unwrapped relation is split and both sides get an im node of their own. An equation
      // takes the same path, so the result is an equation in either case.
      CasSplitBinary(CasUnwrap(node), &a, &b);
      return CasNewBinaryRaw(kOpEqual, CasMakeUnary(kOpIm, a), CasMakeUnary(kOpIm, b));
    }
    // The remaining relations, such as orderings, have no imaginary part to compare.
    if (CasIsRelation(x)) return CasReplaceByError(node, kCasErrArgumentType);
  }
  return CasImagPartTree(UnwrapArg(node));
}

namespace {

// Joint verdict over the operands: one non-real operand decides at once, otherwise one unknown
// operand makes the whole unknown. Real is answered only when every operand is real, and a node
// without operands is unknown.
int Combine(const CasNode* t) {
  const auto operands = cas::OperandsOf(t);
  if (operands.empty()) return kCasRealUnknown;
  bool unknown = false;
  for (const CasNode* operand : operands) {
    const int r = CasMayBeNonReal(operand);
    if (r == kCasRealNo) return kCasRealNo;
    if (r == kCasRealUnknown) unknown = true;
  }
  return unknown ? kCasRealUnknown : kCasRealYes;
}

}  // namespace

// Contrary to what the name suggests, kCasRealYes means the value is taken as real and kCasRealNo
// as non-real. The answer comes from structure alone, without evaluating or changing the tree, so
// callers must allow for kCasRealUnknown.
int CasMayBeNonReal(const CasNode* t) {
  if (t == nullptr) return kCasRealUnknown;
  cas::RecursionGuard guard;
  switch (t->opcode) {
    case kOpName:
      return ComplexMode() ? kCasRealUnknown : kCasRealYes;
    case kOpInteger: case kOpReal: case kOpFraction: case kOpPi: case kOpE: case kOpAbs: case kOpArg:
      return kCasRealYes;
    case kOpInfinity:
      // Without a sign or direction there is nothing to judge; otherwise the direction decides.
      if (CasIsUnsignedInfinity(t) || t->u.links.first == nullptr) return kCasRealUnknown;
      return CasMayBeNonReal(t->u.links.first);
    case kOpComplex: case kOpSymbolicComplex:
      if (t->count != 2 || t->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
      // A literal or form is real exactly when its imaginary part is zero.
      return CasIsZero(t->u.links.cells->operand) ? kCasRealYes : kCasRealNo;
    case kOpPower: {
      if (t->count != 2) return kCasRealUnknown;
      const CasNode* base = t->u.links.first;
      const CasNode* exponent = t->u.links.cells->operand;
      const int rb = CasMayBeNonReal(base);
      const int re = CasMayBeNonReal(exponent);
      if (rb == kCasRealNo || re == kCasRealNo) return kCasRealNo;
      if (rb == kCasRealUnknown || re == kCasRealUnknown) return kCasRealUnknown;
      if (base->opcode == kOpInteger || CasIsPositiveConstant(base)) return kCasRealYes;
      if (CasIsRealNumber(base) && CasNumberIsNegative(base) && exponent->opcode == kOpFraction) return kCasRealNo;
      return kCasRealUnknown;
    }
    case kOpProduct: case kOpSum: case kOpSignum: case kOpSin: case kOpCos: case kOpTan: case kOpAtan:
    case kOpSinh: case kOpCosh: case kOpTanh: case kOpAsinh:
      return Combine(t);
    case kOpLn: case kOpLog: {
      // A logarithm is judged only when it is constant, so ln(x) stays unknown even in Real mode.
      if ((t->flags & kCasFlagConstant) == 0 || t->u.links.first == nullptr) return kCasRealUnknown;
      const CasNode* x = t->u.links.first;
      const int r = CasMayBeNonReal(x);
      if (r != kCasRealYes) return r;
      // A real argument is not enough, since ln(-1) is non-real. Only zero or a provably positive
      // constant gives a real verdict.
      if (CasIsZero(x) || CasIsPositiveConstant(x)) return kCasRealYes;
      return kCasRealUnknown;
    }
    case kOpAsin: case kOpAcos: case kOpAcosh: case kOpAtanh: {
      if ((t->flags & kCasFlagConstant) == 0 || t->u.links.first == nullptr) return kCasRealUnknown;
      const int r = CasMayBeNonReal(t->u.links.first);
      // A real argument proves nothing for these functions: asin(2) is non-real while asin(1/2) is
      // real. A real verdict is therefore weakened to unknown, and the other two pass through.
      return r != kCasRealYes ? r : kCasRealUnknown;
    }
    case kOpFactorial:
      // Only the factorial of a plain name is judged, and it follows the verdict on the name,
      // which depends on the mode.
      if (t->u.links.first != nullptr && t->u.links.first->opcode == kOpName) return CasMayBeNonReal(t->u.links.first);
      return kCasRealUnknown;
    default:
      return kCasRealUnknown;
  }
}

// Accepts number leaves, infinities and sums built from them. A name passes in Real mode only, so
// x + 1 is accepted there and refused in Complex mode.
int CasIsNumberLikeAtom(const CasNode* t) {
  if (t == nullptr) return 0;
  switch (t->opcode) {
    case kOpInteger: case kOpReal: case kOpFraction: case kOpComplex: case kOpPi: case kOpE: case kOpInfinity:
      return 1;
    case kOpName:
      return ComplexMode() ? 0 : 1;
    case kOpSum:
      return CasAllOperands(t, CasIsNumberLikeAtom);
    default:
      return 0;
  }
}

int CasIsAbsSplittable(const CasNode* t) {
  if (t == nullptr) return 0;
  if (CasIsNumberLikeAtom(t)) return 1;
  if (t->opcode == kOpProduct || t->opcode == kOpSum) return CasAllOperands(t, CasIsAbsSplittable);
  // Operands of a power must be numbers themselves; the recursive test used for sums and products
  // is not applied to them.
  if (t->opcode == kOpPower) return CasAllOperands(t, CasIsNumber);
  return CasMayBeNonReal(t) == kCasRealYes ? 1 : 0;
}

int CasIsSimpleNumericTree(const CasNode* t) {
  if (t == nullptr) return 0;
  if (CasIsNumberLikeAtom(t)) return 1;
  if (t->opcode == kOpProduct || t->opcode == kOpSum || t->opcode == kOpPower)
    return CasAllOperands(t, CasIsSimpleNumericTree);
  // Other functions of one argument pass only directly over an atom: sin(2) is accepted,
  // sin(ln(2)) is not.
  if (!CasIsLeaf(t) && t->count == 1 && t->u.links.first != nullptr) return CasIsNumberLikeAtom(t->u.links.first);
  return 0;
}

int CasIsCheapToExpand(const CasNode* t) {
  if (t == nullptr) return 0;
  switch (t->opcode) {
    case kOpSum:
      return CasAllOperands(t, CasIsCheapToExpand);
    case kOpLn: case kOpLog: case kOpSin: case kOpCos: case kOpTan: case kOpAtan: case kOpSinh: case kOpCosh:
    case kOpTanh: case kOpAsinh: case kOpAtanh:
      // The argument may be a whole simple tree here, one level deeper than CasIsSimpleNumericTree
      // allows by itself. So ln(sin(2)) passes alone or as a term of a sum, but not as a factor of
      // a product.
      return CasAllOperands(t, CasIsSimpleNumericTree);
    default:
      return CasIsSimpleNumericTree(t);
  }
}
