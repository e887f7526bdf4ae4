// Result trees to decimal numbers, for the entry points that hand numbers
// back to the applications.

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"

namespace {

using cas::service::ComplexIm;
using cas::service::ComplexRe;
using cas::service::ErrorNodeFailure;
using cas::service::IsRealLeaf;

// Converts finished result trees to BCD numbers without changing or freeing them. The three
// converters try the cases in a similar order, real leaf, complex, error node, truth value, and
// return a code when none fits. They differ in what they accept: CasNodeToBcdComplex keeps both
// parts, CasResultToBcdReal refuses a complex node, and CasResultToRealValue also takes a zero
// imaginary part and a signed infinity.
void Zero(BcdReal& x) { BcdFromSmallInt(0, x); }

// The direction of an infinity node when it is a complex number.
const CasNode* ComplexDirection(const CasNode* tree) {
  if (tree->opcode != kOpInfinity || tree->count != 1) return nullptr;
  return ComplexRe(tree->u.links.first) != nullptr ? tree->u.links.first : nullptr;
}

}  // namespace

CasErrorCode CasNodeToBcdComplex(const CasNode* tree, BcdComplex* value) {
  if (tree == nullptr || value == nullptr) return kCasErrUndefinedVariable;
  if (const CasNode* re = ComplexRe(tree); re != nullptr) {
    const CasNode* im = ComplexIm(tree);
    // Both parts are tested before either is written, so a refusal here leaves *value untouched.
    // Exact parts are refused too; the caller has to approximate first.
    if (!IsRealLeaf(re) || !IsRealLeaf(im)) return kCasErrUndefinedVariable;
    value->re = CasRealFlushUnderflow(re->u.real);
    value->im = CasRealFlushUnderflow(im->u.real);
    return kCasOk;
  }
  if (IsRealLeaf(tree)) {
    value->re = CasRealFlushUnderflow(tree->u.real);
    Zero(value->im);
    return kCasOk;
  }
  // Tested before the truth conversion, so an error node reports its own failure code.
  if (CasErrorCode failure = ErrorNodeFailure(tree); failure != kCasOk) return failure;
  if (CasResultToBcdTruth(tree, &value->re) != 0) {
    Zero(value->im);
    return kCasOk;
  }
  return kCasErrUndefinedVariable;
}

CasErrorCode CasResultToBcdReal(const CasNode* tree, BcdReal* value) {
  if (tree == nullptr || value == nullptr) return kCasErrUndefinedVariable;
  if (IsRealLeaf(tree)) {
    *value = CasRealFlushUnderflow(tree->u.real);
    return kCasOk;
  }
  // Refuses a complex node even when its imaginary part is zero: 2+0i fails here but gives 2 in
  // CasResultToRealValue.
  if (ComplexRe(tree) != nullptr) return kCasErrNonReal;
  if (CasErrorCode failure = ErrorNodeFailure(tree); failure != kCasOk) return failure;
  if (CasResultToBcdTruth(tree, value) != 0) return kCasOk;
  return kCasErrUndefinedVariable;
}

CasErrorCode CasResultToRealValue(const CasNode* tree, BcdReal* value) {
  if (tree == nullptr || value == nullptr) return kCasErrUndefinedVariable;
  if (IsRealLeaf(tree)) {
    *value = CasRealFlushUnderflow(tree->u.real);
    return kCasOk;
  }
  if (const CasNode* re = ComplexRe(tree); re != nullptr) {
    if (CasIsZero(ComplexIm(tree)) == 0) return kCasErrNonReal;
    // The real part goes through all the tests again, since it need not be a real leaf.
    return CasResultToRealValue(re, value);
  }
  if (const CasNode* direction = ComplexDirection(tree); direction != nullptr) {
    // An infinity is accepted only along the real axis.
    if (CasIsZero(ComplexIm(direction)) == 0) return kCasErrNonReal;
    const CasNode* re = ComplexRe(direction);
    // The sign of the direction picks the infinity: -1+0i gives minus infinity. When neither sign
    // can be shown the value is Undefined, still with kCasOk, so callers must look at the value as
    // well as the code.
    if (CasIsPositiveConstant(re) != 0) {
      BcdMakePlusInfinity(*value);
    } else if (CasIsNegativeConstant(re) != 0) {
      BcdMakeMinusInfinity(*value);
    } else {
      BcdMakeUndefined(*value);
    }
    return kCasOk;
  }
  if (CasErrorCode failure = ErrorNodeFailure(tree); failure != kCasOk) return failure;
  if (CasResultToBcdTruthEx(tree, value) != 0) return kCasOk;
  if (CasIsRelation(tree) != 0) return kCasErrArgumentType;
  // Relies on the numeric order of the opcodes: those below kOpDiff report an undefined variable,
  // the rest that no solution was possible. Moving opcodes across that border changes the code
  // returned.
  return tree->opcode < kOpDiff ? kCasErrUndefinedVariable : kCasErrCantSolve;
}
