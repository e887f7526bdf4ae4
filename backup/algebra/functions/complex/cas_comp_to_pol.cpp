/*
 * Rewrites a complex value in exponential or trigonometric polar form. Both handlers go through
 * Start, which checks the node, lets the argument guard finish early, unwraps the operand and has
 * PolarParts compute modulus and angle. When Start returns 0, its z is already the answer; when it
 * returns 1, the handler frees z and builds the new form from the two parts, which it then owns.
 */
#include "backup/algebra/functions/complex/cas_comp_to_pol.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

namespace {

bool Degrees() { return CasGetAngleMode() == 0; }
bool Approximating() { return CasGetDecimalMode() == 1 || CasDecimalCommand() != 0; }

// Both fields stay null unless PolarParts succeeds; after that the caller owns both trees and must
// place or free each.
struct Polar {
  CasNode* r = nullptr;
  CasNode* theta = nullptr;
};

// abs and arg of z, or nothing when z is to be returned as it is: zero,
// a real number, or a value whose abs or arg stays unevaluated.
bool PolarParts(const CasNode* z, Polar* polar) {
  if (CasHasNonAlgebraicForm(z) || CasIsZero(z)) return false;
  CasNode* r = CasMakeUnary(kOpAbs, CasCopyTree(z));
  // A node that still has its own opcode was not evaluated; the same test is applied to arg below.
  if (r->opcode == kOpAbs) {
    CasFreeTree(r);
    return false;
  }
  CasNode* theta = CasMakeUnary(kOpArg, CasCopyTree(z));
  // An angle of 0 means a positive real, and one equal to 180 or pi, by the angle unit, a negative
  // real.
  bool keep = theta->opcode == kOpArg || CasIsZero(theta);
  if (!keep) {
    CasNode* bound = Degrees() ? CasNewOneEighty() : CasNewPi();
    keep = CasCompareValues(theta, bound) == kCasSignZero;
    CasFreeTree(bound);
  }
  if (keep) {
    CasFreeTree(r);
    CasFreeTree(theta);
    return false;
  }
  if (Approximating()) {
    theta = CasApproximate(theta);
    r = CasApproximate(r);
  }
  polar->r = r;
  polar->theta = theta;
  return true;
}

// The shared start: 1 with *z set to the argument (node consumed) when the
// conversion goes on; 0 with *z holding the finished result.
int Start(CasNode* node, std::uint8_t opcode, CasNode** z, Polar* polar) {
  if (node == nullptr || node->opcode != opcode || node->count != 1) CasRaiseError(kCasErrInternal);
  if (CasCheckUnaryArgEqNe(&node)) {
    *z = node;
    return 0;
  }
  *z = CasUnwrap(node);
  return PolarParts(*z, polar) ? 1 : 0;
}

// Takes over both trees. A modulus of 1 is dropped, so i gives just the exponential or the sum,
// without a leading factor.
CasNode* WithModulus(CasNode* r, CasNode* form) {
  if (CasIsOne(r)) {
    CasFreeTree(r);
    return form;
  }
  return CasNewBinary(kOpInertTimes, r, form);
}

}  // namespace

CasNode* CasEvalCompToPol(CasNode* node) {
  CasNode* z = nullptr;
  Polar polar;
  if (!Start(node, kOpCompToPol, &z, &polar)) return z;
  CasFreeTree(z);
  CasNode* theta = polar.theta;
  if (Degrees()) theta = CasNewUnary(kOpDegreeMark, theta);
  CasNode* w = CasHoldNonPolynomialParts(CasNewBinaryRaw(kOpProduct, theta, CasNewImagUnit()));
  CasNode* exponential = CasNewUnary(kOpInertFixed, CasNewPowerNode(CasNewE(), w));
  CasNode* result = WithModulus(polar.r, exponential);
  if (Approximating()) result = CasNewUnaryRaw(kOpCompToPol, result);
  return result;
}

CasNode* CasEvalCompToTrig(CasNode* node) {
  CasNode* z = nullptr;
  Polar polar;
  if (!Start(node, kOpCompToTrig, &z, &polar)) return z;
  CasFreeTree(z);
  CasNode* theta = polar.theta;
  // cos and sin get their angle in radians here even in degree mode: 60 becomes 60·pi/180, that is
  // pi/3.
  if (Degrees()) theta = CasExpand(CasMakeQuotient(CasMakeProduct(theta, CasNewPi()), CasNewOneEighty()));
  CasNode* c = CasNewUnary(kOpInert, CasNewUnary(kOpCos, CasCopyTree(theta)));
  // This uses up theta itself, so the copy for cos has to be made first.
  CasNode* s = CasNewUnary(kOpInert, CasNewUnary(kOpSin, theta));
  CasNode* i = CasNewUnary(kOpInert, CasNewImagUnit());
  CasNode* t = CasNewBinaryRaw(kOpSum, c, CasNewBinaryRaw(kOpProduct, s, i));
  return WithModulus(polar.r, t);
}
